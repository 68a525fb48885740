// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/newerfields.h"

#include "core/store/database.h"
#include "core/store/statement.h"

namespace velk {

namespace {

// A position outside its range, or one stored as text, is refused by the
// database itself, as the whole-number fields are.
QString positionFieldSql(const char *field, int limit)
{
    const QString n = QLatin1String(field);
    return QStringLiteral("ALTER TABLE SUMMITS ADD COLUMN %1 REAL"
                          " CONSTRAINT %1_must_be_degrees_from_minus_%2_to_%2"
                          " CHECK (%1 IS NULL OR (typeof(%1) = 'real' AND %1 BETWEEN -%2 AND %2))")
        .arg(n, QString::number(limit));
}

QString bonusPointsSql()
{
    const QString n = QLatin1String(kBonusPointsField);
    return QStringLiteral("ALTER TABLE SUMMITS ADD COLUMN %1 INTEGER"
                          " CONSTRAINT %1_must_be_a_whole_number"
                          " CHECK (%1 IS NULL OR typeof(%1) = 'integer')")
        .arg(n);
}

// The day is only compared as text with other stored dates, so the check
// is of the form alone: the full date check of the older date fields
// (through julianday) would cost the list's import a tenth of its time.
QString validFromSql()
{
    const QString n = QLatin1String(kValidFromField);
    return QStringLiteral("ALTER TABLE SUMMITS ADD COLUMN %1 TEXT"
                          " CONSTRAINT %1_must_be_a_date_yyyy_mm_dd"
                          " CHECK (%1 IS NULL OR (typeof(%1) = 'text'"
                          " AND %1 GLOB '[0-9][0-9][0-9][0-9]-[01][0-9]-[0-3][0-9]'))")
        .arg(n);
}

// The refresh of the public list finds summits by reference once per line;
// the neighbours look one up by its exact reference.
const char *const kReferenceIndex =
    "CREATE INDEX IF NOT EXISTS SUMMITS_BY_REFERENCE ON SUMMITS (REFERENCE)";

} // namespace

double PositionFieldLimit(const QString &table, const QString &field)
{
    if (table.compare(QLatin1String("SUMMITS"), Qt::CaseInsensitive) != 0)
        return 0;
    if (field.compare(QLatin1String(kLatitudeField), Qt::CaseInsensitive) == 0)
        return 90;
    if (field.compare(QLatin1String(kLongitudeField), Qt::CaseInsensitive) == 0)
        return 180;
    return 0;
}

QStringList NewerFieldStatements()
{
    return {positionFieldSql(kLatitudeField, 90), positionFieldSql(kLongitudeField, 180),
            bonusPointsSql(), validFromSql(), QLatin1String(kReferenceIndex)};
}

bool HasField(Database &db, const char *table, const char *field)
{
    Statement st(db, "SELECT 1 FROM pragma_table_info(?) WHERE name = ? COLLATE NOCASE");
    st.bind(1, table);
    st.bind(2, field);
    return st.step();
}

int AddNewerFields(Database &db)
{
    int run = 0;
    if (!HasField(db, "SUMMITS", kLatitudeField)) {
        db.Execute(positionFieldSql(kLatitudeField, 90));
        ++run;
    }
    if (!HasField(db, "SUMMITS", kLongitudeField)) {
        db.Execute(positionFieldSql(kLongitudeField, 180));
        ++run;
    }
    if (!HasField(db, "SUMMITS", kBonusPointsField)) {
        db.Execute(bonusPointsSql());
        ++run;
    }
    if (!HasField(db, "SUMMITS", kValidFromField)) {
        db.Execute(validFromSql());
        ++run;
    }
    if (!HasReferenceIndex(db)) {
        MakeReferenceIndex(db);
        ++run;
    }
    return run;
}

bool HasReferenceIndex(Database &db)
{
    Statement index(db, "SELECT 1 FROM sqlite_schema WHERE type = 'index'"
                        " AND name = 'SUMMITS_BY_REFERENCE' COLLATE NOCASE");
    return index.step();
}

void DropReferenceIndex(Database &db)
{
    db.Execute(QStringLiteral("DROP INDEX IF EXISTS SUMMITS_BY_REFERENCE"));
}

void MakeReferenceIndex(Database &db)
{
    db.Execute(QLatin1String(kReferenceIndex));
}

} // namespace velk
