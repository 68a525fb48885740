// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/plancommand.h"

#include "cli/databaseoption.h"
#include "cli/listoptions.h"
#include "cli/standardoutput.h"
#include "core/export/routeexport.h"
#include "core/lists/ranking.h"
#include "core/plan/dayplanlist.h"
#include "core/store/database.h"
#include "core/text/quoting.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <cmath>

namespace velk {

namespace {

// Exit statuses as RunPlanCommand documents them: done, failed, wrong command line.
enum { kDone = 0, kFailed = 1, kUsage = 2 };

// More rounds than this make a search that no one waits for.
constexpr long long kMostRounds = 1000;

int Usage(QTextStream &err, const QString &message)
{
    return CommandMessage(err, "plan", message, kUsage);
}

int Fail(QTextStream &err, const QString &message)
{
    return CommandMessage(err, "plan", message, kFailed);
}

// plan's own options on top of the shared list options; all() hands every one of them to the
// parser.
struct PlanOptions : ListCommandOptions {
    QCommandLineOption summits{QStringLiteral("summits"), QString(), QStringLiteral("N")};
    QCommandLineOption round{QStringLiteral("round"), QString(), QStringLiteral("D")};
    QCommandLineOption timeLimit{QStringLiteral("time-limit"), QString(),
                                 QStringLiteral("seconds")};

    QList<QCommandLineOption> all() const
    {
        return ListCommandOptions::all() + QList<QCommandLineOption>{summits, round, timeLimit};
    }
};

struct PlanRequest {
    ListCommandSettings settings;
    DayPlanChoice choice;
};

// The day's own options. Returns "" when they are right, else what is
// wrong.
QString ReadDayOptions(const QCommandLineParser &parser, const PlanOptions &o, PlanRequest &r)
{
    if (parser.isSet(o.summits)) {
        bool ok = false;
        // Whitespace around the count is allowed; a fraction such as 2.5, or 7, is refused.
        r.choice.summits = parser.value(o.summits).trimmed().toInt(&ok);
        if (!ok || r.choice.summits < 1 || r.choice.summits > 6)
            return QStringLiteral("--summits takes 1 to 6, not %1").arg(Quoted(parser.value(o.summits)));
    }
    if (parser.isSet(o.round)) {
        const QString text = parser.value(o.round);
        // The range is checked here, on top of ReadCommandNumber: infinite or negative distances
        // are refused.
        if (!ReadCommandNumber(text, r.choice.longest) || !std::isfinite(r.choice.longest)
            || r.choice.longest < 0)
            return QStringLiteral("--round takes a distance of 0 or more, not %1").arg(Quoted(text));
    }
    if (parser.isSet(o.timeLimit)) {
        const QString text = parser.value(o.timeLimit);
        // Written as !(x >= 0) so that a NaN, which fails every comparison, is refused too.
        if (!ReadCommandNumber(text, r.choice.timeLimitSeconds)
            || !(r.choice.timeLimitSeconds >= 0))
            return QStringLiteral("--time-limit takes seconds, 0 or more, not %1").arg(Quoted(text));
    }
    // --top caps the rounds searched for as well as those written; e.g. --top 0 asks the search
    // for 1 round (best is at least 1) and then writes none.
    const long long top = r.settings.top;
    // Checked before the int conversion below, so no top too large for int reaches it.
    if (top > kMostRounds)
        return QStringLiteral("--top takes at most %1 rounds for a plan").arg(QString::number(kMostRounds));
    if (top >= 0)
        r.choice.best = int(std::max(top, 1LL));
    return {};
}

int ReadArguments(const QStringList &args, PlanRequest &request, QTextStream &err)
{
    QCommandLineParser parser;
    const PlanOptions o;
    // The day's options are read only when the shared ones were right, so at most one message is
    // written.
    QString wrong = ReadListCommandLine(parser, o.all(), args, o, "plan", request.settings, err);
    if (wrong.isEmpty())
        wrong = ReadDayOptions(parser, o, request);
    return wrong.isEmpty() ? kDone : Usage(err, wrong);
}

// The listed rounds written as the format asks.
ListWriteResult WriteDay(QIODevice &out, ListFormat format, const PlannedDay &day)
{
    // GPX and KML get one route per round; the other formats get the window's rows.
    if (format == ListFormat::Gpx || format == ListFormat::Kml) {
        std::vector<ExportedRoute> routes;
        for (size_t i = 0; i < day.rounds.size(); ++i)
            routes.push_back(RoundRoute(day, i));
        return WriteRoutes(out, format, DayPlanTitle(day), routes);
    }
    return WriteList(out, format, DayPlanListHeader(day), DayPlanRows(day));
}

} // namespace

int RunPlanCommand(const QStringList &args, QIODevice &out, QTextStream &err,
                   const QString &databaseFile)
{
    PlanRequest request;
    if (const int status = ReadArguments(args, request, err); status != kDone)
        return status;
    // An unreadable home is a failure (1), not a usage error: the home text may come from the
    // stored settings.
    if (const QString wrong = ReadListCommandHome(request.settings); !wrong.isEmpty())
        return Fail(err, wrong);

    PlannedDay day;
    try {
        // Close is inside the try, so a DbError thrown while opening, planning or closing returns
        // 1.
        auto db = OpenCommandDatabase(databaseFile);
        day = PlanDayFromDatabase(*db, request.settings.query, request.choice);
        db->Close();
    } catch (const DbError &e) {
        return Fail(err, e.message());
    }
    // Only shortens the list: a --top larger than the number of rounds found leaves them all.
    if (request.settings.top >= 0 && size_t(request.settings.top) < day.rounds.size())
        day.rounds.resize(size_t(request.settings.top));

    const ListWriteResult written = WriteDay(out, request.settings.format, day);
    // The not-proven note is written after the list, in any format, and does not change the exit
    // status.
    if (!day.proven)
        err << NotProvenText() << Qt::endl;
    return ReportListWritten(err, "plan", day.notMeasured, written);
}

} // namespace velk
