// SPDX-License-Identifier: GPL-3.0-or-later
// How a list grid's cells are shown (titles, alignment, ratios) and the
// filter that narrows its rows.
#include "ui/widgets/listgridmodel.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace velk {

namespace {

std::string_view utf8View(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), size_t(bytes.size()));
}

inline char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Whether `text` contains `lowered` (already in lower case), ASCII letters
// compared without their case. Written out rather than through QString: a
// filter runs over every cell of a long list at each key the user types,
// and the cells are UTF-8 already.
bool containsAsciiFolded(std::string_view text, std::string_view lowered)
{
    if (lowered.size() > text.size())
        return false;
    const char first = lowered.front();
    for (size_t i = 0, last = text.size() - lowered.size(); i <= last; ++i) {
        if (asciiLower(text[i]) != first)
            continue;
        size_t k = 1;
        while (k < lowered.size() && asciiLower(text[i + k]) == lowered[k])
            ++k;
        if (k == lowered.size())
            return true;
    }
    return false;
}

bool hasNonAscii(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

QVariant ListGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns || m_rows == 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return cell(0, section);  // the titles' row is always shown first
    case Qt::TextAlignmentRole:
        if (columnDisplay(section) != ColumnDisplay::Text)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

void ListGridModel::setColumnDisplay(int column, ColumnDisplay display)
{
    if (column < 0)
        return;
    if (size_t(column) >= m_display.size())
        m_display.resize(size_t(column) + 1, ColumnDisplay::Text);
    m_display[size_t(column)] = display;
}

ColumnDisplay ListGridModel::columnDisplay(int column) const
{
    return column >= 0 && size_t(column) < m_display.size() ? m_display[size_t(column)]
                                                             : ColumnDisplay::Text;
}

QString ListGridModel::RatioShown(std::string_view text)
{
    static const QByteArray point = LocaleDecimalPointUtf8();
    std::string number(text);
    if (!point.isEmpty() && point != ".")
        if (const size_t at = number.find(point.constData()); at != std::string::npos)
            number.replace(at, size_t(point.size()), ".");
    char *end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(value))
        return QString::fromUtf8(text.data(), qsizetype(text.size()));
    // The value rounded to four significant figures first, so that its
    // exponent is the rounded value's (9.99996 shows as 10.00).
    char scientific[32];
    std::snprintf(scientific, sizeof scientific, "%.3e", value);
    const double rounded = std::strtod(scientific, nullptr);
    const int exponent = rounded == 0 ? 0 : int(std::floor(std::log10(std::fabs(rounded))));
    QString shown = QString::number(rounded, 'f', std::max(0, 3 - exponent));
    if (!point.isEmpty() && point != ".")
        shown.replace(QLatin1Char('.'), QString::fromUtf8(point));
    return shown;
}

void ListGridModel::setFilter(const QString &text, const std::vector<int> &columns)
{
    m_filterText = text;
    m_filterColumns = columns;
    if (m_suspended) {
        m_dirty = true;  // applied when updates resume
        return;
    }
    beginResetModel();
    applyFilter();
    endResetModel();
}

void ListGridModel::applyFilter()
{
    m_filterOn = false;
    m_shown.resize(0);
    if (m_filterText.isEmpty())
        return;
    const QByteArray lowered = m_filterText.toLower().toUtf8();
    m_shown.reserve(size_t(m_rows));
    for (size_t r = 0; r < size_t(m_rows); ++r)
        if (r == 0 || rowMatches(r, lowered))
            *m_shown.appendUninitialised(1) = uint32_t(r);
    m_filterOn = true;
}

bool ListGridModel::rowMatches(size_t stored, const QByteArray &lowered) const
{
    const std::string_view needle = utf8View(lowered);
    for (const int column : m_filterColumns) {
        if (column < 0 || column >= m_columns)
            continue;
        const CellRef ref = m_refs[stored * size_t(m_columns) + size_t(column)];
        const std::string_view text(m_text.data() + ref.offset, ref.length);
        if (containsAsciiFolded(text, needle))
            return true;
        // Letters beyond ASCII are compared by Qt, letter case aside.
        if ((hasNonAscii(text) || hasNonAscii(needle))
            && QString::fromUtf8(text.data(), qsizetype(text.size()))
                   .contains(m_filterText, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

} // namespace velk
