// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/schema.h"

#include "core/store/newerfields.h"

namespace velk::schema {

const std::vector<TableDef> &Tables()
{
    using K = FieldKind;
    // Built on the first call and kept for the program's run, so the pointers FindTable and
    // FindField hand out stay valid. SUMMITS holds only its first fields here; the position, bonus
    // and valid-from fields come from NewerFieldStatements. Only ASSOCIATIONS limits lengths:
    // ASSOCIATION to 4 characters, NAME to 50.
    static const std::vector<TableDef> tables = {
        {"SUMMITS",
         {{"REFERENCE", K::Text, 0},
          {"NAME", K::Text, 0},
          {"ALT", K::Integer, 0},
          {"LOCATION", K::Text, 0},
          {"POINTS", K::Integer, 0},
          {"OUT_OF_BOUNDS", K::Text, 0},
          {"ACTIVATIONS", K::Integer, 0},
          {"ACTIVATED_BY", K::Text, 0},
          {"ACTIVATED_WHEN", K::Text, 0},
          {"ASSOCIATION", K::Text, 0}}},
        {"ASSOCIATIONS",
         {{"ASSOCIATION", K::Text, 4},
          {"NAME", K::Text, 50},
          {"BONUS_START", K::Date, 0},
          {"BONUS_END", K::Date, 0},
          {"BONUS_HEIGHT", K::Integer, 0}}},
        {"REGIONS",
         {{"ASSOCIATION", K::Text, 0},
          {"REGION", K::Text, 0},
          {"NAME", K::Text, 0}}},
        {"ACTIVATIONS",
         {{"REFERENCE", K::Text, 0},
          {"DATE_ACTIVATED", K::Date, 0}}},
    };
    return tables;
}

const TableDef *FindTable(const QString &name)
{
    // A linear search over the four tables; the first name equal regardless of letter case wins.
    for (const TableDef &t : Tables())
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

const FieldDef *FindField(const TableDef &table, const QString &name)
{
    // Same search over one table's fields, in their declared order.
    for (const FieldDef &f : table.fields)
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

// Each constraint is named so that the engine's message ("CHECK constraint
// failed: ALT_must_be_a_whole_number") says what was wrong.
static QString fieldSql(const FieldDef &f)
{
    const QString n = QLatin1String(f.name);
    // Date fields are declared TEXT just like text fields; only the CHECK below tells them apart.
    QString sql = QStringLiteral("  %1 %2").arg(n, f.kind == FieldKind::Integer
                                                       ? QStringLiteral("INTEGER")
                                                       : QStringLiteral("TEXT"));
    switch (f.kind) {
    case FieldKind::Integer:
        sql += QStringLiteral("\n    CONSTRAINT %1_must_be_a_whole_number"
                              " CHECK (%1 IS NULL OR typeof(%1) = 'integer')")
                   .arg(n);
        break;
    case FieldKind::Date:
        // date() alone takes 2005-02-30; going through julianday() rolls it
        // over to 2005-03-02, which then no longer equals the stored text.
        sql += QStringLiteral("\n    CONSTRAINT %1_must_be_a_date_yyyy_mm_dd"
                              " CHECK (%1 IS NULL OR (typeof(%1) = 'text'"
                              " AND date(julianday(%1)) IS %1))")
                   .arg(n);
        break;
    case FieldKind::Text:
        break;
    }
    // For ASSOCIATIONS.NAME this adds the check length(NAME) <= 50; a maxLength of 0 adds nothing.
    if (f.maxLength > 0)
        sql += QStringLiteral("\n    CONSTRAINT %1_at_most_%2_characters"
                              " CHECK (%1 IS NULL OR length(%1) <= %2)")
                   .arg(n, QString::number(f.maxLength));
    return sql;
}

QString CreateTableSql(const TableDef &table)
{
    QStringList fields;
    for (const FieldDef &f : table.fields)
        fields << fieldSql(f);
    // Fields are joined with a comma and a newline, in the order Tables() lists them.
    return QStringLiteral("CREATE TABLE %1 (\n%2\n)")
        .arg(QLatin1String(table.name), fields.join(QStringLiteral(",\n")));
}

QStringList CreateStatements()
{
    QStringList sql;
    for (const TableDef &t : Tables())
        sql << CreateTableSql(t);
    // These indexes use plain CREATE INDEX, so running the list on a database that already has
    // them fails; the newer index uses IF NOT EXISTS.
    sql << QStringLiteral("CREATE INDEX ACTIVATIONS_BY_REFERENCE ON ACTIVATIONS (REFERENCE)")
        << QStringLiteral("CREATE INDEX SUMMITS_BY_ASSOCIATION ON SUMMITS (ASSOCIATION)")
        << QStringLiteral("CREATE INDEX ASSOCIATIONS_BY_ASSOCIATION ON ASSOCIATIONS (ASSOCIATION)")
        << QStringLiteral("CREATE INDEX REGIONS_BY_REGION ON REGIONS (REGION, ASSOCIATION)")
        << QStringLiteral("CREATE INDEX REGIONS_BY_ASSOCIATION ON REGIONS (ASSOCIATION)");
    // The newer statements come last because they ALTER the SUMMITS table created above.
    sql << NewerFieldStatements();
    return sql;
}

} // namespace velk::schema
