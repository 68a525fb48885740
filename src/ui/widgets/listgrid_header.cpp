// SPDX-License-Identifier: GPL-3.0-or-later
// The list grid's header row: the titles, sorting by a click, the widths
// the user drags, the columns shown or hidden, and the filter.
#include "ui/widgets/listgrid.h"

#include "ui/widgets/listgridmodel.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStringList>

#include <algorithm>

namespace velk {

namespace {

// A width dragged or stored beyond this is no width a screen shows.
constexpr int kWidestColumn = 10000;

} // namespace

void ListGrid::setTitlesInHeader(bool on)
{
    m_titlesInHeader = on;
    QHeaderView *header = horizontalHeader();
    header->setVisible(on);
    if (on) {
        header->setSectionsClickable(true);
        header->setSortIndicatorShown(true);
        header->setSortIndicator(-1, Qt::AscendingOrder);
        header->setSectionResizeMode(QHeaderView::Interactive);
        header->setStretchLastSection(true);
        header->setHighlightSections(false);
        header->setMinimumSectionSize(header->fontMetrics().averageCharWidth() * 3);
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        // A press on a title sorts; it does not select the column (the
        // grid keeps its own block). And the titles show no selection: the
        // header keeps one of its own, always empty, so that drawing it
        // never walks the rows of a long list to see whether a whole
        // column is selected.
        disconnect(header, &QHeaderView::sectionPressed, this, nullptr);
        disconnect(header, &QHeaderView::sectionEntered, this, nullptr);
        header->setSelectionModel(new QItemSelectionModel(model(), header));
        connect(header, &QHeaderView::sectionClicked, this, &ListGrid::titleClicked,
                Qt::UniqueConnection);
        connect(header, &QHeaderView::sectionDoubleClicked, this, &ListGrid::titleDoubleClicked,
                Qt::UniqueConnection);
        connect(header, &QHeaderView::customContextMenuRequested, this, &ListGrid::titleMenu,
                Qt::UniqueConnection);
        connect(header, &QHeaderView::sectionResized, this, &ListGrid::sectionResizedByUser,
                Qt::UniqueConnection);
    }
    structureChanged();
}

void ListGrid::setStartWidths(const std::vector<int> &characters)
{
    m_startChars = characters;
    if (m_titlesInHeader)
        applyHeaderWidths();
}

int ListGrid::startWidth(int column) const
{
    const QFontMetrics metrics = horizontalHeader()->fontMetrics();
    const int characters =
        column < int(m_startChars.size()) ? m_startChars[size_t(column)] : 10;
    // The title, its margins and the sort arrow beside it, at least as the
    // style draws them.
    const int title = metrics.horizontalAdvance(cell(0, column)) + 2 * metrics.height();
    return std::max({characters * metrics.averageCharWidth(), title,
                     horizontalHeader()->sectionSizeHint(column)});
}

QList<int> ListGrid::columnWidths() const { return m_userWidths; }

void ListGrid::setColumnWidths(const QList<int> &widths)
{
    const bool sane = std::all_of(widths.begin(), widths.end(),
                                  [](int w) { return w > 0 && w <= kWidestColumn; });
    m_userWidths = sane ? widths : QList<int>();
    if (m_titlesInHeader)
        applyHeaderWidths();
}

namespace {

QString numbersText(const QList<int> &numbers)
{
    QStringList texts;
    for (const int n : numbers)
        texts << QString::number(n);
    return texts.join(QLatin1Char(','));
}

// Whole numbers from 0 to `most`, comma-separated; empty when the text is
// anything else.
QList<int> numbersFromText(const QString &text, int most)
{
    QList<int> numbers;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 0 || n > most)
            return {};
        numbers << n;
    }
    return numbers;
}

} // namespace

QString ListGrid::columnWidthsText() const { return numbersText(m_userWidths); }

void ListGrid::setColumnWidthsText(const QString &text)
{
    setColumnWidths(numbersFromText(text, kWidestColumn));
}

bool ListGrid::isColumnShown(int column) const
{
    return std::find(m_hiddenColumns.begin(), m_hiddenColumns.end(), column)
           == m_hiddenColumns.end();
}

QString ListGrid::hiddenColumnsText() const
{
    QList<int> hidden(m_hiddenColumns.begin(), m_hiddenColumns.end());
    std::sort(hidden.begin(), hidden.end());
    return numbersText(hidden);
}

void ListGrid::setHiddenColumnsText(const QString &text)
{
    const QList<int> hidden = numbersFromText(text, kWidestColumn);
    for (const int column : m_hideable)
        setColumnShown(column, !hidden.contains(column));
}

void ListGrid::applyHeaderWidths()
{
    QHeaderView *header = horizontalHeader();
    const bool kept = m_userWidths.size() == header->count();
    m_applyingWidths = true;
    for (int c = 0; c < header->count(); ++c) {
        const bool hidden = !isColumnShown(c);
        if (header->isSectionHidden(c) != hidden)
            header->setSectionHidden(c, hidden);
        const int width = kept ? m_userWidths[c] : startWidth(c);
        if (!hidden && header->sectionSize(c) != width)
            header->resizeSection(c, width);
    }
    m_applyingWidths = false;
}

void ListGrid::sectionResizedByUser(int column, int, int newSize)
{
    QHeaderView *header = horizontalHeader();
    if (m_applyingWidths || newSize <= 0)
        return;
    // The last column shown stretches with the grid: that is no choice of
    // the user's.
    int last = header->count() - 1;
    while (last >= 0 && header->isSectionHidden(header->logicalIndex(last)))
        --last;
    if (last < 0 || column == header->logicalIndex(last))
        return;
    if (m_userWidths.size() != header->count()) {
        m_userWidths.clear();
        for (int c = 0; c < header->count(); ++c)
            m_userWidths << (header->isSectionHidden(c) ? startWidth(c) : header->sectionSize(c));
    }
    m_userWidths[column] = std::min(newSize, kWidestColumn);
    emit columnsChangedByUser();
}

void ListGrid::setHideableColumns(const std::vector<int> &columns) { m_hideable = columns; }

void ListGrid::setColumnShown(int column, bool shown)
{
    auto at = std::find(m_hiddenColumns.begin(), m_hiddenColumns.end(), column);
    if (shown && at != m_hiddenColumns.end())
        m_hiddenColumns.erase(at);
    else if (!shown && at == m_hiddenColumns.end())
        m_hiddenColumns.push_back(column);
    if (m_titlesInHeader) {
        applyHeaderWidths();
    } else {
        m_applyingWidths = true;
        setColumnHidden(column, !shown);
        m_applyingWidths = false;
    }
}

void ListGrid::titleMenu(const QPoint &pos)
{
    if (m_hideable.empty())
        return;
    QMenu menu(this);
    for (const int column : m_hideable) {
        if (column >= columnCount())
            continue;
        QAction *entry = menu.addAction(cell(0, column));
        entry->setCheckable(true);
        entry->setChecked(isColumnShown(column));
        connect(entry, &QAction::toggled, this, [this, column](bool shown) {
            setColumnShown(column, shown);
            emit columnsChangedByUser();
        });
    }
    menu.exec(horizontalHeader()->viewport()->mapToGlobal(pos));
}

void ListGrid::titleClicked(int column)
{
    // A second click on the same title reverses the order.
    const Qt::SortOrder order = column == m_sortColumn && m_sortOrder == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    setCurrentColumn(column);
    sort(column, SortKind::Generic, order);
}

void ListGrid::titleDoubleClicked(int column)
{
    // As a double-click on a title always did: rising order.
    setCurrentColumn(column);
    sort(column, SortKind::Generic, Qt::AscendingOrder);
}

void ListGrid::setFilter(const QString &text, const std::vector<int> &columns)
{
    selectionModel()->clear();
    m_model->setFilter(text, columns);
    // The cursor starts again at the first row shown.
    collapseTo(firstRow(), m_column, true);
}

void ListGrid::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex index = indexAt(viewport()->mapFromGlobal(event->globalPos()));
        if (!index.isValid() || index.row() < std::max(firstRow(), 1))
            return;
        if (index.row() != m_row)
            collapseTo(index.row(), index.column(), false);
        emit rowMenuRequested(event->globalPos());
        return;
    }
    if (m_row < 1 || m_row >= rowCount() || columnCount() == 0)
        return;
    const QRect place = visualRect(m_model->index(m_row, m_column));
    emit rowMenuRequested(viewport()->mapToGlobal(place.center()));
}

} // namespace velk
