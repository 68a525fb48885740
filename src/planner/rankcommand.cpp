/*
 * Runs the rank command without a window. It starts from the planner's stored settings and lets
 * the command-line options override them, checking each one. It then ranks either every summit
 * measured from the home or the neighbours of one --near summit, cuts the list to --top rows, and
 * writes it to `out` in the chosen format. Messages go to `err`, and the result is an exit code.
 */
#include "planner/rankcommand.h"

#include "geo/datetext.h"
#include "geo/geo.h"
#include "geo/home.h"
#include "planner/ranking.h"
#include "planner/settings.h"
#include "store/database.h"

#include <QCommandLineParser>
#include <QTextStream>

namespace velk {

namespace {

// Exit codes: 0 on success, 1 when the home, the database or the write fails, 2 for a command line
// that cannot be used.
enum { kDone = 0, kFailed = 1, kUsage = 2 };

// The options as the main window would start with them, from the stored
// settings: the same keys and defaults as the planner's start-up.
struct RankSettings {
    QueryOptions query;
    BearingMode bearing;
    QString limitText;
};

RankSettings StoredSettings()
{
    RankSettings s;
    s.query.homeNgr = Settings::GetText(QStringLiteral("QTH"), QString());
    s.query.miles = Settings::GetBool(QStringLiteral("Distance"), false);
    s.query.activationDate = QDate::currentDate();
    // Always on here, whatever the window's check box held.
    s.query.includeOutOfBounds = true;
    // Worked, Bonus and Distf are stored as numbers, where any nonzero value means on; Bonus
    // defaults to on and the other two to off.
    s.query.includeActivated = Settings::GetInt(QStringLiteral("Worked"), 0) != 0;
    s.query.bonusOn = Settings::GetInt(QStringLiteral("Bonus"), 1) != 0;
    s.query.limitOn = Settings::GetInt(QStringLiteral("Distf"), 0) != 0;
    // Read as text and turned into a number only when the limit is on, so a stored Distl that is
    // not a number matters only then.
    s.limitText = Settings::GetText(QStringLiteral("Distl"), QStringLiteral("100"));
    s.bearing.degrees = Settings::GetBool(QStringLiteral("BD"), true);
    s.bearing.point8 = Settings::GetBool(QStringLiteral("B8"), false);
    s.bearing.point16 = Settings::GetBool(QStringLiteral("B16"), false);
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

// A limit typed on the command line: "." as the decimal point, or the
// user's own notation as the window reads it.
bool ReadLimit(const QString &text, double &limit)
{
    bool ok = false;
    // Tries the "." notation first: "12.5" gives 12.5 here, and only text this cannot read falls
    // through to the locale parse.
    limit = text.trimmed().toDouble(&ok);
    if (!ok)
        limit = ParseLocaleNumber(text, &ok);
    return ok;
}

} // namespace

int RunRankCommand(const QStringList &args, QIODevice &out, QTextStream &err)
{
    QCommandLineParser parser;
    // Lets "-home QTH" be read the same as "--home QTH".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption home(QStringLiteral("home"), QString(), QStringLiteral("QTH"));
    const QCommandLineOption date(QStringLiteral("date"), QString(), QStringLiteral("date"));
    const QCommandLineOption bonus(QStringLiteral("bonus"));
    const QCommandLineOption noBonus(QStringLiteral("no-bonus"));
    const QCommandLineOption activated(QStringLiteral("include-activated"));
    const QCommandLineOption limit(QStringLiteral("limit"), QString(), QStringLiteral("N"));
    const QCommandLineOption miles(QStringLiteral("miles"));
    const QCommandLineOption bearing(QStringLiteral("bearing"), QString(), QStringLiteral("mode"));
    const QCommandLineOption near(QStringLiteral("near"), QString(), QStringLiteral("REF"));
    const QCommandLineOption format(QStringLiteral("format"), QString(), QStringLiteral("format"));
    const QCommandLineOption top(QStringLiteral("top"), QString(), QStringLiteral("N"));
    parser.addOptions({home, date, bonus, noBonus, activated, limit, miles, bearing, near, format, top});
    // The parser treats the first element as the program name, so a placeholder goes in front of
    // the options.
    if (!parser.parse(QStringList{QStringLiteral("velkdb")} + args))
        return Usage(err, parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return Usage(err, QStringLiteral("unexpected argument '%1'")
                              .arg(parser.positionalArguments().first()));
    if (parser.isSet(bonus) && parser.isSet(noBonus))
        return Usage(err, QStringLiteral("--bonus and --no-bonus cannot both be given"));

    RankSettings s = StoredSettings();
    QueryOptions &options = s.query;

    if (parser.isSet(home))
        options.homeNgr = parser.value(home);
    if (parser.isSet(date)) {
        const QDate day = ParseDmyDate(parser.value(date));
        if (!day.isValid())
            return Usage(err, QStringLiteral("Cannot convert date '%1'").arg(parser.value(date)));
        options.activationDate = day;
    }
    if (parser.isSet(bonus))
        options.bonusOn = true;
    if (parser.isSet(noBonus))
        options.bonusOn = false;
    if (parser.isSet(activated))
        options.includeActivated = true;
    if (parser.isSet(miles))
        options.miles = true;
    // --limit turns the limit on even when the stored settings have it off, and its text replaces
    // the stored one.
    if (parser.isSet(limit)) {
        options.limitOn = true;
        s.limitText = parser.value(limit);
    }
    // For example, a stored Distf of 1 with a Distl that is not a number, and no --limit given,
    // ends here as a usage error.
    if (options.limitOn && !ReadLimit(s.limitText, options.limit))
        return Usage(err, QStringLiteral("The distance limit '%1' is not a number").arg(s.limitText));
    if (parser.isSet(bearing)) {
        const QString mode = parser.value(bearing).toLower();
        // Matched after lowering the case, so "Degrees" works; any other word leaves all three
        // flags false and is refused below.
        s.bearing = BearingMode{mode == QLatin1String("degrees"), mode == QLatin1String("8"),
                                mode == QLatin1String("16")};
        if (!s.bearing.degrees && !s.bearing.point8 && !s.bearing.point16)
            return Usage(err, QStringLiteral("--bearing takes degrees, 8 or 16, not '%1'")
                                  .arg(parser.value(bearing)));
    }
    ListFormat listFormat = ListFormat::Text;
    if (parser.isSet(format)) {
        const std::optional<ListFormat> named = ListFormatFromName(parser.value(format));
        if (!named)
            return Usage(err, QStringLiteral("--format takes text, csv, tsv, gpx or kml, not '%1'")
                                  .arg(parser.value(format)));
        listFormat = *named;
    }
    // -1 means no cut; --top 0 is accepted and leaves an empty list.
    long long topCount = -1;
    if (parser.isSet(top)) {
        bool ok = false;
        topCount = parser.value(top).toLongLong(&ok);
        if (!ok || topCount < 0)
            return Usage(err, QStringLiteral("--top takes a whole number, not '%1'")
                                  .arg(parser.value(top)));
    }
    NeighbourCodes codes;
    // An option that is not given has an empty value, so the reference is checked only when --near
    // is set.
    const QString nearReference = parser.value(near).trimmed();
    if (parser.isSet(near) && !SplitReference(nearReference, codes))
        return Usage(err, QStringLiteral("'%1' is no summit reference (ASSOCIATION/REGION-NUMBER)")
                              .arg(nearReference));

    // Run Query measures from the home; the neighbours from the chosen
    // summit alone, which needs no home.
    if (!parser.isSet(near)) {
        if (options.homeNgr.trimmed().isEmpty())
            return Fail(err, QStringLiteral("no home: give --home QTH or set the QTH in the planner"));
        const HomeParse parsed = ParseHome(options.homeNgr);
        if (!parsed.ok)
            return Fail(err, QStringLiteral("the home '%1' is refused: %2")
                                 .arg(options.homeNgr, parsed.error));
        // The home as ParseHome gives it back replaces the text that was typed or stored.
        options.homeNgr = parsed.home.text;
    }

    RankedList list;
    try {
        // Always velk.mdb in the working directory; no option or setting names another file.
        auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
        if (parser.isSet(near)) {
            list = RankNeighbours(*db, codes, options, s.bearing);
            if (!list.neighbours.found)
                return Fail(err, QStringLiteral("Summit %1 cannot be found.").arg(nearReference));
        } else {
            list = RankSummits(*db, options, RunQueryName());
        }
        // With --top 10, 250 rows are cut to 10; with --top 500, 250 rows stay as they are. The
        // cut comes before AddPositions, so positions are looked up only for the rows that are
        // kept.
        if (topCount >= 0 && size_t(topCount) < list.rows.size())
            list.rows.resize(size_t(topCount));
        // Text and tsv lists carry no positions, so only the other formats need them read from the
        // database.
        if (listFormat != ListFormat::Text && listFormat != ListFormat::Tsv)
            AddPositions(*db, list.rows);
        // The database is closed before the list is written, so the write runs with no connection
        // open.
        db->Close();
    } catch (const DbError &e) {
        return Fail(err, e.message());
    }

    const ListWriteResult written = WriteList(out, listFormat, list.header, list.rows);
    // These counts go to err after the list even when the write has failed; that failure is
    // reported last and decides the exit code.
    if (list.notMeasured > 0)
        err << NotListedText(list.notMeasured) << Qt::endl;
    if (written.withoutPosition > 0)
        err << WithoutPositionText(written.withoutPosition) << Qt::endl;
    if (!written.ok)
        return Fail(err, written.error);
    return kDone;
}

} // namespace velk
