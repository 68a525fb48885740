// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lists/runquery.h"

#include "core/geo/geo.h"

#include <cmath>
#include <limits>
#include <string>

namespace velk {

namespace {

// Both overloads: `sink` takes (row, measured). Bearings are measured only
// for a sink that is handed them.
template <typename Sink>
QueryResult RunQueryInto(Database &db, const QueryOptions &options, Progress &progress,
                         SummitMeasurer::Bearings bearings, const Sink &sink)
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();

    SummitMeasurer measurer(
        QueryHomePlace(options.home), options.miles,
        options.keepGeodesics ? SummitMeasurer::Memo::Kept : SummitMeasurer::Memo::ThisList,
        bearings);
    measurer.prefetchFrom(db, options.warmup, options.mapFile);
    MeasuredSummit measured;
    int notMeasured = 0;
    const std::string point = DecimalPointUtf8();

    // Each row's texts are made in these buffers and handed on as UTF-8.
    char distanceText[kFixedTextBytes];
    char ratioText[kFixedTextBytes];
    char pointsText[kPlainNumberBytes];
    std::string spare;
    Utf8Row row;
    row[0] = " ";

    const ScanSummary summary = ScanSummits(db, options, progress, [&](const SummitRecord &s) {
        if (options.limitOn && measurer.surelyBeyond(s.place, options.limit))
            return;
        if (!measurer.measure(s.place, measured, s.row)) {
            ++notMeasured;
            return;
        }
        const double distance = measured.distance;
        if (options.limitOn && options.limit < distance)
            return;
        // Whole points, halves to the even neighbour.
        const double points =
            std::nearbyint(s.earned());
        double ratio;
        if (distance > 0)
            ratio = points / distance;
        else  // the QTH's own 100 m square: first in the list
            ratio = points > 0 ? kInfinity : (points < 0 ? -kInfinity : 0.0);

        row[1] = s.reference;
        row[2] = s.name;
        row[3] = std::string_view(distanceText, FormatFixedTo(distanceText, distance, 3, point));
        row[4] = PlainNumberUtf8(points, pointsText, spare);
        row[5] = std::string_view(ratioText, FormatFixedTo(ratioText, ratio, 7, point));
        sink(row, measured);
    });

    QueryResult result;
    result.statementHadRows = summary.statementHadRows;
    result.notMeasured = summary.notMeasured + notMeasured;
    return result;
}

} // namespace

QueryResult RunQuery(Database &db, const QueryOptions &options, Progress &progress,
                     const ResultRowSink &sink)
{
    // The rows alone: no bearing is shown.
    return RunQueryInto(db, options, progress, SummitMeasurer::Bearings::NotNeeded,
                        [&sink](const Utf8Row &row, const MeasuredSummit &) { sink(row); });
}

QueryResult RunQuery(Database &db, const QueryOptions &options, Progress &progress,
                     const MeasuredRowSink &sink)
{
    return RunQueryInto(db, options, progress, SummitMeasurer::Bearings::Measured, sink);
}

} // namespace velk
