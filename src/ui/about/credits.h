// SPDX-License-Identifier: GPL-3.0-or-later
// What the about box lists besides the program itself: the libraries and
// data the program is built on, with the versions it runs with and their
// licences, and the files and folders it keeps its data in.
#pragma once

#include <QList>
#include <QString>

namespace velk {

struct Credit {
    QString name;
    QString version;  // as the running library or the data file says; may be empty
    QString licence;
    QString address;  // the project's web page
};

// Qt, SQLite, PROJ, libcsv, netCDF and the shoreline data, in that order.
QList<Credit> Credits();

// The attribution the map tiles call for, as rich text with links.
QString MapTilesAttribution();

struct DataLocation {
    QString caption;
    QString path;  // absolute, with native separators
};

// The database in use (`databaseFile`, which may be relative to the working
// folder; empty when none), the settings file, and the per-user data and
// cache folders as QStandardPaths gives them.
QList<DataLocation> DataLocations(const QString &databaseFile);

} // namespace velk
