/*
 * Runs the same import from a terminal. RunImportCommand accepts only a --names option and needs
 * velk.mdb in the current directory. It loads the optional names file, opens the database and runs
 * RunImport with a TerminalInteraction, then turns the outcome into an exit status: 0 when
 * completed, 1 on any failure, 2 for bad arguments. TerminalInteraction takes names from the
 * loaded ImportNames first and prompts through readAnswer only for missing ones. Progress is one
 * stderr line redrawn with "\r", and endProgressLine closes it before any other output.
 */
#include "import/importcommand.h"

#include "import/importer.h"
#include "import/textsource.h"
#include "store/database.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <iostream>
#include <string>

#include <unistd.h>

namespace velk {

namespace {

// A relative name, so it is looked up in the current working directory.
const QString kDatabaseFile = QStringLiteral("velk.mdb");

class TerminalInteraction : public ImportInteraction {
public:
    TerminalInteraction(ImportCommandIo &io, const ImportNames &names, const QString &namesFile)
        : m_io(io), m_names(names), m_namesFile(namesFile)
    {
    }

    QString AskAssociationName(const QString &code) override
    {
        // A name from the names file is used without asking.
        const auto known = m_names.associations.constFind(code);
        if (known != m_names.associations.constEnd())
            return known.value();
        return ask(QStringLiteral("association %1").arg(code), code,
                   QStringLiteral("Name of the new association %1: ").arg(code));
    }

    QString AskRegionName(const QString &associationCode, const QString &associationName,
                          const QString &regionCode) override
    {
        // Region keys have the form "ASSOCIATION/REGION", the same form the names file uses for
        // regions.
        const QString key = associationCode + QLatin1Char('/') + regionCode;
        const auto known = m_names.regions.constFind(key);
        if (known != m_names.regions.constEnd())
            return known.value();
        return ask(QStringLiteral("region %1").arg(key), key,
                   QStringLiteral("Name of the new region %1 (association %2, %3): ")
                       .arg(regionCode, associationCode, associationName));
    }

    // True exactly when the name is not in the names file, so answering it would need the
    // terminal.
    bool WaitsForUser(const QString &associationCode, const QString &regionCode,
                      bool forRegion) const override
    {
        if (forRegion)
            return !m_names.regions.contains(associationCode + QLatin1Char('/') + regionCode);
        return !m_names.associations.contains(associationCode);
    }

    void BeginProgress(int maximum) override
    {
        m_maximum = maximum;
        // -1 matches no real percent, so the first call, at 0, always prints.
        m_percent = -1;
        showProgress(0);
    }
    void SetProgress(int value) override { showProgress(value); }
    void EndProgress() override
    {
        // With a maximum of 0 no line was drawn, and none is drawn now.
        if (m_maximum > 0)
            showProgress(m_maximum);
        endProgressLine();
    }

    void ReportReferenceFailure(const QString &message) override
    {
        endProgressLine();
        m_io.err << message << Qt::endl;
    }
    void ReportFailure(const QString &message) override
    {
        endProgressLine();
        m_io.err << "velkdb: " << message << Qt::endl;
    }

private:
    QString ask(const QString &what, const QString &key, const QString &prompt)
    {
        // With no terminal to read from, the import stops with a hint: use --names, or add the
        // missing key to the names file already given.
        if (!m_io.readAnswer) {
            const QString fix =
                m_namesFile.isEmpty()
                    ? QStringLiteral("give the names with --names FILE")
                    : QStringLiteral("add a line \"%1,NAME\" to %2").arg(key, m_namesFile);
            throw ImportStopped(QStringLiteral("no name for the new %1, and no terminal to ask"
                                               " for it: %2")
                                    .arg(what, fix));
        }
        // The prompt starts on a fresh line and is flushed, since it ends without a newline.
        endProgressLine();
        m_io.err << prompt << Qt::flush;
        const std::optional<QString> answer = m_io.readAnswer();
        // End of input (nullopt) stops the import.
        if (!answer)
            throw ImportStopped(QStringLiteral("no name given for the new %1").arg(what));
        // The next showProgress redraws its line even when the percent has not changed since the
        // prompt.
        m_percent = -1;  // the progress line starts again
        return *answer;
    }

    void showProgress(int value)
    {
        if (!m_io.showProgress || m_maximum <= 0)
            return;
        // Widened to 64 bits so value * 100 cannot overflow. For example, 250 of 1000 gives 25.
        // The line is redrawn only when this whole percent changes.
        const int percent = int(qint64(value) * 100 / m_maximum);
        if (percent == m_percent)
            return;
        m_percent = percent;
        m_io.err << QStringLiteral("\rImporting %1: %2 of %3 lines (%4%)")
                        .arg(kImportFileName)
                        .arg(value)
                        .arg(m_maximum)
                        .arg(percent)
                 << Qt::flush;
        // The cursor now stands after text with no newline; endProgressLine ends that line before
        // other output.
        m_lineOpen = true;
    }

    void endProgressLine()
    {
        if (m_lineOpen)
            m_io.err << Qt::endl;
        m_lineOpen = false;
    }

    ImportCommandIo &m_io;
    const ImportNames &m_names;
    QString m_namesFile;
    int m_maximum = 0;
    int m_percent = -1;
    bool m_lineOpen = false;
};

} // namespace

ImportNames ImportNames::Load(const QString &fileName)
{
    ImportNames names;
    CsvReader reader(fileName);
    while (reader.ReadRecord()) {
        const QString key = reader.Field(0);
        if (key.startsWith(QLatin1Char('#')))
            continue;
        const QString where = QStringLiteral("%1, line %2").arg(fileName).arg(reader.lineNumber());
        // Each line that is not a comment needs exactly two fields, a non-empty key and a second
        // field that the reader does not report as null. The error names the file and the line.
        if (reader.fieldCount() != 2 || key.isEmpty() || reader.IsNull(1))
            throw TextSourceError(
                (where + QStringLiteral(": expected CODE,NAME or CODE/REGION,NAME"
                                        " (a name holding a comma stands in double quotes)"))
                    .toStdString());
        // A key holding "/" names a region; any other key names an association.
        QHash<QString, QString> &table =
            key.contains(QLatin1Char('/')) ? names.regions : names.associations;
        // A key named twice is an error, not an override.
        if (table.contains(key))
            throw TextSourceError(
                (where + QStringLiteral(": %1 is named a second time").arg(key)).toStdString());
        table.insert(key, reader.Field(1));
    }
    return names;
}

ImportCommandIo ProcessImportIo(QTextStream &out, QTextStream &err)
{
    // The progress line is shown only when stderr is a terminal, and answers are read only when
    // stdin is one.
    ImportCommandIo io{out, err, {}, isatty(STDERR_FILENO) != 0};
    if (isatty(STDIN_FILENO)) {
        io.readAnswer = []() -> std::optional<QString> {
            std::string line;
            if (!std::getline(std::cin, line))
                return std::nullopt;
            // Drops the "\r" of a line that ends in CRLF.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return QString::fromStdString(line);
        };
    }
    return io;
}

int RunImportCommand(const QStringList &args, ImportCommandIo &io)
{
    QString namesFile;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        // --names may be given once, as "--names FILE" or "--names=FILE". Any other argument, a
        // second --names or a trailing "--names" returns 2 before any file is read.
        if (a == QLatin1String("--names") && i + 1 < args.size() && namesFile.isEmpty())
            namesFile = args[++i];
        else if (a.startsWith(QLatin1String("--names=")) && namesFile.isEmpty())
            namesFile = a.mid(8);
        else
            return 2;
    }

    // Checked first, so that a missing database is reported with the directory that was searched.
    if (!QFileInfo(kDatabaseFile).isFile()) {
        io.err << "velkdb: Cannot find '" << kDatabaseFile << "' in "
               << QDir::toNativeSeparators(QDir::currentPath()) << "; nothing was imported"
               << Qt::endl;
        return 1;
    }

    ImportNames names;
    if (!namesFile.isEmpty()) {
        try {
            names = ImportNames::Load(namesFile);
        } catch (const TextSourceError &e) {
            io.err << "velkdb: " << e.message() << Qt::endl;
            return 1;
        }
    }

    std::unique_ptr<Database> db;
    try {
        db = Database::OpenDatabase(kDatabaseFile);
    } catch (const DbError &e) {
        io.err << "velkdb: " << e.message() << Qt::endl;
        return 1;
    }

    TerminalInteraction ui(io, names, namesFile);
    const ImportResult result = RunImport(*db, kImportFileName, ui);
    // Closed before the outcome is reported, whatever it is.
    db->Close();
    switch (result.outcome) {
    case ImportOutcome::Completed:
        io.out << QStringLiteral("Imported %1 summits from %2 into %3 (%4 new associations,"
                                 " %5 new regions)")
                      .arg(result.summitsAdded)
                      .arg(kImportFileName, kDatabaseFile)
                      .arg(result.associationsAdded)
                      .arg(result.regionsAdded)
               << Qt::endl;
        return 0;
    case ImportOutcome::EndProgram:
        io.err << QStringLiteral("velkdb: import ended; the %1 summits before that line are saved")
                      .arg(result.summitsAdded)
               << Qt::endl;
        return 1;
    case ImportOutcome::Stopped:
        // The saved count is mentioned only when some summits were added.
        if (result.summitsAdded > 0)
            io.err << QStringLiteral("velkdb: the %1 summits before that line are saved")
                          .arg(result.summitsAdded)
                   << Qt::endl;
        return 1;
    }
    // Reached only for an outcome value that the switch does not name.
    return 1;
}

} // namespace velk
