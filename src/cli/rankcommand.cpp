// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/rankcommand.h"

#include "cli/standardoutput.h"
#include "core/geo/datetext.h"
#include "core/geo/geo.h"
#include "core/geo/home.h"
#include "core/lists/ranking.h"
#include "core/lists/settings.h"
#include "core/store/database.h"
#include "core/text/quoting.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace velk {

namespace {

enum { kDone = 0, kFailed = 1, kUsage = 2 };

// The options as the main window would start with them, from the stored
// settings.
struct RankSettings {
    QueryOptions query;
    BearingMode bearing;
    QString homeText;  // parsed once the command line has had its say
    QString limitText;
    QString fileProblem;  // why the stored settings are the defaults
};

RankSettings StoredSettings()
{
    const PlannerSettings stored = ReadPlannerSettings();
    RankSettings s;
    s.fileProblem = stored.fileProblem;
    s.homeText = stored.homeText;
    s.query.miles = stored.miles;
    s.query.activationDate = QDate::currentDate();
    s.query.includeOutOfBounds = true;
    s.query.includeActivated = stored.includeActivated;
    s.query.bonusOn = stored.seasonalBonus;
    s.query.limitOn = stored.limitOn;
    s.limitText = stored.limitText;
    s.bearing = stored.bearing;
    return s;
}

int Usage(QTextStream &err, const QString &message)
{
    err << "velkdb rank: " << message << Qt::endl;
    return kUsage;
}

int Fail(QTextStream &err, const QString &message)
{
    err << "velkdb rank: " << message << Qt::endl;
    return kFailed;
}

// The command's options.
struct RankOptions {
    QCommandLineOption home{QStringLiteral("home"), QString(), QStringLiteral("QTH")};
    QCommandLineOption date{QStringLiteral("date"), QString(), QStringLiteral("date")};
    QCommandLineOption bonus{QStringLiteral("bonus")};
    QCommandLineOption noBonus{QStringLiteral("no-bonus")};
    QCommandLineOption activated{QStringLiteral("include-activated")};
    QCommandLineOption limit{QStringLiteral("limit"), QString(), QStringLiteral("N")};
    QCommandLineOption miles{QStringLiteral("miles")};
    QCommandLineOption bearing{QStringLiteral("bearing"), QString(), QStringLiteral("mode")};
    QCommandLineOption near{QStringLiteral("near"), QString(), QStringLiteral("REF")};
    QCommandLineOption format{QStringLiteral("format"), QString(), QStringLiteral("format")};
    QCommandLineOption top{QStringLiteral("top"), QString(), QStringLiteral("N")};

    QList<QCommandLineOption> all() const
    {
        return {home, date, bonus, noBonus, activated, limit, miles, bearing, near, format, top};
    }
};

// What the command line asks for, over the stored settings.
struct RankRequest {
    RankSettings settings;
    ListFormat format = ListFormat::Text;
    long long top = -1;  // rows to write; -1: all
    bool near = false;   // the neighbours of nearReference, not Run Query's list
    QString nearReference;
    NeighbourCodes codes;
};

// Sets what the list holds (home, date, bonus, activated summits, units,
// limit, bearing) from the options given. Returns kDone, or kUsage after
// saying what is wrong.
int ReadListOptions(const QCommandLineParser &parser, const RankOptions &o, RankSettings &s,
                    QTextStream &err)
{
    QueryOptions &options = s.query;
    if (parser.isSet(o.home))
        s.homeText = parser.value(o.home);
    if (parser.isSet(o.date)) {
        const QDate day = ParseDmyDate(parser.value(o.date));
        if (!day.isValid())
            return Usage(err, QStringLiteral("Cannot convert date %1").arg(Quoted(parser.value(o.date))));
        options.activationDate = day;
    }
    if (parser.isSet(o.bonus))
        options.bonusOn = true;
    if (parser.isSet(o.noBonus))
        options.bonusOn = false;
    if (parser.isSet(o.activated))
        options.includeActivated = true;
    if (parser.isSet(o.miles))
        options.miles = true;
    if (parser.isSet(o.limit)) {
        options.limitOn = true;
        s.limitText = parser.value(o.limit);
    }
    if (options.limitOn) {
        const std::optional<double> limit = ReadDistanceLimit(s.limitText);
        if (!limit)
            return Usage(err, DistanceLimitRefusal(s.limitText));
        options.limit = *limit;
    }
    if (parser.isSet(o.bearing)) {
        const QString mode = parser.value(o.bearing).toLower();
        s.bearing = BearingMode{mode == QLatin1String("degrees"), mode == QLatin1String("8"),
                                mode == QLatin1String("16")};
        if (!s.bearing.degrees && !s.bearing.point8 && !s.bearing.point16)
            return Usage(err, QStringLiteral("--bearing takes degrees, 8 or 16, not %1")
                                  .arg(Quoted(parser.value(o.bearing))));
    }
    return kDone;
}

// Sets how the list is written (format, top rows) and which list it is
// (--near). Returns kDone, or kUsage after saying what is wrong.
int ReadOutputOptions(const QCommandLineParser &parser, const RankOptions &o, RankRequest &request,
                      QTextStream &err)
{
    if (parser.isSet(o.format)) {
        const std::optional<ListFormat> named = ListFormatFromName(parser.value(o.format));
        if (!named)
            return Usage(err, QStringLiteral("--format takes text, csv, tsv, gpx or kml, not %1")
                                  .arg(Quoted(parser.value(o.format))));
        request.format = *named;
    }
    if (parser.isSet(o.top)) {
        bool ok = false;
        request.top = parser.value(o.top).toLongLong(&ok);
        if (!ok || request.top < 0)
            return Usage(err, QStringLiteral("--top takes a whole number, not %1")
                                  .arg(Quoted(parser.value(o.top))));
    }
    request.nearReference = parser.value(o.near).trimmed();
    request.near = parser.isSet(o.near);
    if (request.near && !SplitReference(request.nearReference, request.codes))
        return Usage(err, QStringLiteral("%1 is no summit reference (ASSOCIATION/REGION-NUMBER)")
                              .arg(Quoted(request.nearReference)));
    return kDone;
}

// Reads the command line into `request`. Returns kDone, or kUsage after
// saying what is wrong.
int ReadArguments(const QStringList &args, RankRequest &request, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const RankOptions o;
    parser.addOptions(o.all());
    if (!parser.parse(QStringList{QStringLiteral("velkdb")} + args))
        return Usage(err, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return Usage(err, QStringLiteral("unexpected argument %1")
                              .arg(Quoted(parser.positionalArguments().first())));
    if (parser.isSet(o.bonus) && parser.isSet(o.noBonus))
        return Usage(err, QStringLiteral("--bonus and --no-bonus cannot both be given"));

    request.settings = StoredSettings();
    if (!request.settings.fileProblem.isEmpty())
        err << "velkdb rank: " << request.settings.fileProblem << Qt::endl;
    const int listStatus = ReadListOptions(parser, o, request.settings, err);
    if (listStatus != kDone)
        return listStatus;
    return ReadOutputOptions(parser, o, request, err);
}

// Run Query measures from the home, which must be given and readable; the
// neighbours from the chosen summit alone, which needs no home. Returns
// kDone, or kFailed after saying what is wrong.
int CheckHome(RankRequest &request, QTextStream &err)
{
    if (request.near)
        return kDone;
    const QString &text = request.settings.homeText;
    if (text.trimmed().isEmpty())
        return Fail(err, QStringLiteral("no home: give --home QTH or set the QTH in the planner"));
    const HomeParse parsed = ParseHome(text);
    if (!parsed.ok)
        return Fail(err, QStringLiteral("the home %1 is refused: %2").arg(Quoted(text), parsed.error));
    request.settings.query.home = parsed.home;
    return kDone;
}

// Makes the list asked for from velk.mdb in the working folder. Returns
// kDone, or kFailed after saying what went wrong.
int MakeList(const RankRequest &request, RankedList &list, QTextStream &err)
{
    try {
        auto db = Database::OpenDatabase(kDatabaseFileName);
        if (request.near) {
            list = RankNeighbours(*db, request.codes, request.settings.query,
                                  request.settings.bearing);
            if (!list.neighbours.found)
                return Fail(err, QStringLiteral("Summit %1 cannot be found.")
                                     .arg(Shown(request.nearReference)));
        } else {
            list = RankSummits(*db, request.settings.query, RunQueryName());
        }
        if (request.top >= 0 && size_t(request.top) < list.rows.size())
            list.rows.resize(size_t(request.top));
        if (request.format != ListFormat::Text && request.format != ListFormat::Tsv)
            AddPositions(*db, list.rows);
        db->Close();
    } catch (const DbError &e) {
        return Fail(err, e.message());
    }
    return kDone;
}

} // namespace

int RunRankCommand(const QStringList &args, QIODevice &out, QTextStream &err)
{
    RankRequest request;
    if (const int status = ReadArguments(args, request, err); status != kDone)
        return status;
    if (const int status = CheckHome(request, err); status != kDone)
        return status;
    RankedList list;
    if (const int status = MakeList(request, list, err); status != kDone)
        return status;

    const ListWriteResult written = WriteList(out, request.format, list.header, list.rows);
    if (list.notMeasured > 0)
        err << NotListedText(list.notMeasured) << Qt::endl;
    if (written.withoutPosition > 0)
        err << WithoutPositionText(written.withoutPosition) << Qt::endl;
    if (!written.ok)
        return Fail(err, OutputFailedText(written.error));
    return kDone;
}

} // namespace velk
