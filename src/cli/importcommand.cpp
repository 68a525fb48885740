// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/importcommand.h"

#include "cli/databaseoption.h"
#include "cli/terminalprogress.h"
#include "core/geo/geo.h"
#include "core/import/associations.h"
#include "core/import/velkdataimport.h"
#include "core/store/database.h"
#include "core/text/quoting.h"
#include "core/text/textsource.h"

#include <QTextStream>

#include <iostream>
#include <string>

#include <unistd.h>

namespace velk {

namespace {

// Names from the names file, else asked on the terminal; the progress line
// gives way to each question.
class TerminalQuestions : public NameQuestions {
public:
    // The io, names and progress are held by reference and must outlive this object;
    // RunImportCommand declares them before it.
    TerminalQuestions(ImportCommandIo &io, const ImportNames &names, const QString &namesFile,
                      TerminalProgress &progress)
        : m_io(io), m_names(names), m_namesFile(namesFile), m_progress(progress)
    {
    }

    // A name from the names file is used without asking; otherwise the name is asked, limited to
    // MaxAssociationNameLength().
    QString AskAssociationName(const QString &code) override
    {
        const auto known = m_names.associations.constFind(code);
        if (known != m_names.associations.constEnd())
            return known.value();
        return ask(QStringLiteral("association %1").arg(Shown(code)), code,
                   QStringLiteral("Name of the new association %1: ").arg(Shown(code)),
                   MaxAssociationNameLength());
    }

    QString AskRegionName(const QString &associationCode, const QString &associationName,
                          const QString &regionCode) override
    {
        // The key has the names file's region form, so association "G" and region "LD" look up
        // "G/LD".
        const QString key = associationCode + QLatin1Char('/') + regionCode;
        const auto known = m_names.regions.constFind(key);
        if (known != m_names.regions.constEnd())
            return known.value();
        return ask(QStringLiteral("region %1").arg(Shown(key)), key,
                   QStringLiteral("Name of the new region %1 (association %2, %3): ")
                       .arg(Shown(regionCode), Shown(associationCode), Shown(associationName)),
                   kMaxNameLength);
    }

    // True when the name is not in the names file, so getting it would take a question on the
    // terminal, or stop the import when there is no terminal.
    bool WaitsForUser(const QString &associationCode, const QString &regionCode,
                      bool forRegion) const override
    {
        if (forRegion)
            return !m_names.regions.contains(associationCode + QLatin1Char('/') + regionCode);
        return !m_names.associations.contains(associationCode);
    }

private:
    QString ask(const QString &what, const QString &key, const QString &prompt, int maxLength)
    {
        // With no terminal to answer, the import stops with a message saying how to supply the
        // missing name: with --names when no names file was given, else by adding a line for this
        // key to that file.
        if (!m_io.readAnswer) {
            const QString fix =
                m_namesFile.isEmpty()
                    ? QStringLiteral("give the names with --names FILE")
                    : QStringLiteral("add a line \"%1,NAME\" to %2")
                          .arg(Shown(key), ShownPath(m_namesFile));
            throw ImportStopped(QStringLiteral("no name for the new %1, and no terminal to ask"
                                               " for it: %2")
                                    .arg(what, fix));
        }
        // The progress line is broken first so that the prompt starts on a line of its own.
        m_progress.breakLine();
        // Asks until a name passes NameProblem; the end of input stops the import instead of
        // returning an empty name.
        for (;;) {
            m_io.err << prompt << Qt::flush;
            const std::optional<QString> answer = m_io.readAnswer();
            if (!answer)
                throw ImportStopped(QStringLiteral("no name given for the new %1").arg(what));
            const QString problem = NameProblem(*answer, maxLength);
            if (problem.isEmpty())
                return *answer;
            // A refused name is explained with NameProblem's text and the same prompt is written
            // again.
            m_io.err << QStringLiteral("That name %1; type it again.").arg(problem) << Qt::endl;
        }
    }

    ImportCommandIo &m_io;
    const ImportNames &m_names;
    QString m_namesFile;
    TerminalProgress &m_progress;
};

} // namespace

// Reads the names file one CSV record at a time; the first problem found throws, so a file with
// any bad line yields no names at all.
ImportNames ImportNames::Load(const QString &fileName)
{
    ImportNames names;
    CsvReader reader(fileName);
    while (reader.ReadRecord()) {
        const QString key = reader.Field(0);
        // Only a record whose first field starts with '#' is a comment.
        if (key.startsWith(QLatin1Char('#')))
            continue;
        const QString where = QStringLiteral("%1, line %2")
                                  .arg(ShownPath(fileName), QString::number(reader.lineNumber()));
        // Each line needs exactly two fields and a non-empty code; a line with one field or three
        // is refused.
        if (reader.fieldCount() != 2 || key.isEmpty() || reader.IsNull(1))
            throw TextSourceError(
                (where + QStringLiteral(": expected CODE,NAME or CODE/REGION,NAME"
                                        " (a name holding a comma stands in double quotes)"))
                    .toStdString());
        // A '/' anywhere in the code makes it a region; its association is the text before the
        // first '/'.
        const bool region = key.contains(QLatin1Char('/'));
        const QString name = reader.Field(1);
        const QString association = region ? key.section(QLatin1Char('/'), 0, 0) : key;
        QString problem;
        // The checks run in order, the code, then the association code's length, then the name's
        // length, and only the first problem found is reported.
        if (const QString p = NameProblem(key, 0); !p.isEmpty())
            problem = QStringLiteral("the code %1 %2").arg(Shown(key), p);
        else if (association.size() > MaxAssociationCodeLength())
            problem = QStringLiteral("the association code %1 has %2; at most %3 fit")
                          .arg(Shown(association),
                               CountOf(association.size(), "character", "characters"),
                               QString::number(MaxAssociationCodeLength()));
        else if (const QString p =
                     NameProblem(name, region ? kMaxNameLength : MaxAssociationNameLength());
                 !p.isEmpty())
            problem = QStringLiteral("the name of %1 %2 %3")
                          .arg(region ? QStringLiteral("region") : QStringLiteral("association"),
                               Shown(key), p);
        if (!problem.isEmpty())
            throw TextSourceError(where + QStringLiteral(": ") + problem);
        // Associations and regions are kept in separate tables, so "G" and "G/LD" never collide,
        // while the same key twice in one table is an error.
        QHash<QString, QString> &table = region ? names.regions : names.associations;
        if (table.contains(key))
            throw TextSourceError(
                (where + QStringLiteral(": %1 is named a second time").arg(Shown(key)))
                    .toStdString());
        table.insert(key, name);
    }
    return names;
}

ImportCommandIo ProcessImportIo(QTextStream &out, QTextStream &err)
{
    // Progress is shown only when standard error is a terminal; `readAnswer` stays empty unless
    // standard input is one, which makes the questions stop the import instead of waiting.
    ImportCommandIo io{out, err, {}, isatty(STDERR_FILENO) != 0};
    if (isatty(STDIN_FILENO)) {
        io.readAnswer = []() -> std::optional<QString> {
            std::string line;
            if (!std::getline(std::cin, line))
                return std::nullopt;
            // A trailing carriage return is dropped so that a line ended by CRLF gives the name
            // without it.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return QString::fromStdString(line);
        };
    }
    return io;
}

namespace {

// Reads the command's arguments: --skip-existing and --names FILE (or
// --names=FILE). Returns 0, or 2 after saying what is wrong.
int ReadImportArguments(const QStringList &args, QString &namesFile, VelkdataImportOptions &options,
                        QTextStream &err)
{
    // The arguments may come in any order; --skip-existing may be repeated, while a second --names
    // is refused.
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        QString value;
        if (a == QLatin1String("--skip-existing")) {
            options.skipExisting = true;
            continue;
        }
        if (a == QLatin1String("--names")) {
            if (i + 1 >= args.size()) {
                err << "velkdb: import: --names needs a file name" << Qt::endl;
                return 2;
            }
            // The argument after --names is taken as the file even when it starts with '-'.
            value = args[++i];
        } else if (a.startsWith(QLatin1String("--names="))) {
            // Eight is the length of "--names=", so the rest of the argument is the file name.
            value = a.mid(8);
        } else {
            err << "velkdb: import: unknown argument " << Quoted(a) << Qt::endl;
            return 2;
        }
        if (!namesFile.isEmpty()) {
            err << "velkdb: import: --names is given twice" << Qt::endl;
            return 2;
        }
        namesFile = value;
    }
    return 0;
}

// Says how the import ended; the command's exit status.
int ReportImport(const VelkdataImportResult &result, ImportCommandIo &io,
                 const QString &databaseFile)
{
    // The hint to resume with --skip-existing is printed only when some summits were already
    // added.
    const QString resume = QStringLiteral(
        "velkdb: once that is put right, \"velkdb import --skip-existing\" adds the lines not"
        " saved yet.");
    switch (result.outcome) {
    case VelkdataOutcome::Completed:
        io.out << VelkdataImportSummary(result, kVelkdataFileName,
                                        CommandDatabaseFile(databaseFile))
               << Qt::endl;
        return 0;
    case VelkdataOutcome::EndProgram:
        // The message of a reference failure is the planner's, as it stands.
        io.err << result.message << Qt::endl;
        io.err << "velkdb: import ended. " << SavedSoFar(result, kVelkdataFileName) << Qt::endl;
        if (result.summitsAdded > 0)
            io.err << resume << Qt::endl;
        return 1;
    case VelkdataOutcome::Stopped:
        io.err << "velkdb: " << result.message << Qt::endl;
        if (result.summitsAdded > 0)
            io.err << resume << Qt::endl;
        return 1;
    }
    // Any outcome the switch does not list is treated as a failure.
    return 1;
}

} // namespace

// The names file is loaded before the database is opened, so a bad names file or a wrong command
// line leaves the database untouched.
int RunImportCommand(const QStringList &args, ImportCommandIo &io, const QString &databaseFile)
{
    QString namesFile;
    VelkdataImportOptions options;
    if (const int status = ReadImportArguments(args, namesFile, options, io.err); status != 0)
        return status;

    ImportNames names;
    if (!namesFile.isEmpty()) {
        try {
            names = ImportNames::Load(namesFile);
        } catch (const TextSourceError &e) {
            io.err << "velkdb: " << e.message() << "\nNothing was imported." << Qt::endl;
            return 1;
        }
    }

    std::unique_ptr<Database> db;
    try {
        db = OpenCommandDatabase(databaseFile);
    } catch (const DbError &e) {
        io.err << "velkdb: " << e.message() << "\nNothing was imported." << Qt::endl;
        return 1;
    }

    TerminalProgress progress(io.err, io.showProgress, kVelkdataFileName);
    TerminalQuestions questions(io, names, namesFile, progress);
    // The import always reads VELKDATA.TXT of the working folder; the command line cannot name
    // another file.
    const VelkdataImportResult result =
        ImportVelkdata(*db, kVelkdataFileName, questions, progress, options);
    // The database is closed before the result is reported, whatever the outcome.
    db->Close();
    progress.breakLine();  // an import ended by a reference leaves its line open
    // On success the summary names the database file by the same choice that OpenCommandDatabase
    // made.
    return ReportImport(result, io, databaseFile);
}

} // namespace velk
