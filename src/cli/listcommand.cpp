/*
 * Runs the `import-list FILE` command: checks that exactly one non-empty argument is given and
 * that it is not an option, opens kDatabaseFileName from the current directory, and imports the
 * list into it through ImportSummitList. A local TerminalProgress receives the import's progress
 * calls and rewrites one terminal line on the error stream each time the share of lines read
 * changes. The database is closed before the result is looked at. A failed import prints its
 * message and returns 1; a completed one lists the left-out lines on the error stream and the
 * summary on standard output. A wrong command line returns 2.
 */
#include "cli/listcommand.h"

#include "core/geo/geo.h"
#include "core/store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace velk {

namespace {

// The share of lines read, on one line of the terminal.
class TerminalProgress : public ListImportProgress {
public:
    TerminalProgress(QTextStream &err, bool show, QString fileName)
        : m_err(err), m_show(show), m_fileName(std::move(fileName))
    {
    }
    void BeginProgress(int maximum) override
    {
        m_maximum = maximum;
        SetProgress(0);
    }
    void SetProgress(int value) override
    {
        if (!m_show || m_maximum <= 0)
            return;
        // qint64 keeps value*100 from overflowing int on long lists; e.g. 1234 of 5000 lines gives
        // 123400/5000 = 24.
        const int percent = int(qint64(value) * 100 / m_maximum);
        if (percent == m_percent)
            return;
        m_percent = percent;
        m_err << QStringLiteral("\rImporting %1: %2 of %3 (%4%)")
                     .arg(m_fileName, FormatThousands(value), CountOf(m_maximum, "line", "lines"))
                     .arg(percent)
              << Qt::flush;
        m_lineOpen = true;
    }
    void EndProgress() override
    {
        if (m_lineOpen)
            m_err << Qt::endl;
        m_lineOpen = false;
    }

private:
    QTextStream &m_err;
    bool m_show;
    QString m_fileName;
    int m_maximum = 0;
    // -1 is never a share, so the SetProgress(0) made by BeginProgress always prints the first
    // line.
    int m_percent = -1;
    bool m_lineOpen = false;
};

} // namespace

int RunImportListCommand(const QStringList &args, QTextStream &out, QTextStream &err,
                         bool showProgress, const ListImportOptions &options)
{
    if (args.size() != 1 || args.first().isEmpty()) {
        err << "velkdb: import-list needs the summit list's file name" << Qt::endl;
        return 2;
    }
    const QString &list = args.first();
    if (list.startsWith(QLatin1Char('-'))) {
        err << "velkdb: import-list: unknown option '" << list << "'" << Qt::endl;
        return 2;
    }
    if (!QFileInfo::exists(kDatabaseFileName)) {
        err << "velkdb: Cannot find '" << kDatabaseFileName << "' in "
            << QDir::toNativeSeparators(QDir::currentPath()) << "; nothing was imported"
            << Qt::endl;
        return 1;
    }
    std::unique_ptr<Database> db;
    try {
        db = Database::OpenDatabase(kDatabaseFileName);
    } catch (const DbError &e) {
        err << "velkdb: " << e.message() << "\nNothing was imported." << Qt::endl;
        return 1;
    }

    TerminalProgress progress(err, showProgress, QFileInfo(list).fileName());
    const ListImportResult result = ImportSummitList(*db, list, progress, options);
    db->Close();
    if (!result.completed) {
        err << "velkdb: " << result.message << Qt::endl;
        return 1;
    }
    for (const QString &line : LeftOutDescriptions(result, list, kMaxLeftOutListed))
        err << line << '\n';
    err.flush();
    out << ListImportSummary(result, list) << Qt::endl;
    return 0;
}

} // namespace velk
