// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/tablerows.h"

#include "core/store/database.h"
#include "core/store/statement.h"
#include "core/store/transaction.h"

#include <QRegularExpression>

#include <optional>
#include <unordered_map>

namespace velk {

namespace {

// A table or column name as SQL text: in double quotes, a quote inside
// doubled. Only names the database or a statement gave are written so.
QString QuotedName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString QuotedNames(const QStringList &names, const QString &after = QString())
{
    QStringList quoted;
    for (const QString &n : names)
        quoted << QuotedName(n) + after;
    return quoted.join(QStringLiteral(", "));
}

// [NAME], "NAME", `NAME` or NAME -> NAME
QString UnquotedName(const QString &ident)
{
    if (ident.size() >= 2) {
        const QChar first = ident.front();
        const QChar last = ident.back();
        if (first == QLatin1Char('[') && last == QLatin1Char(']'))
            return ident.mid(1, ident.size() - 2);
        if ((first == QLatin1Char('"') && last == QLatin1Char('"'))
            || (first == QLatin1Char('`') && last == QLatin1Char('`'))) {
            QString inner = ident.mid(1, ident.size() - 2);
            inner.replace(QString(2, first), QString(first));
            return inner;
        }
    }
    return ident;
}

// A statement that reads from exactly one table, in a form where the row's
// rowid can be asked for next to the selected fields:
//   select <fields> from <table> [alias] [where ...] [order by ...] [limit ...]
// Named groups: fields, source (the table with its alias), table, rest.
const QRegularExpression &OneTableSelect()
{
    static const QRegularExpression re(
        QStringLiteral(
            R"(^\s*select\s+(?!distinct\b|all\b)(?<fields>.+?)\s+from\s+)"
            R"((?<source>(?<table>\[[^\]]+\]|"(?:[^"]|"")+"|`[^`]+`|[A-Za-z_][A-Za-z0-9_$]*))"
            R"((?:\s+(?:as\s+)?(?!(?:where|order|limit|group|join|inner|left|right|full|cross|natural|union|intersect|except|window|having|on|using)\b)[A-Za-z_][A-Za-z0-9_]*)?))"
            R"(\s*(?<rest>(?:where|order\s+by|limit)\b.*?)?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption
            | QRegularExpression::DotMatchesEverythingOption);
    return re;
}

struct Layout {
    QString name;  // as the database spells it; empty: no such table
    std::vector<TableColumn> columns;
};

// The layout of a table, looked up without regard to case.
Layout TableLayout(Database &db, const QString &name)
{
    Layout layout;
    Statement find(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name = ?"
                       " COLLATE NOCASE");
    find.bind(1, name);
    if (!find.step())
        return layout;
    layout.name = find.value(0).toString();
    const schema::TableDef *known = schema::FindTable(layout.name);
    Statement info(db, "SELECT name, type FROM pragma_table_info(?)");
    info.bind(1, layout.name);
    while (info.step()) {
        const QString column = info.value(0).toString();
        const schema::FieldDef *def = known ? schema::FindField(*known, column) : nullptr;
        schema::FieldKind kind = schema::FieldKind::Text;
        if (def)
            kind = def->kind;
        else if (info.value(1).toString().contains(QLatin1String("INT"), Qt::CaseInsensitive))
            kind = schema::FieldKind::Integer;
        layout.columns.push_back({column, kind});
    }
    return layout;
}

int ColumnIndex(const std::vector<TableColumn> &columns, const QString &name)
{
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name == name)
            return int(i);
    return -1;
}

// The statement with the rowid asked for first, when the rows come from one
// table; `rows` then learns the table and its columns. `match` is set to the
// statement's parts then.
std::optional<Statement> WithRowid(Database &db, const QString &select, TableRows &rows,
                                   QRegularExpressionMatch *match = nullptr)
{
    const QRegularExpressionMatch m = OneTableSelect().match(select);
    static const QRegularExpression notPlain(
        QStringLiteral(R"(\b(union|intersect|except|group\s+by|having|window)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const QString fields = m.captured(u"fields");
    if (!m.hasMatch() || fields.contains(QLatin1Char('(')) || fields.contains(QLatin1Char('\''))
        || notPlain.match(m.captured(u"rest")).hasMatch())
        return std::nullopt;
    Layout layout = TableLayout(db, UnquotedName(m.captured(u"table")));
    if (layout.name.isEmpty())
        return std::nullopt;
    const qsizetype fieldsStart = m.capturedStart(u"fields");
    const QString withRowid =
        select.left(fieldsStart) + QStringLiteral("rowid, ") + select.mid(fieldsStart);
    std::optional<Statement> st;
    try {
        st.emplace(db, withRowid);
    } catch (const DbError &) {
        return std::nullopt;  // the plain statement tells what is wrong
    }
    // Every field that comes from a table must come from this one.
    sqlite3_stmt *stmt = st->handle();
    for (int i = 1; i < st->columnCount(); ++i) {
        const char *from = sqlite3_column_table_name(stmt, i);
        if (from && layout.name.compare(QString::fromUtf8(from), Qt::CaseInsensitive) != 0)
            return std::nullopt;
    }
    for (int i = 1; i < st->columnCount(); ++i) {
        const char *origin = sqlite3_column_origin_name(stmt, i);
        rows.fieldColumn.push_back(origin ? ColumnIndex(layout.columns, QString::fromUtf8(origin))
                                          : -1);
    }
    rows.table = layout.name;
    rows.columns = std::move(layout.columns);
    if (match)
        *match = m;
    return st;
}

} // namespace

TableRows ReadTableRows(Database &db, const QString &select, const QVariantList &params)
{
    TableRows rows;
    std::optional<Statement> st = WithRowid(db, select, rows);
    if (!st)
        st.emplace(db, select);
    st->bindAll(params);
    const int first = rows.table.isEmpty() ? 0 : 1;
    const int count = st->columnCount();
    for (int i = first; i < count; ++i)
        rows.fields << st->columnName(i);
    while (st->step()) {
        QVector<QVariant> row;
        row.reserve(count - first);
        for (int i = first; i < count; ++i)
            row.push_back(st->value(i));
        if (first)
            rows.rowids.push_back(st->int64(0));
        rows.rows.push_back(std::move(row));
    }
    return rows;
}

qint64 InsertRow(Database &db, const QString &table, const QStringList &columns,
                 const QVariantList &values)
{
    if (columns.isEmpty()) {
        db.Execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuotedName(table)));
    } else {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        db.Execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(QuotedName(table), QuotedNames(columns), marks.join(QStringLiteral(", "))),
                   values);
    }
    return sqlite3_last_insert_rowid(db.handle());
}

int UpdateRow(Database &db, const QString &table, qint64 rowid, const QStringList &columns,
              const QVariantList &values)
{
    return db.Execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                          .arg(QuotedName(table), QuotedNames(columns, QStringLiteral(" = ?"))),
                      QVariantList(values) << rowid);
}

void DeleteRow(Database &db, const QString &table, qint64 rowid)
{
    db.Execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(QuotedName(table)), {rowid});
}

void DeleteRows(Database &db, const QString &table, const std::vector<qint64> &rowids)
{
    RunInTransaction(db, [&] {
        for (qint64 rowid : rowids)
            DeleteRow(db, table, rowid);
    });
}

std::optional<QVector<QVariant>> ReadRow(Database &db, const QString &table, qint64 rowid,
                                         const QStringList &columns)
{
    Statement st(db, QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                         .arg(QuotedNames(columns), QuotedName(table)));
    st.bind(1, rowid);
    if (!st.step())
        return std::nullopt;
    QVector<QVariant> values;
    for (int i = 0; i < columns.size(); ++i)
        values.push_back(st.value(i));
    return values;
}

std::optional<TableRowIds> ReadTableRowIds(Database &db, const QString &select,
                                           const QVariantList &params)
{
    TableRows layout;
    QRegularExpressionMatch m;
    std::optional<Statement> st = WithRowid(db, select, layout, &m);
    if (!st)
        return std::nullopt;
    st->bindAll(params);
    TableRowIds ids;
    ids.table = layout.table;
    for (int i = 1; i < st->columnCount(); ++i)
        ids.fields << st->columnName(i);
    // The rows' values are left to ReadRowsByRowid: only each row's rowid is
    // kept here, eight bytes a row. A whole table (no where, order or
    // limit) is read through its rowids alone, in the table's own order as
    // the full statement reads it, so that the engine does not take every
    // field of every row apart: the summits form opens on a list of
    // hundreds of thousands.
    if (m.captured(u"rest").isEmpty()) {
        try {
            st.emplace(db, QStringLiteral("SELECT rowid FROM %1 NOT INDEXED")
                               .arg(QuotedName(layout.table)));
        } catch (const DbError &) {
            // The full statement serves.
        }
    }
    while (st->step())
        ids.rowids.push_back(st->int64(0));
    ids.byRowid = select.left(m.capturedStart(u"fields")) + QStringLiteral("rowid, ")
                  + select.mid(m.capturedStart(u"fields"),
                               m.capturedEnd(u"source") - m.capturedStart(u"fields"))
                  + QStringLiteral(" WHERE rowid IN (");
    return ids;
}

std::vector<std::optional<QVector<QVariant>>> ReadRowsByRowid(Database &db,
                                                              const TableRowIds &set,
                                                              const std::vector<qint64> &rowids)
{
    std::vector<std::optional<QVector<QVariant>>> out(rowids.size());
    if (rowids.empty())
        return out;
    QString sql = set.byRowid;
    sql.reserve(sql.size() + 2 * qsizetype(rowids.size()) + 1);
    for (size_t i = 0; i < rowids.size(); ++i)
        sql += i ? QStringLiteral(",?") : QStringLiteral("?");
    sql += QLatin1Char(')');
    Statement st(db, sql);
    std::unordered_map<qint64, size_t> slot;
    slot.reserve(rowids.size());
    for (size_t i = 0; i < rowids.size(); ++i) {
        st.bind(int(i) + 1, rowids[i]);
        slot.emplace(rowids[i], i);
    }
    const int count = st.columnCount();
    while (st.step()) {
        const auto at = slot.find(st.int64(0));
        if (at == slot.end())
            continue;
        QVector<QVariant> values;
        values.reserve(count - 1);
        for (int i = 1; i < count; ++i)
            values.push_back(st.value(i));
        out[at->second] = std::move(values);
    }
    return out;
}

} // namespace velk
