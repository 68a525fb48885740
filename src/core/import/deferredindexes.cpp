// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/import/deferredindexes.h"

#include "core/store/database.h"
#include "core/store/statement.h"

namespace velk {

namespace {

// An identifier for SQL text (a name cannot be a bound parameter).
QString QuotedIdentifier(const QString &name)
{
    // Doubles each double quote before wrapping, so a"b becomes "a""b".
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

DeferredIndexes::DeferredIndexes(Database &db, const char *table) : m_db(db)
{
    {
        // Indexes the engine makes for a constraint have NULL sql and are skipped. Ordering by
        // rowid keeps the order of creation, and NOCASE finds the table whatever case `table`
        // uses.
        Statement st(m_db, "SELECT name, sql FROM sqlite_master WHERE type = 'index'"
                           " AND tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL ORDER BY rowid");
        st.bind(1, table);
        while (st.step()) {
            const auto text = [&](int column) {
                const std::string_view utf8 = st.text(column).value_or(std::string_view());
                return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
            };
            m_dropped.push_back({text(0), text(1)});
        }
    }
    // The inner block has closed the reading statement by now, so no read of sqlite_master is open
    // while the schema changes.
    for (const Index &index : m_dropped)
        m_db.Execute(QStringLiteral("DROP INDEX %1").arg(QuotedIdentifier(index.name)));
}

void DeferredIndexes::restore()
{
    for (const Index &index : m_dropped)
        m_db.Execute(index.createSql);
    // Clearing makes a second restore do nothing.
    m_dropped.clear();
}

} // namespace velk
