// SPDX-License-Identifier: GPL-3.0-or-later
// Lines of the public summit list's format, made in the tests (never a real
// list), and a database as an older version of the program made it.
#pragma once

#include "core/store/schema.h"
#include "support/fixture_db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace velk::test {

inline const QByteArray kListHeader =
    "SummitCode,AssociationName,RegionName,SummitName,AltM,AltFt,GridRef1,GridRef2,Longitude,"
    "Latitude,Points,BonusPoints,ValidFrom,ValidTo,ActivationCount,ActivationDate,"
    "ActivationCall\r\n";

// One summit line; `tail` holds the last seven fields (Points to ActivationCall).
inline QByteArray ListLine(const QByteArray &code, const QByteArray &name,
                           const QByteArray &grid = "NY 215072,",
                           const QByteArray &lonLat = "-3.21108,54.45404",
                           const QByteArray &tail = "10,3,01/04/2004,31/12/2099,0,,")
{
    const QByteArray association = code.left(code.indexOf('/'));
    return code + ",Invented " + association + ",Region " + association + "," + name + ",978,3209,"
           + grid + "," + lonLat + "," + tail + "\r\n";
}

// `n` lines in force: XG/LD-001 .. in the Great Britain grid.
inline QByteArray ListLines(int n, const QByteArray &prefix = "XG/LD-")
{
    QByteArray text;
    for (int i = 1; i <= n; ++i)
        text += ListLine(prefix + QByteArray::number(i).rightJustified(3, '0'),
                         "Sample Pike " + QByteArray::number(i));
    return text;
}

// A database with the four tables alone, as made before the summits had
// positions: no LATITUDE, LONGITUDE or reference index.
inline void MakeOlderDatabase(const QString &fileName, const QStringList &statements = {})
{
    QStringList sql;
    for (const schema::TableDef &table : schema::Tables())
        sql << schema::CreateTableSql(table);
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(fileName).constData(), &db);
    for (const QString &statement : sql + statements)
        sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Everything a database holds, as text: its schema and every row of every
// table in rowid order.
inline QStringList DumpDatabase(const QString &fileName)
{
    auto db = Database::OpenDatabase(fileName);
    QStringList out;
    for (const QVariantList &row :
         Query(*db, QStringLiteral("SELECT type, name, sql FROM sqlite_schema ORDER BY name")).rows)
        out << row.at(0).toString() + QLatin1Char(' ') + row.at(1).toString() + QLatin1Char(' ')
                   + row.at(2).toString();
    for (const schema::TableDef &table : schema::Tables()) {
        const QueryRows rows =
            Query(*db, QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(QLatin1String(table.name)));
        for (const QVariantList &row : rows.rows) {
            QStringList fields;
            for (const QVariant &v : row)
                fields << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
            out << QLatin1String(table.name) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
        }
    }
    return out;
}

} // namespace velk::test
