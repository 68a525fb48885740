// SPDX-License-Identifier: GPL-3.0-or-later
// Run Query, the results grid's double-click actions, the activation date
// box and the neighbours window.
#include "ui/planner/mainwindow.h"

#include "core/lists/areanames.h"
#include "core/lists/neighbours.h"
#include "core/lists/ranking.h"
#include "core/lists/runquery.h"
#include "core/measure/geodesicwarmup.h"
#include "core/store/activations.h"
#include "core/text/quoting.h"
#include "ui/map/knownpositions.h"
#include "ui/map/listmaplink.h"
#include "ui/neighbours/neighbourswindow.h"
#include "ui/output/listdisplay.h"
#include "ui/widgets/formattedlineedit.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/listgridmodel.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/progressdisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <vector>

namespace velk {

namespace {

// A little more than a list row's cells take (reference, name, distance,
// points, ratio, position, association and region; a neighbours row is a
// little longer): the arena is sized once instead of doubling into fresh
// memory as it fills.
constexpr size_t kListTextBytesPerRow = 88;

// Rows of a computation go straight into a list grid's cells as they are
// made; the window's progress bar stands in for the status bar from the
// moment the row count is known, which also sizes the grid's rows.
class GridFill : public Progress {
public:
    GridFill(ProgressDisplay &progress, ListGridModel *model, Database &db)
        : m_progress(progress), m_model(model), m_db(db)
    {
    }

    void begin(int count) override
    {
        m_model->reserveRows(count + 1, kListTextBytesPerRow);
        m_progress.begin(count);
        m_progressShown = true;
    }
    void step(int value) override { m_progress.step(value); }
    void end() override
    {
        if (m_progressShown)
            m_progress.end();
        m_progressShown = false;
    }

    // Each row with the names of its summit's association and region (its
    // reference in `referenceColumn`), read here once for the whole list.
    // Throws DbError.
    std::function<void(const Utf8Row &)> sink(int referenceColumn)
    {
        m_areas = AreaNames(m_db);
        ListGridModel *model = m_model;
        return [model, areas = &m_areas, referenceColumn](const Utf8Row &row) {
            const Utf8RowWithAreas cells = areas->withNames(row, referenceColumn);
            model->appendRowUtf8(cells.data(), int(cells.size()));
        };
    }

private:
    ProgressDisplay &m_progress;
    ListGridModel *m_model;
    Database &m_db;
    AreaNames m_areas;
    bool m_progressShown = false;
};

// The rows into the grid, and each summit's place as measured (by its
// reference, column 1) to the list's map, which then reads no positions
// from the database. The map is given them at once: until the run ends it
// is not drawn afresh, and a failed run leaves a grid without rows.
MeasuredRowSink KeepingPositions(ResultRowSink toGrid, ListMap &map)
{
    auto positions = std::make_shared<KnownPositions>();
    map.setPositions(positions);
    return [toGrid = std::move(toGrid), positions](const Utf8Row &row,
                                                   const MeasuredSummit &measured) {
        toGrid(row);
        positions->add(row[1], measured.place);
    };
}

// Sorts the rows below the title row by `column`, which becomes the
// current column.
void SortBelowTitle(ListGrid *grid, int column, SortKind kind, Qt::SortOrder order)
{
    grid->setCurrentColumn(column);
    grid->sort(column, kind, order);
}

// A fresh list in the order its computation's lists are always shown in
// (the database tool's too), its first summit the current row.
void SortBelowTitle(ListGrid *grid, const ListOrder &listOrder)
{
    grid->setCurrentRow(grid->firstRow());
    SortBelowTitle(grid, listOrder.column, listOrder.kind, listOrder.order);
}

// The first column: each row's place in the list, 1 for the first below
// the titles.
void NumberPositions(ListGridModel *model)
{
    for (int i = 1; i < model->rowCount(); ++i) {
        char position[16];
        const auto end = std::to_chars(position, position + sizeof position, i).ptr;
        model->setCellUtf8(i, 0, std::string_view(position, size_t(end - position)));
    }
}

} // namespace

// A checked "Limit to" whose text is no number stops here with a message:
// nothing can be compared with it.
bool MainWindow::readQueryOptions(QueryOptions &options)
{
    planOptions(options);
    options.limitOn = m_limitCheck->isChecked();
    if (options.limitOn) {
        const QString text = m_distanceLimit->typedText();
        const std::optional<double> limit = ReadDistanceLimit(text);
        if (!limit) {
            ShowMessage(DistanceLimitRefusal(text), MessageButtons::Ok, kAppTitle, this);
            return false;
        }
        options.limit = *limit;
    }
    return true;
}

// Every option but the distance limit.
void MainWindow::planOptions(QueryOptions &options) const
{
    options.home = m_home;
    options.miles = m_miles;
    options.activationDate = m_activationDate.date();
    options.includeOutOfBounds = m_includeOutOfBounds->isChecked();
    options.includeActivated = m_includeActivated->isChecked();
    options.bonusOn = m_seasonalBonus->isChecked();
    options.neverActivated = m_neverActivated->isChecked();
    options.unactivated = m_unactivated->isChecked();
}

void MainWindow::prepareResultsGrid(int summits)
{
    // Up to the size of a real summit list (about 180,000): a longer list
    // grows as it fills, rather than holding memory it may never use.
    constexpr int kMostPrepared = 250000;
    const int rows = std::clamp(summits, 0, kMostPrepared) + 1;
    // Once the window is up, while the user reads it.
    QTimer::singleShot(0, this, [this, rows] {
        m_resultsGrid->gridModel()->prepareRows(rows, kListTextBytesPerRow);
    });
}

void MainWindow::showNotListed(int count)
{
    if (!m_notListedLabel) {
        // The panel takes the room the others leave and shrinks with it:
        // its text never widens the window.
        m_notListedLabel = new QLabel(m_statusBar);
        m_notListedLabel->setObjectName(QStringLiteral("notListedLabel"));
        m_notListedLabel->setTextFormat(Qt::PlainText);
        m_notListedLabel->setMinimumWidth(0);
        m_notListedLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_statusBar->addWidget(m_notListedLabel, 1);
    }
    const QString text = NotListedText(count);
    m_notListedLabel->setText(text);
    m_notListedLabel->setToolTip(text);
    m_notListedLabel->setVisible(count > 0);
}

void MainWindow::runQuery()
{
    LongOperation running(m_longOperations);
    if (!running.held() || !m_database)
        return;
    if (!HomeIsSet(m_home)) {  // never a list measured from the grid's origin
        ShowMessage(kSetHomeFirst, MessageButtons::Ok, kAppTitle, this);
        return;
    }
    QueryOptions options;
    if (!readQueryOptions(options))
        return;

    ListGrid *grid = m_resultsGrid;
    grid->setRedrawEnabled(false);
    grid->setTitleRow(GridTitles(RunQueryListHeader(options.miles)));

    ListGridModel *model = grid->gridModel();
    GridFill fill(*m_progress, model, *m_database);

    const std::unique_ptr<GeodesicWarmup> warmup = std::move(m_warmup);  // this run's alone
    options.warmup = warmup.get();
    QueryResult result;
    try {
        result = RunQuery(*m_database, options, fill, KeepingPositions(fill.sink(1), *m_listMap));
    } catch (const DbError &e) {
        grid->setRowCount(1);
        grid->setRedrawEnabled(true);
        fill.end();
        ShowMessage(e.message(), MessageButtons::Ok, kAppTitle, this);
        return;
    }
    showTableCounts();  // another program may have changed the tables since
    showNotListed(result.notMeasured);
    if (!result.statementHadRows) {
        grid->setRedrawEnabled(true);
        return;
    }

    // Best first; rows of equal ratio text keep the order they were found in.
    SortBelowTitle(grid, kRunQueryOrder);
    NumberPositions(model);

    grid->setRedrawEnabled(true);
    fill.end();
    grid->setFocus();
    m_printAction->setEnabled(true);

    // What the list's export and map need to know of it.
    m_queryHeader = RunQueryListHeader(options.miles);
    m_queryHeader.title = m_queryChoice->currentText();
    m_queryFrame = ListMapFrame{};
    m_queryFrame.title = m_queryChoice->currentText();
    m_queryFrame.home = options.home;
    m_queryFrame.miles = options.miles;
    if (options.limitOn)
        m_queryFrame.limitKm = options.miles ? options.limit * kKmPerMile : options.limit;
    m_exportAction->setEnabled(true);
    m_mapAction->setEnabled(true);
    refreshMap();
}

// A summit whose row has gone since the list was made has no neighbours to
// show: the window stays closed.
void MainWindow::showNeighboursOf(const QString &reference)
{
    QueryOptions options;
    if (!readQueryOptions(options))
        return;
    NeighboursWindow *window = neighboursWindow();
    // Open already (its map asked): the same window shows the new summit.
    const bool open = window->isVisible();
    window->showSummit(reference);
    if (!listNeighbours())
        return;
    if (open)
        window->neighboursGrid()->scrollToTop();  // the new list from its start
    else
        window->exec();
}

void MainWindow::onGridDoubleClicked()
{
    ListGrid *grid = m_resultsGrid;
    const int mouseRow = grid->mouseRow();
    const int mouseCol = grid->mouseColumn();
    if (mouseRow < 0 || mouseCol < 0)
        return;

    if (mouseRow < grid->firstRow())
        return;  // the titles sort by a click of their own

    grid->setCurrentColumn(1);
    if (mouseCol != 0) {
        // Any cell of a summit but its position: its neighbours.
        showNeighboursOf(grid->currentText());
        return;
    }

    // The position: record the summit as activated on the activation date.
    const QString reference = grid->currentText();
    grid->setCurrentColumn(2);
    const QString name = grid->currentText();
    recordActivation(reference, name);
}

void MainWindow::recordActivation(const QString &reference, const QString &name)
{
    const MessageAnswer answer =
        ShowMessage(QStringLiteral("Do you want to flag ") + reference + QStringLiteral("  ") + name
                        + QStringLiteral(" as activated on ") + m_activationDateEdit->typedText(),
                    MessageButtons::OkCancel, QStringLiteral("Update Activations"), this);
    if (answer != MessageAnswer::Ok || !m_database)
        return;
    m_resultsGrid->setCurrentColumn(1);
    m_warmup.reset();  // its threads read the file this writes
    try {
        RecordActivation(*m_database, reference, m_activationDate.date());
    } catch (const DbError &e) {
        ShowMessage(QStringLiteral("The activation of ") + reference
                        + QStringLiteral(" could not be saved.\n") + e.message(),
                    MessageButtons::Ok, kAppTitle, this);
    }
}

void MainWindow::commitActivationDate(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::ActiveWindowFocusReason:  // another window, or this one closing
    case Qt::MenuBarFocusReason:       // Alt, or a menu's access key
    case Qt::PopupFocusReason:
        return;
    default:
        break;
    }
    // The focus must have gone to another control of this window.
    const QWidget *next = QApplication::focusWidget();
    if (!next || next->window() != this)
        return;
    // The message box below may itself take the focus from the box.
    static bool checking = false;
    if (checking)
        return;
    checking = true;
    const QString text = m_activationDateEdit->typedText();
    const QDate date = ParseDmyDate(text);
    if (date.isValid()) {
        setActivationDate(date);
    } else {
        ShowMessage(QStringLiteral("Cannot convert date ") + Quoted(text),
                    MessageButtons::Ok, kAppTitle, this);
        m_activationDateEdit->setFocus();
    }
    checking = false;
}

bool MainWindow::listNeighbours()
{
    LongOperation running(m_longOperations);
    if (!running.held())
        return false;
    NeighboursWindow *window = neighboursWindow();
    if (!m_database)
        return false;
    QueryOptions options;
    if (!readQueryOptions(options))
        return false;
    const NeighbourCodes codes = window->chosenSummit();

    // Only the new list below the titles; the rows go straight into the
    // grid's cells as they are made.
    ListGrid *grid = window->neighboursGrid();
    grid->setRedrawEnabled(false);
    grid->setTitleRow(GridTitles(NeighboursListHeader(options.miles)));
    GridFill fill(*m_progress, grid->gridModel(), *m_database);

    NeighboursResult result;
    bool failed = false;
    try {
        result = ComputeNeighbours(*m_database, codes, options, bearingMode(), fill,
                                   fill.sink(0));
    } catch (const DbError &e) {
        failed = true;
        fill.end();
        ShowMessage(e.message(), MessageButtons::Ok, kAppTitle, this);
        result = NeighboursResult{};
        result.caption = QStringLiteral("Local to ");
        grid->setRowCount(1);
    }

    window->setResult(result, options.miles);

    // Nearest first.
    SortBelowTitle(grid, kNeighboursOrder);
    grid->setRedrawEnabled(true);
    fill.end();

    window->refreshMap();

    if (!result.found && !failed) {
        ShowMessage(QStringLiteral("Summit ") + codes.association + QLatin1Char('/') + codes.region
                        + QLatin1Char('-') + codes.number
                        + QStringLiteral(" cannot be found: its row is gone from the database."),
                    MessageButtons::Ok, kAppTitle, this);
    }
    return result.found;
}

void MainWindow::showNeighbours() { neighboursOfCurrentRow(); }

void MainWindow::neighboursOfCurrentRow()
{
    const int row = m_resultsGrid->currentRow();
    if (row < 1 || row >= m_resultsGrid->rowCount())
        return;
    showNeighboursOf(m_resultsGrid->cell(row, 1));
}

void MainWindow::recordCurrentRow()
{
    const int row = m_resultsGrid->currentRow();
    if (row < 1 || row >= m_resultsGrid->rowCount())
        return;
    recordActivation(m_resultsGrid->cell(row, 1), m_resultsGrid->cell(row, 2));
}

void MainWindow::showRowMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("rowMenu"));
    menu.addAction(QStringLiteral("&Neighbours"), this, &MainWindow::neighboursOfCurrentRow);
    menu.addAction(QStringLiteral("&Record Activation..."), this, &MainWindow::recordCurrentRow);
    menu.addAction(QStringLiteral("Show on &Map"), this, &MainWindow::showMap)
        ->setEnabled(m_mapAction->isEnabled());
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Copy"), this, &MainWindow::copyList);
    menu.exec(globalPos);
}

NeighboursWindow *MainWindow::neighboursWindow()
{
    if (!m_neighbours)
        m_neighbours = new NeighboursWindow(this);
    if (!m_neighbours->isLoaded())
        m_neighbours->load();
    return m_neighbours;
}

} // namespace velk
