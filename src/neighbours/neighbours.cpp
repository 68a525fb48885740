#include "neighbours/neighbours.h"

#include "store/database.h"

#include <QVariant>

#include <optional>

namespace velk {

namespace {

std::optional<double> NumberOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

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
        if (rs->RecordCount() != 0) {
            rs->MoveFirst();
            result.associationName = rs->Text(QStringLiteral("Name"));
            rule.height = NumberOf(rs->Field(QStringLiteral("bonus_height")));
            rule.start = DayMonthOf(rs->Field(QStringLiteral("bonus_start")));
            rule.end = DayMonthOf(rs->Field(QStringLiteral("bonus_end")));
        }
    }

    {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT name from REGIONS where region = ?"),
                                   {codes.region});
        if (rs->RecordCount() != 0) {
            rs->MoveFirst();
            result.regionName = rs->Text(QStringLiteral("Name"));
        }
    }

    const QString reference =
        codes.association + QLatin1Char('/') + codes.region + QLatin1Char('-') + codes.number;
    bool found = false;
    {
        auto rs = db.OpenRecordset(QStringLiteral("SELECT reference,name,location, points, alt "
                                                  "from summitS where reference = ?"),
                                   {reference});
        if (rs->RecordCount() != 0) {
            rs->MoveFirst();
            found = true;
            result.summitText = rs->Text(QStringLiteral("reference")) + QLatin1Char(' ')
                                + rs->Text(QStringLiteral("Name"));
            result.location = rs->Text(QStringLiteral("location"));
            const std::optional<double> points = NumberOf(rs->Field(QStringLiteral("points")));
            const std::optional<double> alt = NumberOf(rs->Field(QStringLiteral("alt")));
            if (points) {
                const bool bonus =
                    SeasonalBonusApplies(options.bonusOn, alt, rule, options.activationDate);
                result.points = PlainNumberText(bonus ? *points + 3 : *points);
            }
        }
    }
    result.caption = QStringLiteral("Local to ") + result.summitText;

    // The centre; a summit without a usable grid reference lists nothing
    // rather than measuring from the grid's origin.
    double centreNorthing = 0, centreEasting = 0;
    if (!found || !NgrToKm(result.location, centreNorthing, centreEasting))
        return result;

    const std::string centreText = result.location.toStdString();
    const int day = options.activationDate.day();
    const int month = options.activationDate.month();

    ProgressHooks hooks;
    hooks.begin = [&](int count) {
        if (!sink)
            result.rows.reserve(size_t(count));
        if (progress.begin)
            progress.begin(count);
    };
    hooks.step = progress.step;
    NumberTexts numbers;
    NeighbourRow row;

    const ScanSummary summary = ScanSummits(db, options, hooks, [&](const SummitRecord &s) {
        // Every summit at the chosen summit's grid reference text, the
        // chosen summit included, is left out.
        if (s.location == centreText)
            return;
        const double distance =
            GridDistance(centreEasting, centreNorthing, s.easting, s.northing, options.miles);
        if (options.limitOn && options.limit < distance)
            return;
        const bool bonus =
            options.bonusOn && SeasonalBonusTest(s.alt, s.bonus, day, month) == Truth::True;

        row[0] = TextOfUtf8(s.reference);
        row[1] = TextOfUtf8(s.name);
        row[2] = s.alt ? numbers.text(*s.alt) : QString();
        row[3] = numbers.text(bonus ? s.points + 3 : s.points);
        row[4] = FormatFixed(distance, 3);
        row[5] = FormatBearing(
            BearingDegrees(centreEasting, centreNorthing, s.easting, s.northing), bearing);
        if (sink)
            sink(row);
        else
            result.rows.push_back(std::move(row));
    });
    result.notMeasured = summary.notMeasured;
    return result;
}

} // namespace velk
