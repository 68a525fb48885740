// SPDX-License-Identifier: GPL-3.0-or-later
// The summit list shared by Run Query and the neighbours: the seasonal bonus
// test, and one pass over every summit with its association's bonus rule
// that drops what the planner's filter excludes. It reads where each summit
// is; measuring (core/measure) and the home are the lists' business.
#pragma once

#include "core/geo/datetext.h"
#include "core/geo/place.h"
#include "core/store/progress.h"

#include <QDate>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <string_view>

namespace velk {

class Database;

// ---------------------------------------------------------------------------
// Seasonal bonus

// Three-valued truth: a comparison with an empty (null) value is Unknown.
// Unknown and False is False, Unknown or True is True, otherwise Unknown.
enum class Truth { False, Unknown, True };
Truth operator&&(Truth a, Truth b);
Truth operator||(Truth a, Truth b);

// An association's bonus rule as stored; an empty value is std::nullopt.
struct BonusRule {
    std::optional<double> height;
    std::optional<DayMonth> start;  // only the day and month count
    std::optional<DayMonth> end;
};

// The height part and the date part of the bonus test of a summit whose
// bonus the list does not give:
//   alt >= height  and  the day falls in the period (InBonusPeriod: both
//   ends included, running over the new year when the end comes first)
// A missing height or altitude makes the height part Unknown; a missing
// start or end means no period, and the date part Unknown.
Truth SeasonalBonusTest(std::optional<double> alt, const BonusRule &rule, int day, int month);

// The bonus applies when the option is on and the test is True (Unknown
// means no bonus).
bool SeasonalBonusApplies(bool bonusOn, std::optional<double> alt, const BonusRule &rule,
                          const QDate &activation);

// The points a summit gains when the seasonal bonus applies and the list
// does not give the summit's own.
inline constexpr double kSeasonalBonusPoints = 3;

// ---------------------------------------------------------------------------
// The filter and the summit scan

// Which summits a list keeps, and whether the seasonal bonus counts.
struct SummitFilter {
    QDate activationDate;       // its year for the activated test, day/month for the bonus
    bool includeOutOfBounds = true;
    bool includeActivated = false;
    bool bonusOn = true;
    // Only summits the user has never activated: no ACTIVATIONS row at all.
    bool neverActivated = false;
    // Only summits nobody has activated yet: the list's activation count
    // (SUMMITS.ACTIVATIONS) is 0, and the user has no activation of it.
    bool unactivated = false;
    // The file read through a memory map, which spares a system call a page
    // for the windows' lists, made again and again; a list made once
    // (velkdb rank) reads without one, so that its memory grows with the
    // list alone and not with the file.
    bool mapFile = true;
};

// The cell texts of one list row as UTF-8, valid only while the row is
// being handed on (they point into the statement's row and small buffers).
using Utf8Row = std::array<std::string_view, 6>;

// One summit row that passed the out-of-bounds and activated filters and can
// be measured. The texts are UTF-8 and valid during the visit only.
struct SummitRecord {
    int row = 0;  // its place among the statement's rows, from 0
    std::string_view reference;
    std::string_view name;      // empty for a missing name
    std::string_view location;  // as stored; empty when missing
    // Where the summit is: on the grid when its LOCATION is 8 characters,
    // with a WGS84 position when its row holds LATITUDE and LONGITUDE (in
    // range). At least one of the two.
    Place place;
    double points = 0;
    std::optional<double> alt;
    // The seasonal bonus the summit earns on the activation date: the list's
    // bonus points when it gives them and the date falls in the period of the
    // summit's association; otherwise kSeasonalBonusPoints when the test
    // SeasonalBonusApplies passes; 0 without a bonus.
    double bonusPoints = 0;
    // Activated already in the activation date's year (and "include
    // activated" off): listed for its bonus alone, which it can still earn
    // once in this run of the bonus period.
    bool bonusOnly = false;

    // The points listed for the summit.
    double earned() const { return bonusOnly ? bonusPoints : points + bonusPoints; }
};

struct ScanSummary {
    bool statementHadRows = false;
    int records = 0;       // rows of the summit statement
    // Left out: no reference, no points, or neither an 8-character grid
    // reference nor a position.
    int notMeasured = 0;
};

// Runs the summit statement once (SUMMITS joined with ASSOCIATIONS) and
// visits, in the order the database returns them, the rows that pass the
// filter. A summit whose VALID_FROM lies after the activation date does
// not count yet and is left out.
//
// The bonus of a summit whose list gives bonus points (BONUS_POINTS not
// null) is exactly those points when the activation date falls in its
// association's period, and none outside it or without a period; the
// height plays no part. With activated summits left out, such a summit
// earns no bonus when the user activated it already in the same run of the
// period, and one activated in the activation date's year is listed with
// its bonus alone (bonusOnly) when it can still earn it. Rows the filter excludes are skipped silently; rows that would be
// listed but cannot be measured (reference or points missing; neither a
// location of exactly 8 characters nor a latitude and longitude) are skipped
// and counted. The positions are read when SUMMITS has the LATITUDE and
// LONGITUDE columns (an older database has neither; checked once per scan),
// unless the last scan of the same connection found every one of them
// empty and nothing has changed in the database since.
// The progress begins with the number of summit records once the statement
// has returned its first row and steps every 16 records; ending it is the
// caller's, once it has shown the rows. Throws DbError when the database
// fails.
ScanSummary ScanSummits(Database &db, const SummitFilter &filter, Progress &progress,
                        const std::function<void(const SummitRecord &)> &visit);

// True when SUMMITS has both LATITUDE and LONGITUDE (letter case ignored).
// Throws DbError when the database fails.
bool SummitsHavePositions(Database &db);

// The main statement of Run Query and the neighbours list, and the same with
// the summit's position (LATITUDE, LONGITUDE) as two more columns, for a
// database that has them.
extern const char *const kSummitStatement;
extern const char *const kSummitStatementWithPositions;

// Column order of both statements.
struct SummitColumn {
    enum : int {
        kReference, kName, kLocation, kPoints, kAlt, kBonusStart, kBonusEnd, kBonusHeight,
        kOutOfBounds, kLatitude, kLongitude,
        kFirstExtra  // the first of the columns only the scan reads
    };
};

} // namespace velk
