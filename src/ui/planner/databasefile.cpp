// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/planner/databasefile.h"

#include "core/store/database.h"
#include "core/text/quoting.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace velk {

QString WindowTitleFor(const QString &databaseFile)
{
    QString path = QFileInfo(databaseFile).absoluteFilePath();
    const QString home = QDir::homePath();
    if (home != QLatin1String("/") && path.startsWith(home + QLatin1Char('/')))
        path = QLatin1Char('~') + path.mid(home.size());
    return QStringLiteral("VELK Planner - ") + QDir::toNativeSeparators(path);
}

namespace {

// Makes `folder` and the folders above it that are missing. Gives the
// topmost folder it made (empty when all were there), so that a failure
// after it can take them away again; throws a DbError when one cannot be
// made.
QString MakeFolders(const QString &folder)
{
    QString topmostMissing;
    for (QString f = QDir::cleanPath(folder); !QFileInfo::exists(f);
         f = QFileInfo(f).absolutePath()) {
        topmostMissing = f;
        if (QFileInfo(f).absolutePath() == f)
            break;
    }
    if (!topmostMissing.isEmpty() && !QDir().mkpath(folder))
        throw DbError(QStringLiteral("Cannot make the folder %1")
                          .arg(QuotedPath(QDir::toNativeSeparators(folder))),
                      DbError::Kind::CannotWrite);
    return topmostMissing;
}

// Removes the empty folders from `folder` up to and including `topmost`.
void RemoveMadeFolders(const QString &folder, const QString &topmost)
{
    if (topmost.isEmpty())
        return;
    for (QString f = QDir::cleanPath(folder);; f = QFileInfo(f).absolutePath()) {
        if (!QDir().rmdir(f) || f == topmost)
            break;
    }
}

} // namespace

bool CreateNewDatabase(const QString &file, QString *error)
{
    const QString folder = QFileInfo(file).absolutePath();
    QString madeFrom;
    try {
        madeFrom = MakeFolders(folder);
        Database::CreateDatabase(file);
    } catch (const DbError &e) {
        RemoveMadeFolders(folder, madeFrom);
        if (error)
            *error = e.message();
        return false;
    }
    return true;
}

bool StartSummitListImport(QWidget *window)
{
    auto *import = window->findChild<QAction *>(kImportSummitListAction);
    if (!import || !import->isEnabled())
        return false;
    import->trigger();
    return true;
}

} // namespace velk
