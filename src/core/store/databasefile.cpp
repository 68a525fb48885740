// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/store/databasefile.h"

#include "core/store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace velk {

namespace {

// The data folder's name under the desktop's data location: the planner's
// application name (it has no organisation, so no second folder level).
constexpr char kDataFolder[] = "VELK_Planner";

} // namespace

QString UserDatabaseFile()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(data).filePath(QLatin1String(kDataFolder) + QLatin1Char('/') + kDatabaseFileName);
}

DatabaseChoice ChooseDatabaseFile(const QString &givenFile)
{
    if (!givenFile.isEmpty())
        return {givenFile, false};
    const QFileInfo here(kDatabaseFileName);
    if (here.exists() || here.isSymLink())
        return {kDatabaseFileName, false};
    return {UserDatabaseFile(), true};
}

} // namespace velk
