// Run Query without the window: reads every summit with its association's
// bonus rules, drops what the options exclude, measures each remaining
// summit from the home grid reference and gives the cell texts of the
// results grid (in the order the database returns the summits; the window
// sorts them). The seasonal bonus test and the summit scan are shared with
// the neighbours computation.
#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velk {

class Database;

// ---------------------------------------------------------------------------
// Seasonal bonus

// Three-valued truth: a comparison with an empty (null) value is Unknown.
// Unknown and False is False, Unknown or True is True, otherwise Unknown.
enum class Truth { False, Unknown, True };
Truth operator&&(Truth a, Truth b);
Truth operator||(Truth a, Truth b);

struct DayMonth {
    int day = 0;
    int month = 0;
};

// An association's bonus rule as stored; an empty value is std::nullopt.
struct BonusRule {
    std::optional<double> height;
    std::optional<DayMonth> start;  // only the day and month count
    std::optional<DayMonth> end;
};

// The day and month of a stored "yyyy-mm-dd" date; nullopt for anything else.
std::optional<DayMonth> DayMonthOfIsoDate(std::string_view text);

// The date part and the height part of the bonus test, as written:
//   alt >= height  and  ( (D >= start day and M >= start month)
//                         or M < end month
//                         or (M = end month and D <= end day) )
// with D, M the day and month of the activation date. This is not a plain
// "between start and end" test: for 15 Nov to 15 Mar, 5 Dec fails (5 < 15 and
// December is not before March) while 20 Dec passes.
Truth SeasonalBonusTest(std::optional<double> alt, const BonusRule &rule, int day, int month);

// The bonus applies when the option is on and the test is True (Unknown
// means no bonus).
bool SeasonalBonusApplies(bool bonusOn, std::optional<double> alt, const BonusRule &rule,
                          const QDate &activation);

// Plain text of a stored number: a whole number without decimals, otherwise
// the shortest exact text with the locale's decimal separator.
QString PlainNumberText(double value);

// PlainNumberText as UTF-8, for lists that make many such texts: a whole
// number is written into `buffer` (at least kPlainNumberBytes), any other
// value goes through PlainNumberText into `spare`. The view points into one
// of the two.
constexpr size_t kPlainNumberBytes = 24;
std::string_view PlainNumberUtf8(double value, char *buffer, std::string &spare);

// A UTF-8 text from the database as a QString.
QString TextOfUtf8(std::string_view text);

// The cell texts of one list row as UTF-8, valid only while the row is
// being handed on (they point into the statement's row and small buffers).
using Utf8Row = std::array<std::string_view, 6>;
std::array<QString, 6> TextsOfUtf8(const Utf8Row &row);

// ---------------------------------------------------------------------------
// Options and the shared summit scan

struct QueryOptions {
    QString homeNgr;            // Run Query only: the QTH
    bool miles = false;         // distances in miles, else km
    QDate activationDate;       // its year for the activated test, day/month for the bonus
    bool includeOutOfBounds = true;
    bool includeActivated = false;
    bool limitOn = false;
    double limit = 0;           // in the current unit
    bool bonusOn = true;
};

// Progress of a long scan: `begin` with the number of summit records once
// the statement has returned its first row, then `step` every 16 records.
struct ProgressHooks {
    std::function<void(int maximum)> begin;
    std::function<void(int value)> step;
};

// The caller's progress hooks, with room reserved in `rows` for the count
// when no sink takes the rows instead.
template <class Rows, class Sink>
ProgressHooks ReservingHooks(const ProgressHooks &progress, const Sink &sink, Rows &rows)
{
    ProgressHooks hooks;
    hooks.begin = [&progress, &sink, &rows](int count) {
        if (!sink)
            rows.reserve(size_t(count));
        if (progress.begin)
            progress.begin(count);
    };
    hooks.step = progress.step;
    return hooks;
}

// One summit row that passed the out-of-bounds and activated filters and can
// be measured. The texts are UTF-8 and valid during the visit only.
struct SummitRecord {
    std::string_view reference;
    std::string_view name;      // empty for a missing name
    std::string_view location;  // 8 characters
    double easting = 0, northing = 0;  // km, from location
    double points = 0;
    std::optional<double> alt;
    // The seasonal bonus applies: the option is on and the test is True for
    // the activation date (SeasonalBonusApplies).
    bool bonus = false;
};

struct ScanSummary {
    bool statementHadRows = false;
    int records = 0;       // rows of the summit statement
    int notMeasured = 0;   // left out: no reference, no points, or no usable grid reference
};

// Runs the summit statement once (SUMMITS joined with ASSOCIATIONS) and
// visits, in the order the database returns them, the rows that pass the
// filters. Rows the options exclude are skipped silently; rows that would be
// listed but cannot be measured (reference or points missing, a location
// that is not exactly 8 characters) are skipped and counted.
// Throws DbError when the database fails.
ScanSummary ScanSummits(Database &db, const QueryOptions &options, const ProgressHooks &progress,
                        const std::function<void(const SummitRecord &)> &visit);

// The main statement of Run Query and the neighbours list.
extern const char *const kSummitStatement;

// ---------------------------------------------------------------------------
// Run Query

// Results grid columns: Position, Reference, Name, Distance, Points,
// Points/Distance. Column 0 holds a single blank until the window numbers
// the sorted rows.
using ResultRow = std::array<QString, 6>;

struct QueryResult {
    bool statementHadRows = false;  // false: nothing to list, the window changes nothing more
    std::vector<ResultRow> rows;    // in the order the database returned the summits
    int notMeasured = 0;            // see ScanSummary
};

// Takes each row as it is made, as UTF-8 (a window copies the bytes
// straight into its grid: no second copy of the list, no string per cell).
using ResultRowSink = std::function<void(const Utf8Row &)>;

// Distance "####0.000", points with the bonus as a whole number, and
// points per unit of distance "##0.0000000" (locale decimal separator).
// A summit at distance 0 gets "∞" as its ratio (0 points: 0), so that the
// numeric sort puts it first. The rows go to `sink` when one is given,
// otherwise into QueryResult::rows. Throws DbError when the database fails.
QueryResult RunQuery(Database &db, const QueryOptions &options, const ProgressHooks &progress = {},
                     const ResultRowSink &sink = {});

} // namespace velk
