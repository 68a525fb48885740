// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/rankcommand.h"

#include "cli/databaseoption.h"
#include "cli/listoptions.h"
#include "cli/standardoutput.h"
#include "core/lists/ranking.h"
#include "core/lists/settings.h"
#include "core/store/database.h"
#include "core/text/quoting.h"

#include <QCommandLineParser>
#include <QTextStream>

#include <memory>
#include <stdexcept>

namespace velk {

namespace {

enum { kDone = 0, kFailed = 1, kUsage = 2 };

int Usage(QTextStream &err, const QString &message)
{
    return CommandMessage(err, "rank", message, kUsage);
}

int Fail(QTextStream &err, const QString &message)
{
    return CommandMessage(err, "rank", message, kFailed);
}

// The command's options: the list commands' own and rank's.
struct RankOptions : ListCommandOptions {
    QCommandLineOption limit{QStringLiteral("limit"), QString(), QStringLiteral("N")};
    QCommandLineOption bearing{QStringLiteral("bearing"), QString(), QStringLiteral("mode")};
    QCommandLineOption near{QStringLiteral("near"), QString(), QStringLiteral("REF")};

    QList<QCommandLineOption> all() const
    {
        return ListCommandOptions::all() + QList<QCommandLineOption>{limit, bearing, near};
    }
};

// What the command line asks for, over the stored settings.
struct RankRequest {
    ListCommandSettings settings;
    bool near = false;   // the neighbours of nearReference, not Run Query's list
    QString nearReference;
    NeighbourCodes codes;
};

// Sets rank's own options: the limit, the bearing and which list it is
// (--near). Returns kDone, or kUsage after saying what is wrong.
int ReadRankOptions(const QCommandLineParser &parser, const RankOptions &o, RankRequest &request,
                    QTextStream &err)
{
    ListCommandSettings &s = request.settings;
    QueryOptions &options = s.query;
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
    const RankOptions o;
    const QString wrong =
        ReadListCommandLine(parser, o.all(), args, o, "rank", request.settings, err);
    if (!wrong.isEmpty())
        return Usage(err, wrong);
    return ReadRankOptions(parser, o, request, err);
}

// Run Query measures from the home, which must be given and readable; the
// neighbours from the chosen summit alone, which needs no home. Returns
// kDone, or kFailed after saying what is wrong.
int CheckHome(RankRequest &request, QTextStream &err)
{
    if (request.near)
        return kDone;
    const QString wrong = ReadListCommandHome(request.settings);
    return wrong.isEmpty() ? kDone : Fail(err, wrong);
}

// The list asked for. Run Query's list in TSV stays plain rows, written
// straight from them; any other is made of listed summits, with their
// positions for the formats that show them.
struct MadeList {
    RankedList listed;
    std::unique_ptr<PlainRankedList> plain;
};

// Makes the list asked for from the database. Returns kDone, or kFailed
// after saying what went wrong.
int MakeList(const RankRequest &request, const QString &databaseFile, MadeList &made,
             QTextStream &err)
{
    const ListCommandSettings &s = request.settings;
    RankedList &list = made.listed;
    try {
        auto db = OpenCommandDatabase(databaseFile);
        // Made once: nothing kept for a next list, the file read without a
        // map.
        QueryOptions once = s.query;
        once.keepGeodesics = false;
        once.mapFile = false;
        if (!request.near && s.format == ListFormat::Tsv) {
            made.plain = std::make_unique<PlainRankedList>(
                RankSummitsPlain(*db, once, RunQueryName()));
            if (s.top >= 0)
                made.plain->rows.truncate(size_t(s.top));
            db->Close();
            return kDone;
        }
        if (request.near) {
            // The reference in any letter case, as the imports and --home take it.
            NeighbourCodes codes = request.codes;
            const QString stored = StoredReference(*db, request.nearReference);
            if (!stored.isEmpty())
                SplitReference(stored, codes);
            list = RankNeighbours(*db, codes, once, s.bearing);
            if (!list.neighbours.found)
                return Fail(err, QStringLiteral("Summit %1 cannot be found.")
                                     .arg(Shown(request.nearReference)));
        } else {
            list = RankSummits(*db, once, RunQueryName());
        }
        if (s.top >= 0 && size_t(s.top) < list.rows.size())
            list.rows.resize(size_t(s.top));
        if (s.format != ListFormat::Text && s.format != ListFormat::Tsv)
            AddPositions(*db, list.rows);
        db->Close();
    } catch (const DbError &e) {
        return Fail(err, e.message());
    } catch (const std::length_error &) {
        return Fail(err, QStringLiteral("the list is too long to sort"));
    }
    return kDone;
}

} // namespace

int RunRankCommand(const QStringList &args, QIODevice &out, QTextStream &err,
                   const QString &databaseFile)
{
    RankRequest request;
    if (const int status = ReadArguments(args, request, err); status != kDone)
        return status;
    if (const int status = CheckHome(request, err); status != kDone)
        return status;
    MadeList made;
    if (const int status = MakeList(request, databaseFile, made, err); status != kDone)
        return status;

    const ListFormat format = request.settings.format;
    if (made.plain)
        return ReportListWritten(err, "rank", made.plain->notMeasured,
                                 WritePlainList(out, format, *made.plain));
    const RankedList &list = made.listed;
    return ReportListWritten(err, "rank", list.notMeasured,
                             WriteList(out, format, list.header, list.rows));
}

} // namespace velk
