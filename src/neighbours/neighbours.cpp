/*
 * Builds the neighbours list for one summit. It reads the association's name and bonus rule, the
 * region's name and the summit's own row, whose reference is joined from the three codes. It then
 * measures every other summit from that one. ScanSummits drives the measuring and calls back once
 * per summit. Each kept summit becomes six UTF-8 texts in reused buffers, sent to the sink or,
 * without one, copied into result.rows. A summit that is not found, or whose grid reference
 * NgrToKm cannot read, still gets its header fields but no rows.
 */
#include "neighbours/neighbours.h"

#include "store/database.h"

#include <QVariant>

#include <optional>
#include <string>

namespace velk {

namespace {

// A null field and a text that does not convert, such as "abc", both give no number; "12" gives
// 12.0.
std::optional<double> NumberOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

// A null field gives no date; any other value goes to DayMonthOfIsoDate as its text.
std::optional<DayMonth> DayMonthOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return DayMonthOfIsoDate(value.toString().toStdString());
}

} // namespace

NeighboursResult ComputeNeighbours(Database &db, const NeighbourCodes &codes,
                                   const QueryOptions &options, const BearingMode &bearing,
                                   const ProgressHooks &progress, const NeighbourRowSink &sink)
{
    NeighboursResult result;

    // The association's name and bonus rule. Without an association row the
    // rule is height 0 and both dates the zero date (30 December), for which
    // the date part of the test always passes.
    BonusRule rule{0.0, DayMonth{30, 12}, DayMonth{30, 12}};
    {
        auto rs = db.OpenRecordset(
            QStringLiteral("SELECT name, bonus_height, bonus_start, bonus_end from ASSOCIATIONS "
                           "where association = ?"),
            {codes.association});
        // With no matching row the association name stays empty and the default rule set above is
        // kept.
        if (rs->RecordCount() != 0) {
            rs->MoveFirst();
            result.associationName = rs->Text(QStringLiteral("Name"));
            rule.height = NumberOf(rs->Field(QStringLiteral("bonus_height")));
            rule.start = DayMonthOf(rs->Field(QStringLiteral("bonus_start")));
            rule.end = DayMonthOf(rs->Field(QStringLiteral("bonus_end")));
        }
    }

    {
        // Region codes repeat across associations: the pair names the region.
        auto rs = db.OpenRecordset(
            QStringLiteral("SELECT name from REGIONS where association = ? and region = ?"),
            {codes.association, codes.region});
        if (rs->RecordCount() != 0) {
            rs->MoveFirst();
            result.regionName = rs->Text(QStringLiteral("Name"));
        }
    }

    // For example, codes "A", "BC" and "012" give "A/BC-012", the text looked up in the summits
    // table.
    const QString reference =
        codes.association + QLatin1Char('/') + codes.region + QLatin1Char('-') + codes.number;
    {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT reference,name,location, points, alt "
                                                  "from summitS where reference = ?"),
                                   {reference});
        if (rs->RecordCount() != 0) {
            rs->MoveFirst();
            result.found = true;
            result.summitText = rs->Text(QStringLiteral("reference")) + QLatin1Char(' ')
                                + rs->Text(QStringLiteral("Name"));
            result.location = rs->Text(QStringLiteral("location"));
            const std::optional<double> points = NumberOf(rs->Field(QStringLiteral("points")));
            const std::optional<double> alt = NumberOf(rs->Field(QStringLiteral("alt")));
            if (points) {
                const bool bonus =
                    SeasonalBonusApplies(options.bonusOn, alt, rule, options.activationDate);
                // The 3 points are added only when the bonus applies, so 6 points are shown as
                // "9"; with no points value, result.points stays as it was.
                result.points = PlainNumberText(bonus ? *points + 3 : *points);
            }
        }
    }
    // The caption is set even when the summit was not found, as "Local to " alone.
    result.caption = QStringLiteral("Local to ") + result.summitText;

    // The centre; a summit without a usable grid reference lists nothing
    // rather than measuring from the grid's origin.
    double centreNorthing = 0, centreEasting = 0;
    if (!result.found || !NgrToKm(result.location, centreNorthing, centreEasting))
        return result;

    // Held as a byte string so each scanned summit's location can be compared without converting
    // it.
    const std::string centreText = result.location.toStdString();
    // The decimal point is fetched once and used for every row's distance and bearing.
    const std::string point = DecimalPointUtf8();

    const ProgressHooks hooks = ReservingHooks(progress, sink, result.rows);

    // Each row's texts are made in these buffers and handed on as UTF-8.
    char altText[kPlainNumberBytes];
    // The row holds string_views into these buffers. The sink or TextsOfUtf8 must use the row
    // before the next summit overwrites them.
    char pointsText[kPlainNumberBytes];
    char distanceText[kFixedTextBytes];
    char bearingText[kFixedTextBytes];
    std::string altSpare, pointsSpare;
    Utf8Row row;

    const ScanSummary summary = ScanSummits(db, options, hooks, [&](const SummitRecord &s) {
        // Every summit at the chosen summit's grid reference text, the
        // chosen summit included, is left out.
        if (s.location == centreText)
            return;
        const double distance =
            GridDistance(centreEasting, centreNorthing, s.easting, s.northing, options.miles);
        // A distance equal to the limit is kept: with a limit of 5, a summit 5.000 away is listed
        // and one 5.001 away is not.
        if (options.limitOn && options.limit < distance)
            return;
        const double bearingDegrees =
            BearingDegrees(centreEasting, centreNorthing, s.easting, s.northing);

        row[0] = s.reference;
        row[1] = s.name;
        // A summit with no altitude gets an empty cell rather than a zero.
        row[2] = s.alt ? PlainNumberUtf8(*s.alt, altText, altSpare) : std::string_view();
        row[3] = PlainNumberUtf8(s.bonus ? s.points + 3 : s.points, pointsText, pointsSpare);
        // The distance is written with 3 decimals, in the unit GridDistance measured in.
        row[4] = std::string_view(distanceText, FormatFixedTo(distanceText, distance, 3, point));
        row[5] = std::string_view(bearingText,
                                  FormatBearingTo(bearingText, bearingDegrees, bearing, point));
        if (sink)
            sink(row);
        else
            result.rows.push_back(TextsOfUtf8(row));
    });
    // Only the count of summits the scan could not measure is taken from its summary.
    result.notMeasured = summary.notMeasured;
    return result;
}

} // namespace velk
