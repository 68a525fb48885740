// SPDX-License-Identifier: GPL-3.0-or-later
// What the database tool's list commands (`rank`, `plan`) share: the
// options that choose the summits and the home, read over the planner's
// stored settings, so that a command lists what the window would.
//
//   [--home QTH] [--date dd-mmm-yyyy] [--bonus|--no-bonus]
//   [--include-activated] [--never-activated] [--unactivated] [--miles]
//   [--format text|csv|tsv|gpx|kml] [--top N]
#pragma once

#include "core/export/listexport.h"
#include "core/geo/geo.h"
#include "core/lists/queryoptions.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;
class QTextStream;

namespace velk {

struct ListCommandOptions {
    QCommandLineOption home{QStringLiteral("home"), QString(), QStringLiteral("QTH")};
    QCommandLineOption date{QStringLiteral("date"), QString(), QStringLiteral("date")};
    QCommandLineOption bonus{QStringLiteral("bonus")};
    QCommandLineOption noBonus{QStringLiteral("no-bonus")};
    QCommandLineOption activated{QStringLiteral("include-activated")};
    QCommandLineOption neverActivated{QStringLiteral("never-activated")};
    QCommandLineOption unactivated{QStringLiteral("unactivated")};
    QCommandLineOption miles{QStringLiteral("miles")};
    QCommandLineOption format{QStringLiteral("format"), QString(), QStringLiteral("format")};
    QCommandLineOption top{QStringLiteral("top"), QString(), QStringLiteral("N")};

    QList<QCommandLineOption> all() const
    {
        return {home, date, bonus, noBonus, activated, neverActivated, unactivated, miles, format,
                top};
    }
};

// The options as the main window would start with them, from the stored
// settings; the activation date is today.
struct ListCommandSettings {
    QueryOptions query;
    BearingMode bearing;
    QString homeText;  // parsed once the command line has had its say
    QString limitText;
    QString fileProblem;  // why the stored settings are the defaults
    ListFormat format = ListFormat::Text;
    long long top = -1;  // rows to write; -1: all
};
ListCommandSettings StoredListSettings();

// Reads the shared options over `settings`. Returns "" when they are
// right, else what is wrong with them.
QString ReadListCommandOptions(const QCommandLineParser &parser, const ListCommandOptions &o,
                               ListCommandSettings &settings);

// Parses the command line `args` (without the command's name) with the
// command's options `all` into `parser`, then reads the shared options `o`
// over the stored settings into `settings`; when the settings file could
// not be read, says why on `err` as "velkdb COMMAND: ...". Returns "" when
// the command line is right so far, else what is wrong with it.
QString ReadListCommandLine(QCommandLineParser &parser, const QList<QCommandLineOption> &all,
                            const QStringList &args, const ListCommandOptions &o,
                            const char *command, ListCommandSettings &settings, QTextStream &err);

// Parses settings.homeText into settings.query.home. Returns "" when it is
// a home, else why not (no home at all: the hint to give one).
QString ReadListCommandHome(ListCommandSettings &settings);

// After a list is written: says on `err` how many summits could not be
// measured and how many rows had no position to write, and why the writing
// failed if it did. Returns the command's exit status: 0, or 1 when the
// writing failed.
int ReportListWritten(QTextStream &err, const char *command, int notMeasured,
                      const ListWriteResult &written);

// Writes "velkdb COMMAND: message" as a line on `err` and gives back
// `status`, the command's exit status.
int CommandMessage(QTextStream &err, const char *command, const QString &message, int status);

// A finite number typed on the command line, read as a distance limit is:
// the user's own notation as the window reads it, or "." as the decimal
// point.
bool ReadCommandNumber(const QString &text, double &value);

} // namespace velk
