// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/lists/neighbours.h"

#include "core/store/bonusperiod.h"
#include "core/store/database.h"
#include "core/store/newerfields.h"
#include "core/store/statement.h"

#include <QVariant>

#include <cmath>
#include <optional>
#include <string>

namespace velk {

namespace {

// A null, a value that is no number, or an infinite or NaN value all give no number, so such a
// height or points value counts as absent.
std::optional<double> NumberOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

// A null gives no date; any other value goes to DayMonthOfIsoDate as text, which decides what it
// makes of it.
std::optional<DayMonth> DayMonthOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return DayMonthOfIsoDate(value.toString().toStdString());
}

// The association's name and bonus rule. Without an association row there
// is no rule, and no bonus.
BonusRule ReadAssociation(Database &db, const NeighbourCodes &codes, NeighboursResult &result)
{
    // With no association row the rule stays default-constructed and associationName is left
    // unset.
    BonusRule rule;
    Statement st(db, "SELECT name, bonus_height, bonus_start, bonus_end from ASSOCIATIONS "
                     "where association = ?");
    st.bind(1, codes.association);
    if (st.step()) {
        result.associationName = st.value(0).toString();
        rule.height = NumberOf(st.value(1));
        rule.start = DayMonthOf(st.value(2));
        rule.end = DayMonthOf(st.value(3));
    }
    return rule;
}

// With no matching row regionName is left as it was.
void ReadRegion(Database &db, const NeighbourCodes &codes, NeighboursResult &result)
{
    // Region codes repeat across associations: the pair names the region.
    Statement st(db, "SELECT name from REGIONS where association = ? and region = ?");
    st.bind(1, codes.association);
    st.bind(2, codes.region);
    if (st.step())
        result.regionName = st.value(0).toString();
}

void ReadSummit(Database &db, const NeighbourCodes &codes, const QueryOptions &options,
                const BonusRule &rule, NeighboursResult &result)
{
    // The reference is rebuilt as "ASSOC/REGION-NUMBER", e.g. "G/LD-001", and must match SUMMITS
    // exactly.
    const QString reference =
        codes.association + QLatin1Char('/') + codes.region + QLatin1Char('-') + codes.number;
    // The statement names only columns that exist and keeps bonus_points at index 7: latitude and
    // longitude, or two NULLs, fill indexes 5 and 6.
    const bool withPositions = SummitsHavePositions(db);
    const bool withBonusPoints = HasField(db, "SUMMITS", kBonusPointsField);
    // The positions, or two nulls in their place, then the list's bonus points.
    QString sql = QStringLiteral("SELECT reference,name,location, points, alt");
    if (withPositions)
        sql += QStringLiteral(", latitude, longitude");
    else if (withBonusPoints)
        sql += QStringLiteral(", NULL, NULL");
    if (withBonusPoints)
        sql += QStringLiteral(", bonus_points");
    Statement st(db, sql + QStringLiteral(" from summitS where reference = ?"));
    st.bind(1, reference);
    if (!st.step())
        return;
    // found is set as soon as the row exists, even if points turn out to be missing below.
    result.found = true;
    result.summitText = st.value(0).toString() + QLatin1Char(' ') + st.value(1).toString();
    result.location = st.value(2).toString();
    const std::string location = result.location.toStdString();
    const std::optional<double> latitude = withPositions ? st.number(5) : std::nullopt;
    const std::optional<double> longitude = withPositions ? st.number(6) : std::nullopt;
    if (latitude && longitude) {
        const LatLon position{*latitude, *longitude};
        // SummitPlace is given a position only when both latitude and longitude are present.
        result.centre = SummitPlace(location, &position);
    } else {
        result.centre = SummitPlace(location, nullptr);
    }
    // A centre off the grid that has a position shows its latitude and longitude in place of the
    // stored location text.
    if (!result.centre.onGrid && result.centre.hasPosition)
        result.location = FormatLatLon(result.centre.position);
    const std::optional<double> points = NumberOf(st.value(3));
    const std::optional<double> alt = NumberOf(st.value(4));
    // Without points, result.points stays empty while the rest of the result stands.
    if (!points)
        return;
    // The list's bonus points, when it gives them, replace the height test.
    const std::optional<double> listBonus = withBonusPoints ? st.number(7) : std::nullopt;
    double bonus = 0;
    // The list's bonus counts only with the bonus on, both period ends set, a valid activation
    // date and that day inside the period; otherwise the bonus is 0 and the seasonal height test
    // is not tried.
    if (listBonus) {
        const QDate &day = options.activationDate;
        if (options.bonusOn && rule.start && rule.end && day.isValid()
            && InBonusPeriod(*rule.start, *rule.end, day.day(), day.month()))
            bonus = *listBonus;
    } else if (SeasonalBonusApplies(options.bonusOn, alt, rule, options.activationDate)) {
        bonus = kSeasonalBonusPoints;
    }
    // E.g. points 6 with a list bonus of 2 give PlainNumberText(8).
    result.points = PlainNumberText(*points + bonus);
}

// Both overloads: `sink` takes (row, measured).
template <typename Sink>
NeighboursResult ComputeNeighboursInto(Database &db, const NeighbourCodes &codes,
                                       const QueryOptions &options, const BearingMode &bearing,
                                       Progress &progress, const Sink &sink)
{
    // The association is read first because its rule feeds ReadSummit; the caption is built even
    // when no summit was found.
    NeighboursResult result;
    const BonusRule rule = ReadAssociation(db, codes, result);
    ReadRegion(db, codes, result);
    ReadSummit(db, codes, options, rule, result);
    result.caption = QStringLiteral("Local to ") + result.summitText;

    // The centre; a summit with neither a usable grid reference nor a
    // position lists nothing rather than measuring from the grid's origin.
    const Place centre = result.centre;
    if (!result.found || (!centre.onGrid && !centre.hasPosition))
        return result;
    SummitMeasurer measurer(centre, options.miles);
    MeasuredSummit measured;
    int notMeasured = 0;

    // Used only for an on-grid centre, whose location text was not replaced above.
    const std::string centreText = result.location.toStdString();
    const std::string point = DecimalPointUtf8();

    // Each row's texts are made in these buffers and handed on as UTF-8.
    char altText[kPlainNumberBytes];
    char pointsText[kPlainNumberBytes];
    char distanceText[kFixedTextBytes];
    char bearingText[kFixedTextBytes];
    std::string altSpare, pointsSpare;
    Utf8Row row;

    const ScanSummary summary = ScanSummits(db, options, progress, [&](const SummitRecord &s) {
        // Every summit at the chosen summit's place, the chosen summit
        // included, is left out: the same grid reference text, or for a
        // summit off the grid the same latitude and longitude.
        if (centre.onGrid ? s.location == centreText
                          : (s.place.hasPosition
                             && s.place.position.latitude == centre.position.latitude
                             && s.place.position.longitude == centre.position.longitude))
            return;
        // surelyBeyond is a cheap early rejection; the exact distance check below still drops the
        // rest beyond the limit, while a distance equal to the limit is kept.
        if (options.limitOn && measurer.surelyBeyond(s.place, options.limit))
            return;
        // Summits the measurer cannot place are counted and added at the end to those the scan
        // itself could not measure.
        if (!measurer.measure(s.place, measured)) {
            ++notMeasured;
            return;
        }
        const double distance = measured.distance;
        if (options.limitOn && options.limit < distance)
            return;
        const double bearingDegrees = measured.bearing;

        row[0] = s.reference;
        row[1] = s.name;
        // A summit with no height gets an empty cell.
        row[2] = s.alt ? PlainNumberUtf8(*s.alt, altText, altSpare) : std::string_view();
        row[3] = PlainNumberUtf8(s.earned(), pointsText, pointsSpare);
        // The distance is written with three decimals and the user's decimal point.
        row[4] = std::string_view(distanceText, FormatFixedTo(distanceText, distance, 3, point));
        row[5] = std::string_view(bearingText,
                                  FormatBearingTo(bearingText, bearingDegrees, bearing, point));
        sink(row, measured);
    });
    result.notMeasured = summary.notMeasured + notMeasured;
    return result;
}

} // namespace

NeighboursResult ComputeNeighbours(Database &db, const NeighbourCodes &codes,
                                   const QueryOptions &options, const BearingMode &bearing,
                                   Progress &progress, const NeighbourRowSink &sink)
{
    // Adapts the row-only sink by dropping the measurement.
    return ComputeNeighboursInto(db, codes, options, bearing, progress,
                                 [&sink](const Utf8Row &row, const MeasuredSummit &) { sink(row); });
}

NeighboursResult ComputeNeighbours(Database &db, const NeighbourCodes &codes,
                                   const QueryOptions &options, const BearingMode &bearing,
                                   Progress &progress,
                                   const MeasuredNeighbourSink &sink)
{
    // The sink already takes the row and the measurement, so it is passed on unchanged.
    return ComputeNeighboursInto(db, codes, options, bearing, progress, sink);
}

} // namespace velk
