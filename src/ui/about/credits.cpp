// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about/credits.h"

#include "core/lists/settings.h"
#include "ui/map/coastline.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include <csv.h>
#include <netcdf.h>
#include <proj.h>
#include <sqlite3.h>

namespace velk {

namespace {

// netCDF reports "4.9.0 of Dec 10 2022 ..."; the first word is the version.
QString NetcdfVersion()
{
    return QString::fromLatin1(nc_inq_libvers()).section(QLatin1Char(' '), 0, 0);
}

// The GSHHG release named in the coarsest shoreline file (Debian's
// gmt-gshhg-low); empty when the file cannot be read.
QString ShorelineVersion()
{
    // netCDF's C calls take a file name in the local 8-bit encoding, so the Qt path is converted
    // with encodeName before opening.
    const QByteArray file = QFile::encodeName(Coastline::DefaultFolder()
                                              + QStringLiteral("/binned_GSHHS_l.nc"));
    int id = 0;
    // When the file cannot be opened, no id is valid, so the function returns empty without
    // calling nc_close.
    if (nc_open(file.constData(), NC_NOWRITE, &id) != NC_NOERR)
        return QString();
    QString version;
    nc_type type = NC_NAT;
    size_t length = 0;
    // Only a text attribute shorter than 64 bytes is read; a missing attribute, another type or a
    // longer text leaves the version empty.
    if (nc_inq_att(id, NC_GLOBAL, "version", &type, &length) == NC_NOERR && type == NC_CHAR
        && length < 64) {
        QByteArray text(static_cast<int>(length), '\0');
        // nc_get_att_text fills exactly `length` bytes and adds no terminator, so qstrnlen stops
        // at the first NUL inside the buffer, or at its end, and trimmed drops surrounding spaces.
        if (nc_get_att_text(id, NC_GLOBAL, "version", text.data()) == NC_NOERR)
            version = QString::fromLatin1(text.constData(), qstrnlen(text.constData(), text.size()))
                          .trimmed();
    }
    // Reached on every path after a successful open, whether or not the attribute was read.
    nc_close(id);
    return version;
}

} // namespace

QList<Credit> Credits()
{
    // libcsv has no call that reports its version: the header's is the one
    // built against (its soname keeps the major version).
    const QString csvVersion =
        QStringLiteral("%1.%2.%3").arg(QString::number(CSV_MAJOR), QString::number(CSV_MINOR),
                                       QString::number(CSV_RELEASE));
    // The credits page adds one grid row per entry in this order. ShorelineVersion opens the
    // shoreline file again on each call.
    return {
        {QStringLiteral("Qt"), QString::fromLatin1(qVersion()),
         QStringLiteral("GNU LGPL version 3"), QStringLiteral("https://www.qt.io/")},
        {QStringLiteral("SQLite"), QString::fromLatin1(sqlite3_libversion()),
         QStringLiteral("Public domain"), QStringLiteral("https://www.sqlite.org/")},
        {QStringLiteral("PROJ"), QString::fromLatin1(proj_info().version),
         QStringLiteral("MIT licence"), QStringLiteral("https://proj.org/")},
        {QStringLiteral("libcsv"), csvVersion, QStringLiteral("GNU LGPL version 2.1 or later"),
         QStringLiteral("https://sourceforge.net/projects/libcsv/")},
        {QStringLiteral("netCDF"), NetcdfVersion(), QStringLiteral("BSD 3-clause licence"),
         QStringLiteral("https://www.unidata.ucar.edu/software/netcdf/")},
        {QStringLiteral("GSHHG shorelines"), ShorelineVersion(),
         QStringLiteral("GNU LGPL version 3 or later"),
         QStringLiteral("https://www.soest.hawaii.edu/pwessel/gshhg/")},
    };
}

QString MapTilesAttribution()
{
    return QStringLiteral(
        "Map tiles, where the map shows them: © <a href=\"https://www.openstreetmap.org/copyright\">"
        "OpenStreetMap contributors</a>; the map data is available under the "
        "<a href=\"https://opendatacommons.org/licenses/odbl/\">Open Database Licence (ODbL)</a>.");
}

QList<DataLocation> DataLocations(const QString &databaseFile)
{
    const auto shown = [](const QString &path) {
        // A relative path is resolved against the current working folder, so "plans.db" run from
        // /work shows as /work/plans.db; on Windows the slashes become backslashes.
        return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    };
    // An empty database name is shown as "(none)" and is not passed through `shown`, so it is
    // never resolved to the working folder.
    return {
        {QStringLiteral("Database in use"),
         databaseFile.isEmpty() ? QStringLiteral("(none)") : shown(databaseFile)},
        {QStringLiteral("Settings file"), shown(Settings::FilePath())},
        {QStringLiteral("Data folder"),
         shown(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))},
        {QStringLiteral("Cache folder"),
         shown(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))},
    };
}

} // namespace velk
