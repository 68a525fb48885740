// SPDX-License-Identifier: GPL-3.0-or-later
// Tools > Plan a Day...: the best rounds of a day from home, planned off
// the window's thread. The user sets the number of summits (1 to 6) and
// the longest round in the planner's unit, and presses Plan; the rounds
// list best first, and the selected round's legs show below them. The
// window is not modal, like the map: the main window stays usable.
//
// File > Export writes the selected round as a GPX route or KML; Print,
// Edit > Copy and Tools > Map (the round as a line from home and back) work
// as in the other list windows; double-clicking a summit in the legs lists
// its neighbours.
#pragma once

#include "core/export/listexport.h"
#include "core/plan/dayplanquery.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QDoubleSpinBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

namespace velk {

class ListGrid;
class MapWindow;
class PlanContext;
class PlanWorker;
class ProgressDisplay;

class PlanWindow : public QMainWindow {
    Q_OBJECT
public:
    // Its size and place on the screen, kept in the settings file.
    static constexpr char kGeometryKey[] = "PlanWindow/Geometry";

    explicit PlanWindow(PlanContext *context);
    ~PlanWindow() override;

    // The Plan button: starts a plan, or says why not (no home, no
    // database, a plan under way).
    void plan();
    bool planning() const;
    // The plan on show; empty before the first.
    const PlannedDay &day() const { return m_day; }
    // The round selected in the list (0 the best); -1 for none.
    int selectedRound() const;

    // File > Export...: asks for the file, then exportRoundTo.
    void exportRound();
    // Writes the selected round to `path`, GPX or KML by its suffix (GPX
    // when it has neither); a failure is said in a message. True when written.
    bool exportRoundTo(const QString &path);
    void printList();
    void printSetup();
    void copySelection();
    // Tools > Map: the selected round (else the best) on a map.
    void showMap();
    MapWindow *mapWindow() const;

signals:
    // A plan has been shown (or its failure said).
    void planShown();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createMenus();
    QWidget *createChoices();
    void planFinished();
    void showProgress();
    void showDay();
    void widenForRounds();
    void showLegs();
    void refreshMap();
    void onLegDoubleClicked();
    void say(const QString &text);

    PlanContext *m_context;
    PlanWorker *m_worker = nullptr;
    QTimer *m_progressTimer = nullptr;
    PlannedDay m_day;
    ListHeader m_header;

    QSpinBox *m_summitsBox = nullptr;
    QDoubleSpinBox *m_longestBox = nullptr;
    QLabel *m_unitLabel = nullptr;
    QPushButton *m_planButton = nullptr;
    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    ListGrid *m_roundsGrid = nullptr;
    ListGrid *m_legsGrid = nullptr;
    ProgressDisplay *m_copyProgress = nullptr;
    QAction *m_exportAction = nullptr, *m_printAction = nullptr, *m_copyAction = nullptr;
    QAction *m_mapAction = nullptr;
    QPointer<MapWindow> m_map;
};

// Tools > Plan a Day... of the main window: `window` shown and brought to
// the front, made first when null. Returns it.
PlanWindow *OpenPlanWindow(PlanContext *context, PlanWindow *window);

} // namespace velk
