// SPDX-License-Identifier: GPL-3.0-or-later
// Fields and indexes newer than the four tables of the schema. A database
// made before them still opens and works without them (opening checks only
// the schema's tables); `velkdb create` makes them, and the public list's
// import adds them to a database that lacks them.
#pragma once

#include <QString>
#include <QStringList>

namespace velk {

class Database;

// The summit's position on the WGS84 ellipsoid, in decimal degrees
// (latitude -90..90, north positive; longitude -180..180, east positive);
// null when the summit has none.
inline const char *const kLatitudeField = "LATITUDE";
inline const char *const kLongitudeField = "LONGITUDE";

// The seasonal bonus points the public list gives a summit (a whole number,
// 0 for none; null when the list it came from did not say, as with the
// older list), and the first day it counts for the scheme (yyyy-mm-dd; null
// when not known).
inline const char *const kBonusPointsField = "BONUS_POINTS";
inline const char *const kValidFromField = "VALID_FROM";

// The largest size in degrees of a value of `field` of `table` when it is
// one of the position fields (90 for SUMMITS.LATITUDE, 180 for
// SUMMITS.LONGITUDE; names without regard to case), 0 for any other field.
double PositionFieldLimit(const QString &table, const QString &field);

// The statements that add the newer fields and indexes to a database made
// with the schema's CREATE TABLE statements.
QStringList NewerFieldStatements();

// Whether `table` of the open database has a field `field` (letter case ignored).
bool HasField(Database &db, const char *table, const char *field);

// The index on SUMMITS(REFERENCE). A bulk insert of summits in their file's
// order (the older import) takes it away first and makes it again at the
// end: kept up to date row by row it costs that import more than half its
// time again, made at once from the finished table it costs a sort. A run
// killed in between leaves the database whole but without the index, which
// the next import of either kind makes again; everything works without it,
// only looking a summit up by its reference is slower.
bool HasReferenceIndex(Database &db);
void DropReferenceIndex(Database &db);
// Makes the index when it is missing.
void MakeReferenceIndex(Database &db);

// Adds whichever newer fields and indexes the open database lacks; gives
// the number of statements run. Runs inside the caller's transaction, if
// any, so that a later failure takes the additions back too.
int AddNewerFields(Database &db);

} // namespace velk
