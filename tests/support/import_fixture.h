// SPDX-License-Identifier: GPL-3.0-or-later
// Shared pieces of the import tests: a working directory with velk.mdb and
// VELKDATA.TXT, and reading back what the import stored.
#pragma once

#include "core/store/database.h"
#include "support/fixture_db.h"
#include "support/temp_workdir.h"

#include <QFile>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

namespace velk::test {

inline const QByteArray kHeader =
    "ref,Name,alt_m,mapref,points,activations,activated_by,last_activated\n";

inline void WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
    f.write(bytes);
}

// n data lines of one association and region: GW/NW-01 .. GW/NW-nn.
inline QByteArray SummitLines(int n, const QByteArray &prefix = "GW/NW-")
{
    QByteArray text;
    for (int i = 1; i <= n; ++i)
        text += prefix + QByteArray::number(i).rightJustified(2, '0') + ",Hill "
                + QByteArray::number(i) + ",500,SH607544,4,0,,\n";
    return text;
}

// The rows of a query, each row's fields joined by "|", null shown as "<null>".
inline QStringList Rows(const QString &sql)
{
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    QStringList rows;
    for (const QVariantList &row : Query(*db, sql).rows) {
        QStringList fields;
        for (const QVariant &v : row)
            fields << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rows << fields.join(QLatin1Char('|'));
    }
    return rows;
}

inline int SummitCount()
{
    return Rows(QStringLiteral("SELECT REFERENCE FROM SUMMITS")).size();
}

} // namespace velk::test
