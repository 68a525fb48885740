// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh "velk.mdb" in a temporary working folder holding Wales: one
// association, three summits and two activations, and a connection to it.
#pragma once

#include "core/store/database.h"
#include "support/fixture_db.h"
#include "support/temp_workdir.h"

#include <gtest/gtest.h>

#include <memory>

namespace velk::test {

class WalesDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MakeDatabase(
            QStringLiteral("velk.mdb"),
            {QStringLiteral("INSERT INTO ASSOCIATIONS VALUES ('GW', 'Wales', '2000-12-01', '2000-02-28', 600)"),
             QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION)"
                            " VALUES ('GW/NW-001', 'Yr Wyddfa', 1085, 'SH609543', 10, 'GW')"),
             QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION)"
                            " VALUES ('GW/NW-002', 'Carnedd Llewelyn', 1064, 'SH683644', 10, 'GW')"),
             QStringLiteral("INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, ASSOCIATION)"
                            " VALUES ('GW/SW-001', 'Pen y Fan', 886, 'SO012215', 8, 'GW')"),
             QStringLiteral("INSERT INTO ACTIVATIONS VALUES ('GW/NW-001', '2004-03-05')"),
             QStringLiteral("INSERT INTO ACTIVATIONS VALUES ('GW/NW-002', '2003-07-01')")});
        db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    }

    // The number of rows a query gives.
    int count(const QString &sql, const QVariantList &params = {})
    {
        return int(Query(*db, sql, params).rows.size());
    }

    TempWorkDir dir;
    std::unique_ptr<Database> db;
};

} // namespace velk::test
