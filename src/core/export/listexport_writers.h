// SPDX-License-Identifier: GPL-3.0-or-later
// What the list writers of listexport_xml.cpp and listexport_text.cpp
// share: chunked output to the device, the grids' numbers, the summits'
// positions as text, and the writers themselves, which WriteList calls.
// For output/listexport*.cpp only.
#pragma once

#include "core/export/listexport.h"

#include <QByteArray>
#include <QIODevice>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QXmlStreamWriter>

#include <algorithm>
#include <optional>
#include <vector>

namespace velk::listwriters {

inline const QString kInfinity = QStringLiteral("\u221E");

// Bytes gathered before they go to the device in one write.
constexpr qsizetype kChunkBytes = 64 * 1024;

// Hands bytes to a device in chunks and remembers the first failure.
class ChunkedOutput {
public:
    explicit ChunkedOutput(QIODevice &out) : m_out(out) { m_buffer.reserve(kChunkBytes + 1024); }

    QByteArray &buffer() { return m_buffer; }

    void flushIfFull()
    {
        if (m_buffer.size() >= kChunkBytes)
            flush();
    }

    bool flush()
    {
        if (m_ok && !m_buffer.isEmpty())
            m_ok = m_out.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return m_ok;
    }

    QString error() const
    {
        const QString reason = m_out.errorString();
        return reason.isEmpty() ? QStringLiteral("the data could not be written") : reason;
    }

    // Writes what is left and completes `result` with the outcome.
    ListWriteResult finish(ListWriteResult result)
    {
        result.ok = flush();
        if (!result.ok)
            result.error = error();
        return result;
    }

private:
    QIODevice &m_out;
    QByteArray m_buffer;
    bool m_ok = true;
};

inline bool HasColumn(const ListHeader &header, ListField field)
{
    return std::any_of(header.columns.cbegin(), header.columns.cend(),
                       [field](const ListColumn &c) { return c.field == field; });
}

inline bool IsTextField(ListField field)
{
    return field == ListField::Reference || field == ListField::Name
           || field == ListField::Summits;
}

// How the grids write numbers in the user's locale: an optional minus sign,
// digits, optionally the decimal separator and more digits, optionally an
// exponent; no group separators, no blanks. Read once per export: parsing
// each cell through QLocale would cost more than all the rest of a CSV.
class GridNumbers {
public:
    GridNumbers()
    {
        const QLocale locale;
        m_point = locale.decimalPoint();
        m_minus = locale.negativeSign();
        m_plus = locale.positiveSign();
    }

    // Where the text's decimal separator starts, -1 for a whole number, or
    // -2 when the text is no number (∞ counts as one, without a separator).
    qsizetype pointIn(QStringView text) const
    {
        if (text == kInfinity)
            return -1;
        qsizetype i = 0;
        if (text.startsWith(m_minus))
            i += m_minus.size();
        else if (text.startsWith(u'-'))
            ++i;
        const qsizetype digitsFrom = i;
        i = skipDigits(text, i);
        qsizetype point = -1;
        qsizetype digits = i - digitsFrom;
        if (text.mid(i).startsWith(m_point)) {
            point = i;
            const qsizetype from = i + m_point.size();
            i = skipDigits(text, from);
            digits += i - from;
        }
        if (digits == 0)
            return -2;
        if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
            ++i;
            const QStringView rest = text.mid(i);
            if (rest.startsWith(m_minus))
                i += m_minus.size();
            else if (rest.startsWith(m_plus))
                i += m_plus.size();
            else if (rest.startsWith(u'-') || rest.startsWith(u'+'))
                ++i;
            const qsizetype from = i;
            i = skipDigits(text, i);
            if (i == from)
                return -2;
        }
        return i == text.size() ? point : -2;
    }

    bool isNumber(QStringView text) const { return pointIn(text) != -2; }

    // A number with "." as its decimal separator and "-" as its minus sign,
    // the digits unchanged; any other text as it is.
    QString withPoint(const QString &text) const
    {
        const qsizetype point = pointIn(text);
        if (point == -2 || (m_point == QLatin1String(".") && m_minus == QLatin1String("-")))
            return text;
        QString out = text;
        if (point >= 0)
            out.replace(point, m_point.size(), QLatin1Char('.'));
        if (m_minus != QLatin1String("-"))
            out.replace(m_minus, QLatin1String("-"));
        return out;
    }

private:
    static qsizetype skipDigits(QStringView text, qsizetype i)
    {
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9')
            ++i;
        return i;
    }

    QString m_point, m_minus, m_plus;
};

struct Coordinates {
    QString latitude;
    QString longitude;
};

// The summit's position as text, longitude in [-180, 180) as GPX asks; none
// when it has no usable position.
std::optional<Coordinates> CoordinatesOf(const ListedSummit &summit);
std::optional<Coordinates> CoordinatesOf(const LatLon &position);

// What the GPX and KML writers share (listexport_xml.cpp).
// The text with every character XML 1.0 cannot hold replaced by U+FFFD.
QString XmlSafe(const QString &text);
// The altitude as a plain decimal; none when missing or not finite.
std::optional<QString> AltitudeText(std::optional<double> metres);
// Starts a document on the writer's device, indented two blanks.
void StartXmlDocument(QXmlStreamWriter &xml);
// Ends the document and completes `result` with the outcome.
ListWriteResult FinishXml(QXmlStreamWriter &xml, QIODevice &out, ListWriteResult result);
// Opens <gpx> (version 1.1, its namespaces) and writes its <metadata> with
// `title` as the name.
void StartGpx(QXmlStreamWriter &xml, const QString &title);
// Opens <kml> and its <Document> named `title`.
void StartKml(QXmlStreamWriter &xml, const QString &title);

// The writers, one a format, as WriteList describes them.
ListWriteResult WriteGpx(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows);
ListWriteResult WriteKml(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows);
ListWriteResult WriteCsv(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows);
ListWriteResult WriteTsvUtf8(QIODevice &out, const ListHeader &header, size_t rows,
                             const std::function<const std::string_view *(size_t)> &cellsOf);
ListWriteResult WriteTsv(QIODevice &out, const ListHeader &header,
                         const std::vector<ListedSummit> &rows);
ListWriteResult WriteText(QIODevice &out, const ListHeader &header,
                          const std::vector<ListedSummit> &rows);

} // namespace velk::listwriters
