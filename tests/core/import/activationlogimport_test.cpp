// SPDX-License-Identifier: GPL-3.0-or-later
// The activator's log recorded in ACTIVATIONS: one row for each summit and
// day, what is left out and why, and a summary that accounts for every line.
#include "core/import/activationlogimport.h"
#include "core/store/database.h"
#include "support/import_fixture.h"

using namespace velk;
using namespace velk::test;

namespace {

// The log's last allowed day in these tests.
const QDate kToday(2024, 6, 1);

// The column names a log's header line carries; some cases begin with it and some do not, so the
// import must take a log either way.
const QByteArray kLogHeader = "Version,MyCallsign,MySummit,Date,Time,Band,Mode,OtherCallsign,"
                              "OtherSummit,Notes\n";

// Three summits in two associations, and one activation already stored (G/LD-002 on 2024-05-04)
// that every case expects to find untouched or counted as already recorded.
void MakeSummitDatabase()
{
    MakeDatabase(QStringLiteral("velk.mdb"),
                 {"INSERT INTO SUMMITS (REFERENCE, NAME, ASSOCIATION) VALUES"
                  " ('G/LD-001', 'One', 'G'), ('G/LD-002', 'Two', 'G'),"
                  " ('GW/NW-001', 'Three', 'GW')",
                  "INSERT INTO ACTIVATIONS (REFERENCE, DATE_ACTIVATED) VALUES"
                  " ('G/LD-002', '2024-05-04')"});
}

// Ordered by day, then reference, so the result can be compared with a fixed list; each row comes
// back as a "REFERENCE|DATE" string, as the expectations show.
QStringList Activations()
{
    return Rows(QStringLiteral(
        "SELECT REFERENCE, DATE_ACTIVATED FROM ACTIVATIONS ORDER BY DATE_ACTIVATED, REFERENCE"));
}

// Opens the database anew for each call and pins today to kToday, so whether a date lies ahead
// depends on 2024-06-01 and not on the clock; the default file is log.csv in the current working
// directory.
ActivationLogImportResult Import(const QString &file = QStringLiteral("log.csv"))
{
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    ActivationLogImportOptions options;
    options.today = kToday;
    return ImportActivationLog(*db, file, NoProgress(), options);
}

// One log and everything it must lead to: the summary's text after its fixed opening, the rows
// added to ACTIVATIONS and the reasons for lines left out.
struct LogCase {
    const char *name;
    QByteArray log;
    QString summary;       // after "Activation log log.csv: "
    QStringList added;     // rows of ACTIVATIONS beyond the one stored before
    QStringList leftOut;   // ActivationLogLeftOut's lines
};

class ActivationLogImport : public ::testing::TestWithParam<LogCase> {};

TEST_P(ActivationLogImport, RecordsEachSummitAndDayOnce)
{
    const LogCase &c = GetParam();
    // Each case gets a new temporary directory, so no database or log from one case reaches the
    // next.
    TempWorkDir dir;
    MakeSummitDatabase();
    WriteFile(QStringLiteral("log.csv"), c.log);
    const ActivationLogImportResult result = Import();
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    EXPECT_EQ(ActivationLogImportSummary(result, dir.file(QStringLiteral("log.csv"))),
              QStringLiteral("Activation log log.csv: ") + c.summary);
    // The row stored before the import is appended here rather than written into every case; both
    // sides are sorted, so only the set of rows is compared, not their order.
    QStringList expected = c.added;
    expected << QStringLiteral("G/LD-002|2024-05-04");
    expected.sort();
    QStringList rows = Activations();
    rows.sort();
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(ActivationLogLeftOut(result, QStringLiteral("log.csv"), 10), c.leftOut);
}

// In the first case two contacts from G/LD-001 on 03/05/24 make one activation, lower-case lines
// still match stored summits, and forms like 4/5/2024 and 9:05 are read: 3 activations of 2
// summits. Unknown summits are counted per line but named once per reference in any letter case,
// five at most before "…". A date equal to today is kept even at 23:59. Empty fields beyond the
// tenth leave a line whole, a filled eleventh damages it; the year 99 becomes 1999, since 2099
// would lie after today.
const LogCase kLogCases[] = {
    {"header_both_date_and_time_forms_any_letter_case",
     kLogHeader + "V2,M0ABC/P,G/LD-001,03/05/24,1200,14MHz,CW,G4XYZ\n"
                  "V2,M0ABC/P,G/LD-001,03/05/24,1205,14MHz,CW,G4XYY\n"
                  "v2,m0abc/p,g/ld-001,04/05/2024,12:10,7MHz,SSB,G4XYZ\n"
                  "V2,M0ABC/P,gw/nw-001,4/5/2024,9:05,7MHz,SSB,G4XYZ\n",
     "3 activations of 2 summits added, 0 already recorded, 0 lines for summits not in the"
     " database left out, 0 chaser lines left out.",
     {"G/LD-001|2024-05-03", "G/LD-001|2024-05-04", "GW/NW-001|2024-05-04"}, {}},
    {"no_header_quoted_fields_and_notes",
     "\"V2\",\"M0ABC\",\"GW/NW-001\",\"01/06/2024\",\"0900\",\"2m\",\"FM\",\"M1AAA\",,"
     "\"Notes, with a comma\nand a second line\"\r\n"
     "V2,M0ABC,GW/NW-001,01/06/24,0905,2m,FM,M1AAB,G/LD-001,\"said \"\"hello\"\"\"\r\n",
     "1 activation of 1 summit added, 0 already recorded, 0 lines for summits not in the"
     " database left out, 0 chaser lines left out.",
     {"GW/NW-001|2024-06-01"}, {}},
    {"chaser_lines_and_one_already_recorded",
     "V2,M0ABC,,02/05/24,1200,14MHz,CW,G4XYZ,G/LD-001\n"
     "V2,M0ABC,\"\",02/05/24,1201,14MHz,CW,G4XYY,G/LD-002\n"
     "V2,M0ABC,G/LD-002,04/05/24,1200,14MHz,CW,G4XYZ\n",
     "0 activations of 0 summits added, 1 already recorded, 0 lines for summits not in the"
     " database left out, 2 chaser lines left out.",
     {}, {}},
    {"unknown_summits_first_few_named",
     "V2,M0ABC,X/AA-001,01/05/24,1200,20m,CW,G4XYZ\n"
     "V2,M0ABC,x/aa-001,01/05/24,1201,20m,CW,G4XYZ\n"
     "V2,M0ABC,X/AA-002,01/05/24,1202,20m,CW,G4XYZ\n"
     "V2,M0ABC,X/AA-003,01/05/24,1203,20m,CW,G4XYZ\n"
     "V2,M0ABC,X/AA-004,01/05/24,1204,20m,CW,G4XYZ\n"
     "V2,M0ABC,X/AA-005,01/05/24,1205,20m,CW,G4XYZ\n"
     "V2,M0ABC,X/AA-006,01/05/24,1206,20m,CW,G4XYZ\n"
     "V2,M0ABC,G/LD-001,01/05/24,1207,20m,CW,G4XYZ\n",
     "1 activation of 1 summit added, 0 already recorded, 7 lines for summits not in the"
     " database (X/AA-001, X/AA-002, X/AA-003, X/AA-004, X/AA-005, …) left out, 0 chaser lines"
     " left out.",
     {"G/LD-001|2024-05-01"}, {}},
    {"one_unknown_summit",
     "V2,M0ABC,GW/XX-001,01/05/24,1200,20m,CW,G4XYZ\n",
     "0 activations of 0 summits added, 0 already recorded, 1 line for a summit not in the"
     " database (GW/XX-001) left out, 0 chaser lines left out.",
     {}, {}},
    {"dates_in_the_future_or_no_day",
     "V2,M0ABC,G/LD-001,02/06/2024,1200,20m,CW,G4XYZ\n"
     "V2,M0ABC,G/LD-001,31/02/2024,1200,20m,CW,G4XYZ\n"
     "V2,M0ABC,G/LD-001,2024-05-01,1200,20m,CW,G4XYZ\n"
     "V2,M0ABC,G/LD-001,01/06/2024,2359,20m,CW,G4XYZ\n",
     "1 activation of 1 summit added, 0 already recorded, 0 lines for summits not in the"
     " database left out, 0 chaser lines left out, 3 lines with a date that is no day or lies"
     " ahead left out.",
     {"G/LD-001|2024-06-01"},
     {"log.csv, line 1: the date '02/06/2024' lies after today",
      "log.csv, line 2: the date '31/02/2024' is no day (dd/mm/yy or dd/mm/yyyy)",
      "log.csv, line 3: the date '2024-05-01' is no day (dd/mm/yy or dd/mm/yyyy)"}},
    {"damaged_lines",
     "V2,M0ABC,G/LD-001,01/05/24,1200,20m,CW,G4XYZ\n"
     "V2,M0ABC,G/LD-001,01/05/24,1200,20m,CW\n"
     "V1,M0ABC,G/LD-001,01/05/24,1200,20m,CW,G4XYZ\n"
     "V2,M0ABC,G/LD-001,01/05/24,2460,20m,CW,G4XYZ\n"
     "V2,M0ABC,G/LD-001,01/05/24,1200,20m,CW,G4XYZ,,notes,more\n"
     "V2,M0ABC,G/LD-001,01/05/24,1200,20m,CW,G4XYZ,,notes,,,\n",
     "1 activation of 1 summit added, 0 already recorded, 0 lines for summits not in the"
     " database left out, 0 chaser lines left out, 4 damaged lines left out.",
     {"G/LD-001|2024-05-01"},
     {"log.csv, line 2: 7 fields; a log line has 8 to 10",
      "log.csv, line 3: it begins with 'V1', not V2",
      "log.csv, line 4: the time '2460' is no time of day (HHMM or HH:MM)",
      "log.csv, line 5: 11 fields; a log line has 8 to 10"}},
    {"two_digit_year_ahead_is_last_century",
     "V2,M0ABC,G/LD-001,31/12/99,1200,20m,CW,G4XYZ\n",
     "1 activation of 1 summit added, 0 already recorded, 0 lines for summits not in the"
     " database left out, 0 chaser lines left out.",
     {"G/LD-001|1999-12-31"}, {}},
};

// The lambda names each instance after its case, so a failure reads as
// Logs/ActivationLogImport.damaged_lines.
INSTANTIATE_TEST_SUITE_P(Logs, ActivationLogImport, ::testing::ValuesIn(kLogCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A second import of the same log adds nothing and says so.
TEST(ActivationLogImportAgain, RepeatedImportAddsNothing)
{
    TempWorkDir dir;
    MakeSummitDatabase();
    WriteFile(QStringLiteral("log.csv"), "V2,M0ABC,G/LD-001,01/05/24,1200,20m,CW,G4XYZ\n"
                                         "V2,M0ABC,GW/NW-001,02/05/24,1200,20m,CW,G4XYZ\n");
    // The first import adds two rows to the one MakeSummitDatabase stored, hence the size 3
    // checked below; the second finds both already recorded and must add none.
    ASSERT_TRUE(Import().completed);
    const QStringList first = Activations();
    const ActivationLogImportResult again = Import();
    ASSERT_TRUE(again.completed);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.alreadyRecorded, 2);
    EXPECT_EQ(Activations(), first);
    EXPECT_EQ(first.size(), 3);
}

// The rows carry the summit's reference as stored, which Run Query matches
// byte for byte; an older row in another letter case counts as recorded.
TEST(ActivationLogImportAgain, RowsCarryTheStoredReference)
{
    // The summit is stored as 'G/ld-001' and the older activation as 'g/LD-001', while the log
    // writes G/LD-001 on both lines. The 04/05 line matches the older row despite the case and
    // counts as recorded; the 01/05 line adds a row spelled 'G/ld-001', as in SUMMITS.
    TempWorkDir dir;
    MakeDatabase(QStringLiteral("velk.mdb"),
                 {"INSERT INTO SUMMITS (REFERENCE, NAME, ASSOCIATION) VALUES"
                  " ('G/ld-001', 'One', 'G')",
                  "INSERT INTO ACTIVATIONS (REFERENCE, DATE_ACTIVATED) VALUES"
                  " ('g/LD-001', '2024-05-04')"});
    WriteFile(QStringLiteral("log.csv"), "V2,M0ABC,G/LD-001,01/05/24,1200,20m,CW,G4XYZ\n"
                                         "V2,M0ABC,G/LD-001,04/05/24,1200,20m,CW,G4XYZ\n");
    const ActivationLogImportResult result = Import();
    ASSERT_TRUE(result.completed);
    EXPECT_EQ(result.alreadyRecorded, 1);
    EXPECT_EQ(Activations(), (QStringList{"G/ld-001|2024-05-01", "g/LD-001|2024-05-04"}));
}

// A file that is no log, or holds no lines, changes nothing and says why.
TEST(ActivationLogImportFailure, NothingIsChanged)
{
    // An empty message means only the closing sentence "Nothing was changed." is checked for that
    // case.
    struct Case {
        const char *name;
        QByteArray file;
        QString message;
    };
    // The no_text bytes are built with explicit lengths because they hold zero bytes, where a
    // plain literal would end.
    const Case cases[] = {
        {"summit_list", "SummitCode,SummitName\nG/LD-001,One\nG/LD-002,Two\n",
         "log.csv is no activation log: none of its lines begins with V2\nNothing was changed."},
        {"header_only", kLogHeader, "log.csv holds no log lines\nNothing was changed."},
        {"no_text", QByteArray("V2,\xff\xfe\x00\x01", 8) + QByteArray(3, '\0'), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempWorkDir dir;
        MakeSummitDatabase();
        WriteFile(QStringLiteral("log.csv"), c.file);
        const ActivationLogImportResult result = Import();
        EXPECT_FALSE(result.completed);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(result.message, c.message);
        }
        EXPECT_TRUE(result.message.endsWith(QStringLiteral("\nNothing was changed.")));
        // Whatever the refused file, only the row stored before the import is left in ACTIVATIONS.
        EXPECT_EQ(Activations(), QStringList{"G/LD-002|2024-05-04"});
    }
    TempWorkDir dir;
    MakeSummitDatabase();
    // No file named missing.csv is written, so the import must fail and name the file at the start
    // of its message.
    const ActivationLogImportResult missing = Import(QStringLiteral("missing.csv"));
    EXPECT_FALSE(missing.completed);
    EXPECT_TRUE(missing.message.startsWith(QStringLiteral("Cannot find 'missing.csv'")))
        << missing.message.toStdString();
}

// The progress goes over the log's lines and ends at their number.
TEST(ActivationLogImportProgress, GoesOverEveryLine)
{
    // Recorder notes begin and end as events but keeps only the latest step, so the test checks
    // where progress starts and where it stops, not each step between.
    struct Recorder : Progress {
        void begin(int maximum) override { events << QStringLiteral("begin %1").arg(maximum); }
        void step(int value) override { last = value; }
        void end() override { events << QStringLiteral("end at %1").arg(last); }
        QStringList events;
        int last = 0;
    } progress;
    TempWorkDir dir;
    MakeSummitDatabase();
    // The header and 40 log lines make 41 lines, the number begin must announce and the last step
    // must reach: the header counts as a line too.
    QByteArray log = kLogHeader;
    for (int i = 0; i < 40; ++i)
        log += "V2,M0ABC,G/LD-001,01/05/24,1200,20m,CW,G4XYZ\n";
    WriteFile(QStringLiteral("log.csv"), log);
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    ActivationLogImportOptions options;
    options.today = kToday;
    // ImportActivationLog is called directly because Import() always passes NoProgress().
    ASSERT_TRUE(ImportActivationLog(*db, QStringLiteral("log.csv"), progress, options).completed);
    EXPECT_EQ(progress.events, (QStringList{"begin 41", "end at 41"}));
}

} // namespace
