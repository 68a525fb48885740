// SPDX-License-Identifier: GPL-3.0-or-later
// A small ranked list whose export is known, and helpers to read the
// written files back.
#pragma once

#include "core/export/listexport.h"

#include <QBuffer>
#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace velk::test {

// Run Query's list in km: texts that need quoting, escaping and more than
// ASCII, an altitude with a fraction, one summit without an altitude and
// one without a position.
inline ListHeader FixtureHeader()
{
    ListHeader header = RunQueryListHeader(false);
    header.title = QStringLiteral("Most points per mile travel");
    return header;
}

inline ListedSummit Summit(const QStringList &cells, std::optional<double> alt,
                           std::optional<LatLon> wgs84, const ListHeader &header = FixtureHeader())
{
    ListedSummit summit = ListedSummitFromCells(header, cells);
    summit.altitudeMetres = alt;
    summit.wgs84 = wgs84;
    return summit;
}

inline std::vector<ListedSummit> FixtureRows()
{
    return {
        Summit({"1", "GW/NW-001", "Yr Wyddfa & \"Snowdon\" <top>", "12.345", "10", "0.8100446"},
               1085, LatLon{53.0684781, -4.0762829}),
        Summit({"2", "G/LD-003", "Helvellyn, Lakes", "100.000", "1", "0.0100000"}, 950.5,
               LatLon{54.527, -3.017}),
        Summit({"3", "EA/CT-101", QStringLiteral("Puig d'\u00C0lia \u0175 \u03A9\u03BC\u03AD\u03B3\u03B1"),
                "250.500", "4", "0.0159681"},
               std::nullopt, LatLon{41.6, 2.0}),
        Summit({"4", "GW/SW-099", " Line\nbreak ", "300.000", "2", "0.0066667"}, 500, std::nullopt),
    };
}

// The waypoints the fixture gives in GPX and KML, in order.
struct ExpectedWaypoint {
    QString name;
    double latitude, longitude;
    std::optional<double> elevation;
    QString description;
};

inline std::vector<ExpectedWaypoint> FixtureWaypoints()
{
    return {
        {"GW/NW-001", 53.0684781, -4.0762829, 1085,
         "Yr Wyddfa & \"Snowdon\" <top>, 10 points, 12.345 km"},
        {"G/LD-003", 54.527, -3.017, 950.5, "Helvellyn, Lakes, 1 point, 100.000 km"},
        {"EA/CT-101", 41.6, 2.0, std::nullopt,
         QStringLiteral("Puig d'\u00C0lia \u0175 \u03A9\u03BC\u03AD\u03B3\u03B1, 4 points, 250.500 km")},
    };
}

// The bytes WriteList gives, failing the test when it reports an error.
inline QByteArray Written(ListFormat format, const ListHeader &header,
                          const std::vector<ListedSummit> &rows, ListWriteResult *result = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const ListWriteResult r = WriteList(buffer, format, header, rows);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    if (result)
        *result = r;
    return buffer.data();
}

// Runs a program to its end; its standard error is given back for messages.
struct ProgramRun {
    bool started = false;
    int exitCode = -1;
    QString errors;
};

inline ProgramRun RunProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    run.started = process.waitForStarted() && process.waitForFinished(120000);
    run.exitCode = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace velk::test
