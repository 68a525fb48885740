// SPDX-License-Identifier: GPL-3.0-or-later
// The plan window's output: the selected round exported as a route, the
// list printed and copied, and the round on a map.
#include "core/export/routeexport.h"
#include "core/plan/dayplanlist.h"
#include "ui/map/mapwindow.h"
#include "ui/output/copy.h"
#include "ui/output/print.h"
#include "ui/plan/plancontext.h"
#include "ui/plan/planwindow.h"
#include "ui/widgets/listgrid.h"
#include "ui/widgets/longoperation.h"
#include "ui/widgets/messagebox.h"

#include <QFileDialog>
#include <QFileInfo>

namespace velk {

namespace {

// Position, the summits, points, length, points per distance.
constexpr ColumnPositions kRoundPrintColumns{0, 1000, 7300, 8300, 9700, 11500, 11500};

// The save dialog hands back the chosen filter as one of these exact strings, so exportRound
// compares its result against them to pick a suffix.
const QString kGpxFilter = QStringLiteral("GPX route (*.gpx)");
const QString kKmlFilter = QStringLiteral("KML (*.kml)");

// The round's summits as dots, coloured by the round's points per
// distance, its line from home and back, the home marked.
MapContent RoundMapContent(const PlannedDay &day, int round)
{
    // The caller must pass a valid index into day.rounds; showMap and refreshMap pass
    // max(selectedRound(), 0), and only when rounds is non-empty.
    MapContent content;
    content.title = QStringLiteral("Round %1").arg(round + 1);
    content.home = day.home;
    content.miles = day.miles;
    const ExportedRoute route = RoundRoute(day, size_t(round));
    const PlannedRound &r = day.rounds[size_t(round)];
    for (size_t i = 0; i < r.order.size(); ++i) {
        const RoundStop &stop = day.stops[size_t(r.order[i])];
        MapPoint point;
        // A summit without a position is still added, with NaN coordinates, so that dot i stays
        // stop i of the round's order.
        if (stop.place.hasPosition)
            point.position = stop.place.position;
        else
            point.position = {std::nan(""), std::nan("")};
        // Every dot of the round gets the same value, the round's own ratio, so they all share one
        // colour.
        point.value = r.ratio;
        // The row is the stop's place in r.order, not its index in day.stops; the dotActivated
        // handler in showMap maps it back through r.order.
        point.row = int(i);
        point.reference = stop.reference;
        point.name = stop.name;
        point.points = PlainNumberText(stop.points);
        content.points.push_back(point);
    }
    // Only route points that have a position join the line; any without one are skipped.
    for (const RoutePoint &p : route.points)
        if (p.position)
            content.route.push_back(*p.position);
    return content;
}

} // namespace

void PlanWindow::exportRound()
{
    if (selectedRound() < 0) {
        say(QStringLiteral("Plan a day and select a round to export it."));
        return;
    }
    // Starts as GPX; the dialog overwrites it with the filter the user chose.
    QString filter = kGpxFilter;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("Export Round"),
        QStringLiteral("round-%1.gpx").arg(selectedRound() + 1),
        kGpxFilter + QStringLiteral(";;") + kKmlFilter, &filter);
    if (path.isEmpty())
        return;
    QString target = path;
    // A suffix is added only when the name has none, so "round-1" becomes "round-1.kml" under the
    // KML filter, while a name such as "round.txt" keeps its own suffix.
    if (QFileInfo(path).suffix().isEmpty())
        target += filter == kKmlFilter ? QStringLiteral(".kml") : QStringLiteral(".gpx");
    exportRoundTo(target);
}

bool PlanWindow::exportRoundTo(const QString &path)
{
    const int round = selectedRound();
    // It is public and can be called without the dialog, so the selection is checked again here.
    if (round < 0)
        return false;
    // Any name that does not read as KML is written as GPX, whatever its suffix.
    const ListFormat format =
        ListFormatFromFileName(path) == ListFormat::Kml ? ListFormat::Kml : ListFormat::Gpx;
    const ListWriteResult written =
        ExportRoutesToFile(path, format, DayPlanTitle(m_day), {RoundRoute(m_day, size_t(round))});
    if (!written.ok) {
        ShowMessage(written.error, MessageButtons::Ok, kAppTitle, this);
        return false;
    }
    // The file was written, so this is only a notice and the export still counts as done.
    if (written.withoutPosition > 0)
        ShowMessage(WithoutPositionText(written.withoutPosition), MessageButtons::Ok, kAppTitle,
                    this);
    say(QStringLiteral("Round %1 written to %2").arg(round + 1).arg(QFileInfo(path).fileName()));
    return true;
}

void PlanWindow::printList()
{
    if (!m_context)
        return;
    LongOperation running(m_context->longOperations());
    // Printing goes ahead only when the guard reports it is held; otherwise nothing happens and
    // nothing is said.
    if (running.held())
        PrintGridListing(this, m_roundsGrid, m_header.title, kRoundPrintColumns);
}

void PlanWindow::printSetup() { ShowPrintSetup(this); }

// The grid that has the focus, else the rounds.
void PlanWindow::copySelection()
{
    if (!m_context)
        return;
    LongOperation running(m_context->longOperations());
    if (running.held())
        CopyGridSelection(m_legsGrid->hasFocus() ? m_legsGrid : m_roundsGrid, *m_copyProgress);
}

void PlanWindow::showMap()
{
    if (m_day.rounds.empty()) {
        say(QStringLiteral("Plan a day first; the map shows the selected round."));
        return;
    }
    // m_map is a QPointer, so it turns null once the map window is destroyed, and a new one is
    // made below; while the window lives it is reused, never duplicated.
    if (m_map) {
        refreshMap();
        m_map->raise();
        m_map->activateWindow();
        return;
    }
    const int round = std::max(selectedRound(), 0);
    m_map = ShowMap(RoundMapContent(m_day, round), this);
    // The round is read again at click time because refreshMap may have switched the map to
    // another round; the row is bounds-checked against that round's order.
    connect(m_map, &MapWindow::dotActivated, this, [this](int row) {
        const int shown = std::max(selectedRound(), 0);
        const PlannedRound &r = m_day.rounds[size_t(shown)];
        if (m_context && row >= 0 && size_t(row) < r.order.size())
            m_context->showNeighboursOf(m_day.stops[size_t(r.order[size_t(row)])].reference);
    });
}

MapWindow *PlanWindow::mapWindow() const { return m_map; }

void PlanWindow::refreshMap()
{
    if (m_map && !m_day.rounds.empty())
        m_map->setContent(RoundMapContent(m_day, std::max(selectedRound(), 0)));
}

} // namespace velk
