// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/plan/dayplanlist.h"

namespace velk {

namespace {

// Caption of the length column, following the day's unit choice; the same flag picks the unit word
// in the title and route text.
QString LengthCaption(bool miles)
{
    return miles ? QStringLiteral("Length (Miles)") : QStringLiteral("Length (km)");
}

QString UnitText(bool miles)
{
    return miles ? QStringLiteral("miles") : QStringLiteral("km");
}

// The singular is used only when points equal exactly 1, so 1 gives "1 point" while 0 and 2 give
// "0 points" and "2 points".
QString PointsText(double points)
{
    return PlainNumberText(points) + (points == 1 ? QStringLiteral(" point")
                                                  : QStringLiteral(" points"));
}

} // namespace

QString NotProvenText() { return QStringLiteral("best found, not proven"); }

QString HomeStopName() { return QStringLiteral("Home"); }

ListHeader DayPlanListHeader(const PlannedDay &day)
{
    ListHeader header;
    header.miles = day.miles;
    header.title = DayPlanTitle(day);
    header.columns = {{ListField::Position, QStringLiteral("Position")},
                      {ListField::Summits, QStringLiteral("Summits")},
                      {ListField::Points, QStringLiteral("Points")},
                      {ListField::Distance, LengthCaption(day.miles)},
                      {ListField::PointsPerDistance, QStringLiteral("Points/Distance")}};
    return header;
}

QString DayPlanTitle(const PlannedDay &day)
{
    return QStringLiteral("Best rounds of %1, at most %2 %3")
        .arg(CountOf(day.choice.summits, "summit", "summits"),
             PlainNumberText(day.choice.longest), UnitText(day.miles));
}

QString DayPlanSummary(const PlannedDay &day)
{
    // For example, 12 rounds from 40 summits gives "12 rounds from 40 summits within reach", with
    // "; best found, not proven" added when the search stopped early.
    QString text = QStringLiteral("%1 from %2 within reach")
                       .arg(CountOf(qint64(day.rounds.size()), "round", "rounds"),
                            CountOf(day.withinReach, "summit", "summits"));
    if (!day.proven)
        text += QStringLiteral("; ") + NotProvenText();
    return text;
}

std::vector<ListedSummit> DayPlanRows(const PlannedDay &day)
{
    std::vector<ListedSummit> rows;
    rows.reserve(day.rounds.size());
    for (const PlannedRound &round : day.rounds) {
        ListedSummit row;
        // Numbered by how many rows precede it, so the rounds keep their best-first order as
        // positions "1", "2" and so on.
        row.position = QString::number(rows.size() + 1);
        QStringList references;
        // A round's order holds indices into day.stops, as KeepRoundStops rewrote them, not
        // indices of the scanned summits.
        for (const int stop : round.order)
            references << day.stops[size_t(stop)].reference;
        row.summits = references.join(QStringLiteral(", "));
        row.points = PlainNumberText(round.points);
        // Length gets three decimals and the ratio seven.
        row.distance = FormatFixed(round.length, 3);
        row.pointsPerDistance = FormatFixed(round.ratio, 7);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<RoundLeg> RoundLegs(const PlannedDay &day, size_t round, const BearingMode &mode)
{
    std::vector<RoundLeg> legs;
    // A round index past the end yields an empty list rather than failing.
    if (round >= day.rounds.size())
        return legs;
    const PlannedRound &r = day.rounds[round];
    // Index 0 and any index past the last summit both mean home. With three summits and four legs,
    // leg 0 runs from home to the first summit and leg 3 runs from the third summit (i=3) to home
    // (i+1=4).
    const auto place = [&](size_t i) -> const Place & {
        return i == 0 || i > r.order.size() ? day.homePlace
                                            : day.stops[size_t(r.order[i - 1])].place;
    };
    const auto name = [&](size_t i) {
        return i == 0 || i > r.order.size() ? HomeStopName()
                                            : day.stops[size_t(r.order[i - 1])].reference;
    };
    for (size_t i = 0; i < r.legs.size(); ++i) {
        RoundLeg leg{name(i), name(i + 1), FormatFixed(r.legs[i], 3), QString()};
        DistanceBearing measured;
        // When Measure fails, the bearing stays empty while the distance is still shown.
        if (Measure(place(i), place(i + 1), measured))
            leg.bearing = FormatBearing(measured.bearing, mode);
        legs.push_back(std::move(leg));
    }
    return legs;
}

ExportedRoute RoundRoute(const PlannedDay &day, size_t round)
{
    ExportedRoute route;
    if (round >= day.rounds.size())
        return route;
    const PlannedRound &r = day.rounds[round];
    const QString unit = UnitText(day.miles);
    route.name = QStringLiteral("Round %1").arg(round + 1);
    // For example, "12 points, 45.250 km".
    route.description = QStringLiteral("%1, %2 %3")
                            .arg(PointsText(r.points), FormatFixed(r.length, 3), unit);
    RoutePoint home;
    home.name = HomeStopName();
    home.summit = false;
    // A home without a position leaves the point's position at its default.
    if (day.homePlace.hasPosition)
        home.position = day.homePlace.position;
    route.points.push_back(home);
    for (const int index : r.order) {
        const RoundStop &stop = day.stops[size_t(index)];
        RoutePoint point;
        point.name = stop.reference;
        // A summit with no name is described by its points alone; otherwise as "Name, 8 points".
        point.description = stop.name.isEmpty() ? PointsText(stop.points)
                                                : stop.name + QStringLiteral(", ")
                                                      + PointsText(stop.points);
        if (stop.place.hasPosition)
            point.position = stop.place.position;
        point.altitudeMetres = stop.altitudeMetres;
        route.points.push_back(std::move(point));
    }
    // The same home point closes the route, so it starts and ends there.
    route.points.push_back(home);
    return route;
}

} // namespace velk
