// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/listoptions.h"

#include "core/geo/datetext.h"
#include "core/geo/home.h"
#include "cli/standardoutput.h"
#include "core/lists/ranking.h"
#include "core/lists/settings.h"
#include "core/text/quoting.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace velk {

// Starts from the planner's stored settings, but the activation date is always today and
// out-of-bounds summits are always included, whatever was stored; fileProblem is kept so
// ReadListCommandLine can report it.
ListCommandSettings StoredListSettings()
{
    const PlannerSettings stored = ReadPlannerSettings();
    ListCommandSettings s;
    s.fileProblem = stored.fileProblem;
    s.homeText = stored.homeText;
    s.query.miles = stored.miles;
    s.query.activationDate = QDate::currentDate();
    s.query.includeOutOfBounds = true;
    s.query.includeActivated = stored.includeActivated;
    s.query.neverActivated = stored.neverActivated;
    s.query.unactivated = stored.unactivated;
    s.query.bonusOn = stored.seasonalBonus;
    s.query.limitOn = stored.limitOn;
    s.limitText = stored.limitText;
    s.bearing = stored.bearing;
    return s;
}

int CommandMessage(QTextStream &err, const char *command, const QString &message, int status)
{
    err << "velkdb " << command << ": " << message << Qt::endl;
    return status;
}

// Both counts are reported even when the writing failed, before the failure message; the exit
// status depends on written.ok alone.
int ReportListWritten(QTextStream &err, const char *command, int notMeasured,
                      const ListWriteResult &written)
{
    if (notMeasured > 0)
        err << NotListedText(notMeasured) << Qt::endl;
    if (written.withoutPosition > 0)
        err << WithoutPositionText(written.withoutPosition) << Qt::endl;
    if (!written.ok)
        return CommandMessage(err, command, OutputFailedText(written.error), 1);
    return 0;
}

// On a refused text, returns false and leaves value untouched, so the caller's earlier value
// survives.
bool ReadCommandNumber(const QString &text, double &value)
{
    const std::optional<double> read = ReadDistanceLimit(text);
    if (read)
        value = *read;
    return read.has_value();
}

// The format and the rows to write.
static QString ReadOutputOptions(const QCommandLineParser &parser, const ListCommandOptions &o,
                                 ListCommandSettings &s)
{
    if (parser.isSet(o.format)) {
        const std::optional<ListFormat> named = ListFormatFromName(parser.value(o.format));
        if (!named)
            return QStringLiteral("--format takes text, csv, tsv, gpx or kml, not %1")
                .arg(Quoted(parser.value(o.format)));
        s.format = *named;
    }
    if (parser.isSet(o.top)) {
        bool ok = false;
        // toLongLong refuses fractions and text; a negative N is refused because -1 is the "all
        // rows" marker of ListCommandSettings::top.
        s.top = parser.value(o.top).toLongLong(&ok);
        if (!ok || s.top < 0)
            return QStringLiteral("--top takes a whole number, not %1").arg(Quoted(parser.value(o.top)));
    }
    return {};
}

QString ReadListCommandOptions(const QCommandLineParser &parser, const ListCommandOptions &o,
                               ListCommandSettings &s)
{
    // Refused up front: otherwise the order of the checks below would quietly let --no-bonus win.
    if (parser.isSet(o.bonus) && parser.isSet(o.noBonus))
        return QStringLiteral("--bonus and --no-bonus cannot both be given");
    QueryOptions &options = s.query;
    if (parser.isSet(o.home))
        s.homeText = parser.value(o.home);
    // An unreadable date returns at once, so the options after it in this function are not
    // applied.
    if (parser.isSet(o.date)) {
        const QDate day = ParseDmyDate(parser.value(o.date));
        if (!day.isValid())
            return QStringLiteral("Cannot convert date %1").arg(Quoted(parser.value(o.date)));
        options.activationDate = day;
    }
    if (parser.isSet(o.bonus))
        options.bonusOn = true;
    if (parser.isSet(o.noBonus))
        options.bonusOn = false;
    // These flags only switch on: a stored true cannot be turned off from the command line. Only
    // the bonus goes both ways.
    if (parser.isSet(o.activated))
        options.includeActivated = true;
    if (parser.isSet(o.neverActivated))
        options.neverActivated = true;
    if (parser.isSet(o.unactivated))
        options.unactivated = true;
    if (parser.isSet(o.miles))
        options.miles = true;
    return ReadOutputOptions(parser, o, s);
}

QString ReadListCommandLine(QCommandLineParser &parser, const QList<QCommandLineOption> &all,
                            const QStringList &args, const ListCommandOptions &o,
                            const char *command, ListCommandSettings &settings, QTextStream &err)
{
    // Lets -home work like --home instead of being split into single-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(all);
    // QCommandLineParser expects the program name first, and args does not carry it.
    if (!parser.parse(QStringList{QStringLiteral("velkdb")} + args))
        return parser.errorText();
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("unexpected argument %1")
            .arg(Quoted(parser.positionalArguments().first()));
    // The stored settings are read only after the command line has parsed. The options are then
    // read over them, so a given option wins over the stored value.
    settings = StoredListSettings();
    // The problem is only reported, and the returned 0 is ignored: the command goes on with the
    // default settings.
    if (!settings.fileProblem.isEmpty())
        CommandMessage(err, command, settings.fileProblem, 0);
    return ReadListCommandOptions(parser, o, settings);
}

QString ReadListCommandHome(ListCommandSettings &s)
{
    const QString &text = s.homeText;
    // A blank home gets its own message, naming where to set one, instead of a parse error.
    if (text.trimmed().isEmpty())
        return QStringLiteral("no home: give --home QTH or set the QTH in the planner");
    const HomeParse parsed = ParseHome(text);
    if (!parsed.ok)
        return QStringLiteral("the home %1 is refused: %2").arg(Quoted(text), parsed.error);
    s.query.home = parsed.home;
    return {};
}

} // namespace velk
