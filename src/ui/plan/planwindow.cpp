// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/plan/planwindow.h"

#include "core/lists/ranking.h"
#include "core/lists/settings.h"
#include "core/plan/dayplanlist.h"
#include "core/store/database.h"
#include "ui/map/mapwindow.h"
#include "ui/plan/plancontext.h"
#include "ui/plan/planworker.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/messagebox.h"
#include "ui/widgets/progressdisplay.h"
#include "ui/widgets/twips.h"
#include "ui/widgets/windowgeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace velk {

namespace {

// The timer reads the worker's shared progress every 50 ms while a plan runs; plan() starts it and
// planFinished() stops it.
constexpr int kProgressMs = 50;

// The legs grid has four columns, matching the four cells each leg row gets in showLegs; the
// distance caption follows the plan's unit.
QStringList LegCaptions(bool miles)
{
    return {QStringLiteral("From"), QStringLiteral("To"), DistanceCaption(miles),
            QStringLiteral("Bearing")};
}

// Every column as wide as its widest text, in the grid's own font: a list
// of a few dozen rows, measured whole.
void FitColumns(ListGrid *grid)
{
    const QFontMetrics metrics(grid->font());
    // Two "M" widths of padding keep the widest text off the column's edge. The total is turned
    // into twips because the grid takes its widths in twips: a widest cell of 120 px with 20 px of
    // padding gives 140 px converted.
    const int padding = metrics.horizontalAdvance(QStringLiteral("MM"));
    for (int c = 0; c < grid->columnCount(); ++c) {
        int widest = 0;
        for (int r = 0; r < grid->rowCount(); ++r)
            widest = std::max(widest, metrics.horizontalAdvance(grid->cell(r, c)));
        grid->setColumnWidthTwips(c, int(PixelsToTwipsX(widest + padding)));
    }
}

// Row 0 is the title row and data starts at row 1, so the grid gets one row more than `rows`; with
// no rows, only the titles remain. Redraw stays off while cells are set and is back on before the
// columns are measured.
void FillGrid(ListGrid *grid, const QStringList &titles, const std::vector<QStringList> &rows)
{
    grid->setRedrawEnabled(false);
    grid->setTitleRow(titles);
    grid->setRowCount(int(rows.size()) + 1);
    for (size_t r = 0; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows[r].size(); ++c)
            grid->setCell(int(r) + 1, int(c), rows[r][c]);
    grid->setRedrawEnabled(true);
    FitColumns(grid);
}

} // namespace

// Closing only hides the window, because WA_DeleteOnClose is off, so OpenPlanWindow can show the
// same object again with its last list. The owner window as parent keeps the planner tied to it.
// The worker's finished signal is the only path to planFinished.
PlanWindow::PlanWindow(PlanContext *context)
    : QMainWindow(context ? context->ownerWindow() : nullptr, Qt::Window), m_context(context)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(QStringLiteral("Plan a Day"));
    m_worker = new PlanWorker(this);
    connect(m_worker, &PlanWorker::finished, this, &PlanWindow::planFinished);
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(kProgressMs);
    connect(m_progressTimer, &QTimer::timeout, this, &PlanWindow::showProgress);

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->addWidget(createChoices());
    m_status = new QLabel(central);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    layout->addWidget(m_status);
    m_progress = new QProgressBar(central);
    m_progress->setObjectName(QStringLiteral("planProgress"));
    m_progress->setTextVisible(false);
    m_progress->hide();
    layout->addWidget(m_progress);

    auto *splitter = new QSplitter(Qt::Vertical, central);
    m_roundsGrid = new ListGrid(splitter);
    m_roundsGrid->setObjectName(QStringLiteral("roundsGrid"));
    auto *legsPane = new QWidget(splitter);
    auto *legsLayout = new QVBoxLayout(legsPane);
    legsLayout->setContentsMargins(0, 0, 0, 0);
    auto *legsCaption = new QLabel(QStringLiteral("&Legs of the selected round"), legsPane);
    m_legsGrid = new ListGrid(legsPane);
    m_legsGrid->setObjectName(QStringLiteral("legsGrid"));
    m_legsGrid->setToolTip(QStringLiteral("Double-click a summit to list its neighbours"));
    legsCaption->setBuddy(m_legsGrid);
    legsLayout->addWidget(legsCaption);
    legsLayout->addWidget(m_legsGrid, 1);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    setCentralWidget(central);

    // This display lives on the status bar, and that bar starts hidden.
    m_copyProgress = new ProgressDisplay(central, statusBar());
    m_copyProgress->setObjectName(QStringLiteral("copyProgress"));
    statusBar()->hide();

    // The legs follow the current row of the rounds grid; this connection needs both grids to
    // exist already.
    connect(m_roundsGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &PlanWindow::showLegs);
    connect(m_legsGrid, &ListGrid::cellDoubleClicked, this, &PlanWindow::onLegDoubleClicked);
    createMenus();
    // Both grids start with headings only, taken from the default m_day, so the window shows its
    // columns before any plan.
    FillGrid(m_roundsGrid, DayPlanListHeader(m_day).captions(), {});
    FillGrid(m_legsGrid, LegCaptions(m_day.miles), {});

    // Room for the choices and a dozen rounds at the desktop's font, within
    // the screen; a plan widens it to its rounds.
    const QFontMetrics metrics(font());
    // The size is 56 "M" widths by 34 line heights, cut to 85% of the screen's available area on a
    // small screen.
    QSize size(metrics.horizontalAdvance(QLatin1Char('M')) * 56, metrics.height() * 34);
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.85);
    resize(size);
}

PlanWindow::~PlanWindow() = default;

QWidget *PlanWindow::createChoices()
{
    auto *choices = new QWidget(this);
    auto *row = new QHBoxLayout(choices);
    row->setContentsMargins(0, 0, 0, 0);
    auto *summitsLabel = new QLabel(QStringLiteral("&Summits in the day:"), choices);
    m_summitsBox = new QSpinBox(choices);
    m_summitsBox->setObjectName(QStringLiteral("summitsBox"));
    m_summitsBox->setRange(1, 6);
    m_summitsBox->setValue(3);
    summitsLabel->setBuddy(m_summitsBox);
    auto *longestLabel = new QLabel(QStringLiteral("&Longest round:"), choices);
    m_longestBox = new QDoubleSpinBox(choices);
    m_longestBox->setObjectName(QStringLiteral("longestBox"));
    m_longestBox->setRange(0, 100000);
    m_longestBox->setDecimals(1);
    m_longestBox->setValue(100);
    longestLabel->setBuddy(m_longestBox);
    m_unitLabel = new QLabel(m_context && m_context->miles() ? QStringLiteral("miles")
                                                             : QStringLiteral("km"),
                             choices);
    m_unitLabel->setObjectName(QStringLiteral("unitLabel"));
    m_planButton = new QPushButton(QStringLiteral("&Plan"), choices);
    m_planButton->setObjectName(QStringLiteral("planButton"));
    m_planButton->setDefault(true);
    connect(m_planButton, &QPushButton::clicked, this, &PlanWindow::plan);
    for (QWidget *w : std::initializer_list<QWidget *>{summitsLabel, m_summitsBox, longestLabel,
                                                       m_longestBox, m_unitLabel})
        row->addWidget(w);
    row->addStretch(1);
    row->addWidget(m_planButton);
    return choices;
}

void PlanWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    m_exportAction = file->addAction(QStringLiteral("&Export..."), this, &PlanWindow::exportRound);
    m_exportAction->setObjectName(QStringLiteral("exportAction"));
    file->addSeparator();
    m_printAction = file->addAction(QStringLiteral("&Print..."), this, &PlanWindow::printList);
    m_printAction->setObjectName(QStringLiteral("printAction"));
    m_printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    file->addAction(QStringLiteral("Print &Setup..."), this, &PlanWindow::printSetup);
    file->addSeparator();
    QAction *close = file->addAction(QStringLiteral("&Close"), this, &QWidget::close);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    QMenu *edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    m_copyAction = edit->addAction(QStringLiteral("&Copy"), this, &PlanWindow::copySelection);
    m_copyAction->setObjectName(QStringLiteral("copyAction"));
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QMenu *tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    m_mapAction = tools->addAction(QStringLiteral("M&ap"), this, &PlanWindow::showMap);
    m_mapAction->setObjectName(QStringLiteral("mapAction"));
    m_mapAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
}

void PlanWindow::say(const QString &text)
{
    m_status->setText(text);
}

bool PlanWindow::planning() const { return m_worker->running(); }

void PlanWindow::plan()
{
    // The checks run in order: a running worker, then a home, then an open database. Each failure
    // only writes the status line.
    if (planning()) {
        QApplication::beep();
        say(QStringLiteral("A plan is under way; wait for it to finish."));
        return;
    }
    if (!m_context || !HomeIsSet(m_context->home())) {
        say(kSetHomeFirst);
        return;
    }
    Database *db = m_context->database();
    if (!db) {
        say(QStringLiteral("No summit database is open."));
        return;
    }
    QueryOptions options;
    m_context->planOptions(options);
    // The unit label is refreshed from the options, because the main window's unit may have
    // changed since this window was built.
    m_unitLabel->setText(options.miles ? QStringLiteral("miles") : QStringLiteral("km"));
    DayPlanChoice choice;
    choice.summits = m_summitsBox->value();
    choice.longest = m_longestBox->value();
    m_worker->start(db->fileName(), options, choice);
    m_planButton->setEnabled(false);
    say(QStringLiteral("Reading the summits..."));
    // A range of 0 to 0 makes the bar a busy indicator until showProgress learns a maximum.
    m_progress->setRange(0, 0);
    m_progress->show();
    m_progressTimer->start();
}

void PlanWindow::showProgress()
{
    const SharedProgress &p = m_worker->progress();
    // From part 2 on, the status changes from reading the summits to planning. The value is
    // clamped so it never passes the bar's maximum, and while the maximum is 0 the bar stays busy.
    if (p.part() >= 2)
        say(QStringLiteral("Planning..."));
    if (p.maximum() > 0) {
        m_progress->setRange(0, p.maximum());
        m_progress->setValue(std::min(p.value(), p.maximum()));
    }
}

void PlanWindow::planFinished()
{
    m_progressTimer->stop();
    m_progress->hide();
    m_planButton->setEnabled(true);
    // An error goes to both the status line and a message box. m_day is left as it was, so the
    // previous plan's list stays shown. planShown is emitted on both paths.
    if (!m_worker->error().isEmpty()) {
        say(m_worker->error());
        ShowMessage(m_worker->error(), MessageButtons::Ok, kAppTitle, this);
    } else {
        m_day = m_worker->takeResult();
        showDay();
    }
    emit planShown();
}

void PlanWindow::showDay()
{
    m_header = DayPlanListHeader(m_day);
    std::vector<QStringList> rows;
    // Each row's cells are taken in the header's column order, so every cell sits under its
    // caption.
    for (const ListedSummit &row : DayPlanRows(m_day)) {
        QStringList cells;
        for (const ListColumn &column : m_header.columns)
            cells << row.text(column.field);
        rows.push_back(cells);
    }
    FillGrid(m_roundsGrid, m_header.captions(), rows);
    widenForRounds();
    QString summary = DayPlanSummary(m_day);
    // With no rounds, the summary is replaced by a sentence naming the asked summit count, the
    // longest round and the unit. Any unmeasured summits are still appended after it.
    if (m_day.rounds.empty())
        summary = QStringLiteral("No round of %1 within %2 %3 from home.")
                      .arg(CountOf(m_day.choice.summits, "summit", "summits"),
                           PlainNumberText(m_day.choice.longest),
                           m_day.miles ? QStringLiteral("miles") : QStringLiteral("km"));
    if (m_day.notMeasured > 0)
        summary += QStringLiteral(" ") + NotListedText(m_day.notMeasured);
    say(summary);
    // Row 0, the titles, is made current when there are no rounds, so selectedRound gives -1 and
    // the legs grid stays empty. showLegs is then called directly rather than relying on the
    // selection signal.
    m_roundsGrid->setCurrentRow(m_day.rounds.empty() ? 0 : 1);
    showLegs();
}

// The window grows (never shrinks) until every column of the rounds shows
// whole, as far as the screen allows.
void PlanWindow::widenForRounds()
{
    int columns = 0;
    for (int c = 0; c < m_roundsGrid->columnCount(); ++c)
        columns += m_roundsGrid->columnWidth(c);
    // Room for the columns and a vertical scroll bar, against the room the
    // columns and any scroll bar shown have now.
    const QScrollBar *bar = m_roundsGrid->verticalScrollBar();
    // `needed` always counts a scroll bar's width plus both frames, while `room` counts a bar only
    // when one is shown. For example, columns of 600 with a bar of 15 and frames of 1 give 617; a
    // viewport of 580 with no bar gives 580, so the window widens by 37.
    const int needed = columns + bar->sizeHint().width() + 2 * m_roundsGrid->frameWidth();
    const int room = m_roundsGrid->viewport()->width() + (bar->isVisible() ? bar->width() : 0);
    const int missing = needed - room;
    if (missing <= 0)
        return;
    int wanted = width() + missing;
    // The growth is capped at the screen's available width minus the window's own frame. Taking
    // the max with width() keeps a window already past the cap from shrinking.
    if (const QScreen *screen = this->screen())
        wanted = std::min(wanted, screen->availableGeometry().width()
                                      - (frameGeometry().width() - width()));
    resize(std::max(wanted, width()), height());
}

int PlanWindow::selectedRound() const
{
    // Grid row r stands for round r - 1. The title row or a row past the rounds gives -1.
    const int row = m_roundsGrid->currentRow();
    return row >= 1 && row <= int(m_day.rounds.size()) ? row - 1 : -1;
}

void PlanWindow::showLegs()
{
    std::vector<QStringList> rows;
    const int round = selectedRound();
    // Without a context there is no bearing mode, so the legs grid shows headings only. The map is
    // refreshed every time the legs are refilled.
    if (round >= 0 && m_context) {
        for (const RoundLeg &leg : RoundLegs(m_day, size_t(round), m_context->bearingMode()))
            rows.push_back({leg.from, leg.to, leg.distance, leg.bearing});
    }
    FillGrid(m_legsGrid, LegCaptions(m_day.miles), rows);
    refreshMap();
}

void PlanWindow::onLegDoubleClicked()
{
    const int row = m_legsGrid->mouseRow();
    const int column = m_legsGrid->mouseColumn();
    // Only the From and To columns hold summit references, and the title row is skipped. The home
    // stop is not a summit, so it opens no neighbours window.
    if (row < 1 || (column != 0 && column != 1) || !m_context)
        return;
    const QString reference = m_legsGrid->cell(row, column);
    if (!reference.isEmpty() && reference != HomeStopName())
        m_context->showNeighboursOf(reference);
}

// Enter in the choices plans, as the Plan button would in a dialog; Esc
// closes the window, as Ctrl+W does.
void PlanWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape counts only without modifiers, so a modified Escape reaches QMainWindow's own
    // handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    // isAncestorOf also catches focus on a child widget inside either spin box.
    if (enter && focus
        && (focus == m_summitsBox || focus == m_longestBox || m_summitsBox->isAncestorOf(focus)
            || m_longestBox->isAncestorOf(focus))) {
        plan();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void PlanWindow::closeEvent(QCloseEvent *event)
{
    // A plan under way stops with what it has; the window keeps its list.
    m_worker->cancel();
    // The geometry is saved under kGeometryKey, the same key OpenPlanWindow restores from.
    if (const auto settings = Settings::File())
        SaveGeometry(this, *settings, QString::fromLatin1(kGeometryKey));
    QMainWindow::closeEvent(event);
}

PlanWindow *OpenPlanWindow(PlanContext *context, PlanWindow *window)
{
    // An existing window is reused as it is. Only a newly built window gets its saved geometry or
    // is centred.
    if (!window) {
        window = new PlanWindow(context);
        // Where it was last closed; else at its first size, centred.
        if (const auto settings = Settings::File())
            RestoreGeometry(window, *settings, QString::fromLatin1(PlanWindow::kGeometryKey));
        else
            CentreOnScreen(window);
    }
    // Showing, raising and activating bring a hidden or buried window to the front. The caller
    // keeps the returned pointer to pass back next time.
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

} // namespace velk
