// SPDX-License-Identifier: GPL-3.0-or-later
// The import engine: what each data line stores, when names are asked, the
// progress, the reference messages and the failures that stop the import.
#include "core/import/velkdataimport.h"

#include "core/geo/geo.h"
#include "support/import_fixture.h"
#include "support/locale_guard.h"

#include <QDir>

#include <sqlite3.h>

#include <functional>
#include <tuple>

using namespace velk;
using namespace velk::test;

namespace {

// Answers the questions with names made from the codes and records every
// call, the progress's among them.
class Recorder : public NameQuestions, public Progress {
public:
    // The call is recorded before anything else, so a question that ends in ImportStopped still
    // shows in calls and in questions(). With stopAsking set, every association question throws.
    // Otherwise a null associationAnswer gives the code plus " name" (GW gives "GW name"), and any
    // non-null answer is returned as it is. A non-null answer is how the failure cases feed a name
    // that is too long or holds a line break.
    QString AskAssociationName(const QString &code) override
    {
        calls << QStringLiteral("association %1").arg(code);
        if (stopAsking)
            throw ImportStopped(QStringLiteral("no name for %1").arg(code));
        return associationAnswer.isNull() ? code + QStringLiteral(" name") : associationAnswer;
    }
    // The record holds the association code, the association name the engine passed in
    // parentheses, and the region code, e.g. "region GW (Wales) SW". Tests can therefore check
    // which stored or answered name went with each region question. The answer is always the
    // region code plus " name", so an empty code yields " name".
    QString AskRegionName(const QString &assoc, const QString &assocName,
                          const QString &region) override
    {
        calls << QStringLiteral("region %1 (%2) %3").arg(assoc, assocName, region);
        return region + QStringLiteral(" name");
    }
    // Progress calls go into the same list as the questions. Tests can then assert their order,
    // e.g. that "begin 10" comes before the first question, or that "end" is the very last call.
    void begin(int maximum) override { calls << QStringLiteral("begin %1").arg(maximum); }
    void step(int value) override { calls << QStringLiteral("progress %1").arg(value); }
    void end() override { calls << QStringLiteral("end"); }

    // Keeps only the entries that start with "association" or "region", leaving begin, progress
    // and end out. This lets a test compare the questions alone while the progress varies with the
    // line count.
    QStringList questions() const
    {
        QStringList q;
        for (const QString &c : calls)
            if (c.startsWith(QLatin1String("association")) || c.startsWith(QLatin1String("region")))
                q << c;
        return q;
    }

    // Every question and progress call, in the order it arrived. It is not cleared between runs,
    // so two runs on one fixture add up: after RunningTwice it holds the first run's two questions
    // and none from the second.
    QStringList calls;
    // Null by default, which keeps the code-based name; ImportFailure sets it from
    // FailureCase::associationName before the run.
    QString associationAnswer;
    bool stopAsking = false;
};

// The same Recorder serves as both NameQuestions and Progress, so one list shows their
// interleaving. Only batchRows is set; every other option keeps its default. When called directly
// the default is 50000 rows, while the fixture's run() passes 5000 unless told otherwise.
VelkdataImportResult ImportInto(Database &db, Recorder &ui, int batchRows = 50000)
{
    VelkdataImportOptions options;
    options.batchRows = batchRows;
    return ImportVelkdata(db, kVelkdataFileName, ui, ui, options);
}

// Each test gets a fresh work directory and a velk.mdb built in SetUp from the statements in
// existing. Whether the database has CHECK constraints depends on withChecks. Subclasses must set
// existing or withChecks before calling Import::SetUp, which reads them once.
class Import : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (withChecks)
            MakeDatabase(QStringLiteral("velk.mdb"), existing);
        else
            MakeDatabaseWithoutChecks(QStringLiteral("velk.mdb"), existing);
    }

    // Writes the list under the fixed file name and opens a new connection on each call. A test
    // can therefore call run twice against the same database, as RunningTwice does, while ui keeps
    // gathering calls across both runs.
    VelkdataImportResult run(const QByteArray &file, int batchSize = 5000)
    {
        WriteFile(kVelkdataFileName, file);
        auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
        return ImportInto(*db, ui, batchSize);
    }

    TempWorkDir dir;
    QStringList existing;
    bool withChecks = true;  // false: a database made by another tool, without CHECK constraints
    Recorder ui;
};

// Reads the stored summits in insertion order. The expected rows in this file show each row joined
// with '|' and a NULL as "<null>". LOCATION holds the grid reference as cleaned, and ASSOCIATION
// holds the part of the reference before the '/'.
const QString kSummitFields = QStringLiteral(
    "SELECT REFERENCE, NAME, ALT, LOCATION, POINTS, OUT_OF_BOUNDS, ACTIVATIONS, ACTIVATED_BY,"
    " ACTIVATED_WHEN, ASSOCIATION FROM SUMMITS ORDER BY rowid");

// --- the columns -------------------------------------------------------------

struct HeaderCase {
    const char *name;
    QByteArray file;
};

class ImportColumnsFound : public Import, public ::testing::WithParamInterface<HeaderCase> {};

// The three headers differ in column order, in letter case and in extra columns, yet all yield the
// same row. Columns are therefore found by name, regardless of case, and unneeded ones are
// ignored. The date written 05/01/2005 is stored as 2005-01-05, so it is read day first.
TEST_P(ImportColumnsFound, InAnyOrderCaseAndWithExtras)
{
    const VelkdataImportResult r = run(GetParam().file);
    ASSERT_EQ(r.outcome, VelkdataOutcome::Completed) << r.message.toStdString();
    EXPECT_EQ(Rows(kSummitFields),
              QStringList{QStringLiteral("GW/NW-02|Snowdon|1085|SH609543|10|<null>|3|ABC|"
                                         "2005-01-05|GW")});
}

// In extra_columns, region, height_ft and x are not among the needed columns. The data line ends
// with a comma, so it has eleven fields, one for each header name, the last of them empty.
const HeaderCase kHeaderCases[] = {
    {"as_listed",
     "ref,Name,alt_m,mapref,points,activations,activated_by,last_activated\n"
     "GW/NW-02,Snowdon,1085,SH609543,10,3,ABC,05/01/2005\n"},
    {"other_order_and_case",
     "LAST_ACTIVATED,Points,MAPREF,name,REF,Activated_By,ACTIVATIONS,Alt_M\n"
     "05/01/2005,10,SH609543,Snowdon,GW/NW-02,ABC,3,1085\n"},
    {"extra_columns",
     "region,ref,Name,height_ft,alt_m,mapref,points,activations,activated_by,last_activated,x\n"
     "North Wales,GW/NW-02,Snowdon,3560,1085,SH609543,10,3,ABC,05/01/2005,\n"},
};

INSTANTIATE_TEST_SUITE_P(Import, ImportColumnsFound, ::testing::ValuesIn(kHeaderCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- the values of one line ---------------------------------------------------

struct ValueCase {
    const char *name;
    QByteArray line;
    const char *stored;  // the SUMMITS row as kSummitFields reads it
};

class ImportValues : public Import, public ::testing::WithParamInterface<ValueCase> {};

// Each case is one data line after kHeader, its fields in the order the expected rows show:
// reference, name, altitude, grid reference, points, activations, call sign, date. The assertion
// compares the whole stored row, so a change in how any single field is cleaned shows here.
TEST_P(ImportValues, AreStoredCleanedUp)
{
    const VelkdataImportResult r = run(kHeader + GetParam().line + "\n");
    ASSERT_EQ(r.outcome, VelkdataOutcome::Completed) << r.message.toStdString();
    EXPECT_EQ(Rows(kSummitFields), QStringList{QString::fromUtf8(GetParam().stored)});
}

// A quoted reference and an unquoted name lose their outer blanks, and "SH 607 544" loses its
// inner ones to become SH607544. An empty call sign is stored as NULL, but a quoted one of blanks
// only becomes empty text. Empty numbers become NULL. "1085.0", "1e1" and "+3" are stored as 1085,
// 10 and 3. Three date forms all give 2005-01-05, and a date that cannot be read is kept as text.
// An apostrophe stays in both codes.
const ValueCase kValueCases[] = {
    {"blanks_around_ref_and_inside_mapref",
     "\" GW/NW-02 \",  Snowdon  ,1085,SH 607 544,10,0,,",
     "GW/NW-02|Snowdon|1085|SH607544|10|<null>|0|<null>|<null>|GW"},
    {"activated_by_trimmed_and_upper_case",
     "GW/NW-02,Snowdon,1085,SH607544,10,1,\" abc \",",
     "GW/NW-02|Snowdon|1085|SH607544|10|<null>|1|ABC|<null>|GW"},
    {"activated_by_blanks_only_is_empty_text",
     "GW/NW-02,Snowdon,1085,SH607544,10,1,\"  \",",
     "GW/NW-02|Snowdon|1085|SH607544|10|<null>|1||<null>|GW"},
    {"empty_numbers_stay_empty", "GW/NW-02,Snowdon,,SH607544,,,,",
     "GW/NW-02|Snowdon|<null>|SH607544|<null>|<null>|<null>|<null>|<null>|GW"},
    {"whole_numbers_written_as_reals", "GW/NW-02,Snowdon,1085.0,SH607544,1e1,+3,,",
     "GW/NW-02|Snowdon|1085|SH607544|10|<null>|3|<null>|<null>|GW"},
    {"date_dd_mmm_yyyy", "GW/NW-02,Snowdon,1085,SH607544,10,1,X,05-Jan-2005",
     "GW/NW-02|Snowdon|1085|SH607544|10|<null>|1|X|2005-01-05|GW"},
    {"date_iso", "GW/NW-02,Snowdon,1085,SH607544,10,1,X,2005-01-05",
     "GW/NW-02|Snowdon|1085|SH607544|10|<null>|1|X|2005-01-05|GW"},
    {"date_that_is_no_date_kept_as_text", "GW/NW-02,Snowdon,1085,SH607544,10,1,X,summer 2005",
     "GW/NW-02|Snowdon|1085|SH607544|10|<null>|1|X|summer 2005|GW"},
    {"quoted_name_with_comma_and_quotes",
     "GW/NW-02,\"Yr Wyddfa, \"\"Snowdon\"\"\",1085,SH607544,10,0,,",
     "GW/NW-02|Yr Wyddfa, \"Snowdon\"|1085|SH607544|10|<null>|0|<null>|<null>|GW"},
    {"apostrophe_in_codes", "O'K/B'D-01,Pen y Fan,886,SO012215,8,0,,",
     "O'K/B'D-01|Pen y Fan|886|SO012215|8|<null>|0|<null>|<null>|O'K"},
};

INSTANTIATE_TEST_SUITE_P(Import, ImportValues, ::testing::ValuesIn(kValueCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Three lines share association O'K and region B'D, yet each is asked only once. The second and
// third lines must therefore find the codes the first line stored, apostrophes and all.
TEST_F(Import, ApostropheCodesAreFoundAgainOnTheNextLine)
{
    const VelkdataImportResult r = run(kHeader + SummitLines(3, "O'K/B'D-"));
    ASSERT_EQ(r.outcome, VelkdataOutcome::Completed) << r.message.toStdString();
    EXPECT_EQ(ui.questions(),
              (QStringList{"association O'K", "region O'K (O'K name) B'D"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, REGION, NAME FROM REGIONS")),
              QStringList{"O'K|B'D|B'D name"});
}

// --- associations and regions -------------------------------------------------

TEST_F(Import, AsksEachNewAssociationAndRegionOnceOnTheirFirstLine)
{
    // Ten lines of GW/NW ask one association and one region question, both on the first line. The
    // progress begins with the count of data lines before any question is put, as the first three
    // calls show.
    const VelkdataImportResult r = run(kHeader + SummitLines(10));
    ASSERT_EQ(r.outcome, VelkdataOutcome::Completed);
    EXPECT_EQ(ui.questions(), (QStringList{"association GW", "region GW (GW name) NW"}));
    EXPECT_EQ(ui.calls.mid(0, 3),
              (QStringList{"begin 10", "association GW", "region GW (GW name) NW"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, NAME FROM ASSOCIATIONS")),
              QStringList{"GW|GW name"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, REGION, NAME FROM REGIONS")),
              QStringList{"GW|NW|NW name"});
    EXPECT_EQ(SummitCount(), 10);
    EXPECT_EQ(r.summitsAdded, 10);
    EXPECT_EQ(r.associationsAdded, 1);
    EXPECT_EQ(r.regionsAdded, 1);
}

// In GW/-02 nothing stands between '/' and '-', so the region code is empty. It is still asked
// once, with an empty code at the end of the question, and the second line finds it. The stored
// name is " name" because the Recorder appends to the empty code.
TEST_F(Import, EmptyRegionCodeIsLookedUpAndAskedLikeAnyOther)
{
    const VelkdataImportResult r = run(kHeader + "GW/-02,Hill,500,SH607544,4,0,,\nGW/-03,Hill,500,SH607544,4,0,,\n");
    ASSERT_EQ(r.outcome, VelkdataOutcome::Completed);
    EXPECT_EQ(ui.questions(), (QStringList{"association GW", "region GW (GW name) "}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, REGION, NAME FROM REGIONS")),
              QStringList{"GW|| name"});  // empty code, named " name"
}

// The database starts with GW named Wales, G with a NULL name, and regions GW/NW and G/SW.
// Import::SetUp comes last because it builds the database from existing.
class ImportKnownCodes : public Import {
protected:
    void SetUp() override
    {
        existing = {QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('GW', 'Wales')"),
                    QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('G', NULL)"),
                    QStringLiteral("INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'NW', 'North Wales')"),
                    // the same region code in another association is another region
                    QStringLiteral("INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('G', 'SW', 'South West')")};
        Import::SetUp();
    }
};

// GW/NW lines need no question. GW/SW is new even though G/SW exists, so a region is keyed by its
// association too. G/LD is new under G, whose NULL name reaches the question as "()". No
// association question is asked, since both codes are stored.
TEST_F(ImportKnownCodes, AskOnlyForWhatIsNewWithTheStoredAssociationName)
{
    const VelkdataImportResult r =
        run(kHeader + SummitLines(2) + SummitLines(1, "GW/SW-") + SummitLines(1, "G/LD-"));
    ASSERT_EQ(r.outcome, VelkdataOutcome::Completed) << r.message.toStdString();
    // An association without a name shows an empty one.
    EXPECT_EQ(ui.questions(), (QStringList{"region GW (Wales) SW", "region G () LD"}));
    EXPECT_EQ(SummitCount(), 4);
}

// --- progress -------------------------------------------------------------------

struct ProgressCase {
    // The entire expected call list. ImportKnownCodes is the base, so no question enters it and
    // the list holds progress calls only.
    int lines;
    QStringList progress;
};

class ImportProgress : public ImportKnownCodes,
                       public ::testing::WithParamInterface<ProgressCase> {};

// The progress steps at every sixteenth line with the line count, then once more with the total.
// With 15 lines there is only the final step, 15. With 16 the final step repeats 16. With 33 the
// steps are 16, 32 and then 33.
TEST_P(ImportProgress, StepsOnEverySixteenthLineAndToTheEnd)
{
    const VelkdataImportResult r = run(kHeader + SummitLines(GetParam().lines));
    ASSERT_EQ(r.outcome, VelkdataOutcome::Completed);
    EXPECT_EQ(ui.calls, GetParam().progress);
}

INSTANTIATE_TEST_SUITE_P(
    Import, ImportProgress,
    ::testing::Values(ProgressCase{15, {"begin 15", "progress 15", "end"}},
                      ProgressCase{16, {"begin 16", "progress 16", "progress 16", "end"}},
                      ProgressCase{33, {"begin 33", "progress 16", "progress 32", "progress 33",
                                        "end"}}),
    [](const auto &info) { return std::to_string(info.param.lines) + "_lines"; });

// --- the reference messages -----------------------------------------------------

struct ReferenceCase {
    const char *name;
    // The raw third data line, placed between two GW/NW lines and two GW/SE lines.
    QByteArray third;
    const char *message;
    int associations;  // association rows afterwards
};

class ImportReference : public Import, public ::testing::WithParamInterface<ReferenceCase> {};

// A reference without '/' or '-' ends the program rather than stopping the import, and progress is
// never ended. The first two rows are kept even though 5000 rows make one open batch, so the
// engine commits what it has read before reporting. The GW/SE lines after the bad one are never
// stored.
TEST_P(ImportReference, EndsTheProgramKeepingTheRowsBefore)
{
    const VelkdataImportResult r =
        run(kHeader + SummitLines(2) + GetParam().third + "\n" + SummitLines(2, "GW/SE-"),
            /*batchSize=*/5000);
    EXPECT_EQ(r.outcome, VelkdataOutcome::EndProgram);
    EXPECT_EQ(r.message, QString::fromUtf8(GetParam().message));
    // The message is shown over the progress, and the program ends.
    EXPECT_FALSE(ui.calls.contains(QStringLiteral("end")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT REFERENCE FROM SUMMITS ORDER BY rowid")),
              (QStringList{"GW/NW-01", "GW/NW-02"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION FROM ASSOCIATIONS")).size(),
              GetParam().associations);
}

// The message places the reference just as read, untrimmed, directly before "has". The first
// case's quoted blanks thus surround it, while "GX/NW03" runs into "has". In no_dash the line's
// association GX is created before the '-' is looked for, so two association rows remain, against
// one when the '/' is missing.
INSTANTIATE_TEST_SUITE_P(
    Import, ImportReference,
    ::testing::Values(
        ReferenceCase{"no_slash", "\"  GWNW-03 \",Hill,500,SH607544,4,0,,",
                      "Reference   GWNW-03 has no '/' separator", 1},
        // The association of the line is created before the "-" is looked for, and stays.
        ReferenceCase{"no_dash", "GX/NW03,Hill,500,SH607544,4,0,,",
                      "Reference GX/NW03has no '-' separator", 2}),
    [](const auto &info) { return std::string(info.param.name); });

// --- bad lists: what the user is told, and what the database holds after -------

struct FailureCase {
    const char *name;
    QByteArray file;       // VELKDATA.TXT; empty: no file at all
    QStringList expected;  // texts the message must hold
    int saved;             // summits stored afterwards: the file's first ones, GW/NW-01 on
    bool progressShown;    // the progress display was begun (and must be ended)
    QString associationName = QString();  // the name given for a new association
};

// Each list goes into a database made by this program and into one made by
// another tool, which has no CHECK constraints: the import itself refuses
// what does not fit.
class ImportFailure : public Import,
                      public ::testing::WithParamInterface<std::tuple<FailureCase, bool>> {
protected:
    // The bool of the tuple picks the kind of database before Import::SetUp creates it.
    void SetUp() override
    {
        withChecks = std::get<1>(GetParam());
        Import::SetUp();
    }
};

// With no file, the import runs directly; otherwise associationAnswer is set before run. Batches
// of two rows make the three good lines two commits, 2 then 1, so a stop on the fifth line of the
// file tests rows from more than one batch. The stored references must be exactly the file's first
// c.saved ones, matching summitsAdded. When nothing at all was added, the message must end with
// "Nothing was imported."
TEST_P(ImportFailure, StopsWithAMessageKeepingTheRowsBefore)
{
    const FailureCase &c = std::get<0>(GetParam());
    VelkdataImportResult r;
    if (c.file.isEmpty()) {
        auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
        r = ImportInto(*db, ui, 2);
    } else {
        ui.associationAnswer = c.associationName;
        r = run(c.file, /*batchSize=*/2);
    }
    EXPECT_EQ(r.outcome, VelkdataOutcome::Stopped);
    for (const QString &text : c.expected)
        EXPECT_TRUE(r.message.contains(text))
            << "'" << r.message.toStdString() << "' lacks '" << text.toStdString() << "'";
    // Ended before the caller shows the message.
    EXPECT_EQ(ui.calls.contains(QStringLiteral("end")), c.progressShown);
    if (c.progressShown) {
        EXPECT_EQ(ui.calls.last(), QStringLiteral("end"));
    }
    // None lost, none invented: the file's first summits, as many as reported.
    const QStringList first{"GW/NW-01", "GW/NW-02", "GW/NW-03"};
    EXPECT_EQ(Rows(QStringLiteral("SELECT REFERENCE FROM SUMMITS ORDER BY rowid")),
              first.mid(0, c.saved));
    EXPECT_EQ(r.summitsAdded, c.saved);
    if (c.saved == 0 && !r.associationsAdded) {
        EXPECT_TRUE(r.message.endsWith(QLatin1String("\nNothing was imported.")))
            << r.message.toStdString();
    }
}

// Data lines two to four of the file; a bad line after them is the file's fifth.
const QByteArray kThreeGood = SummitLines(3);
// The tail of the message after a stop with three summits, one association and one region
// committed. The last summit stored came from the file's fourth line.
const QByteArray kSavedThree = "Saved before the stop: 3 summits (the last from line 4 of"
                               " VELKDATA.TXT), 1 new association and 1 new region.";

// Drops kHeader's final newline and appends x0 to x299. Its 8 columns plus 300 give the 308 that
// the expected message names.
QByteArray manyColumnsHeader()
{
    QByteArray header = kHeader.chopped(1);
    for (int i = 0; i < 300; ++i)
        header += ",x" + QByteArray::number(i);
    return header + "\n";
}

// Header problems stop before progress begins and save nothing. A bad value or reference on the
// fifth line saves the three lines before it and ends the progress. An association name answer is
// checked at the first line's question, so nothing is saved. Lengths, control characters, field
// counts and quoting stop before any write. Limits come from the messages: 20 characters for a
// reference and a call sign, 100 for a name, 4 for an association code, 50 for its name. A long
// field is shown cut to 80 characters plus "...". Lines ended by a lone CR are still counted.
const FailureCase kFailureCases[] = {
    {"missing_file", {}, {"Cannot find 'VELKDATA.TXT'"}, 0, false},
    {"missing_column",
     "ref,Name,alt_m,points,activations,activated_by,last_activated\nGW/NW-01,a,1,1,1,,\n",
     {"VELKDATA.TXT, line 1", "'mapref' is missing"}, 0, false},
    {"missing_columns",
     "ref,Name,alt_m,mapref,activations\nGW/NW-01,a,1,SH607544,1\n",
     {"VELKDATA.TXT, line 1", "'points', 'activated_by', 'last_activated' are missing"}, 0,
     false},
    {"no_data_lines", kHeader, {"VELKDATA.TXT has no data lines"}, 0, false},
    {"empty_ref", kHeader + kThreeGood + ",Hill,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column ref", "empty", kSavedThree}, 3, true},
    {"empty_name", kHeader + kThreeGood + "GW/NW-09,\"  \",500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column Name", "empty", kSavedThree}, 3, true},
    {"empty_mapref", kHeader + kThreeGood + "GW/NW-09,Hill,500,,4,0,,\n",
     {"VELKDATA.TXT, line 5, column mapref", "empty"}, 3, true},
    {"alt_not_a_number", kHeader + kThreeGood + "GW/NW-09,Hill,high,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column alt_m: the value 'high' is not a whole number"}, 3, true},
    {"alt_too_large", kHeader + kThreeGood + "GW/NW-09,Hill,9.1e18,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column alt_m: the value '9.1e18' is too large to be stored"}, 3,
     true},
    {"points_not_whole", kHeader + kThreeGood + "GW/NW-09,Hill,500,SH607544,2.5,0,,\n",
     {"VELKDATA.TXT, line 5, column points: the value '2.5' is not a whole number"}, 3, true},
    {"association_code_too_long", kHeader + kThreeGood + "GWXYZ/NW-09,Hill,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column ref: the association code 'GWXYZ' of 'GWXYZ/NW-09' has 5"
      " characters; at most 4 fit",
      kSavedThree},
     3, true},
    {"association_name_too_long", kHeader + kThreeGood,
     {"The name given for the new association 'GW' has 51 characters; at most 50 fit"}, 0, true,
     QString(51, QLatin1Char('x'))},
    {"association_name_with_a_line_break", kHeader + kThreeGood,
     {"The name given for the new association 'GW' holds the control character U+000A at"
      " character 6"},
     0, true, QStringLiteral("Wales\nNorth")},
    // Markers and terminal commands in a value are shown as they are, the
    // commands harmless.
    {"alt_with_markers", kHeader + kThreeGood + "GW/NW-09,Hill,%2%1,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column alt_m: the value '%2%1' is not a whole number"}, 3, true},
    {"points_with_terminal_commands",
     kHeader + kThreeGood + "GW/NW-09,Hill,500,SH607544,\x1b[2J\x1b]0;x\x07,0,,\n",
     {"VELKDATA.TXT, line 5, column points: the value '\\x1b[2J\\x1b]0;x\\x07' is not a whole"
      " number"},
     3, true},
    // Text longer than its field stops the import before anything is written.
    {"reference_too_long", kHeader + kThreeGood + "GW/NW-" + QByteArray(15, '1') + ",Hill,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column ref: the field 'GW/NW-" + QString(15, '1')
      + "' has 21 characters; at most 20 fit"},
     0, false},
    {"name_too_long", kHeader + kThreeGood + "GW/NW-09," + QByteArray(101, 'n') + ",500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column Name: the field '" + QString(80, 'n')
      + "...' has 101 characters; at most 100 fit"},
     0, false},
    {"call_sign_too_long", kHeader + kThreeGood + "GW/NW-09,Hill,500,SH607544,4,0," + QByteArray(21, 'c') + ",\n",
     {"VELKDATA.TXT, line 5, column activated_by: the field '" + QString(21, 'c')
      + "' has 21 characters; at most 20 fit"},
     0, false},
    {"dash_before_slash", kHeader + kThreeGood + "G-W/NW09,Hill,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column ref", "G-W/NW09", "before the first '/'"}, 3, true},
    // What the first reading of the whole file finds stops the import before
    // anything is written.
    {"malformed_line", kHeader + kThreeGood + "GW/NW-09,Hill \"x\",500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5: malformed line"}, 0, false},
    {"quote_never_closed", kHeader + kThreeGood + "GW/NW-09,\"Hill,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5: malformed line", "never closed"}, 0, false},
    {"fewer_fields", kHeader + kThreeGood + "GW/NW-09,Hill,500\n",
     {"VELKDATA.TXT, line 5 has 3 fields; the header names 8"}, 0, false},
    {"one_field", kHeader + kThreeGood + "GW/NW-09\n",
     {"VELKDATA.TXT, line 5 has 1 field; the header names 8"}, 0, false},
    {"more_fields", kHeader + kThreeGood + "GW/NW-09,Hill,500,SH607544,4,0,,,x\n",
     {"VELKDATA.TXT, line 5 has 9 fields; the header names 8"}, 0, false},
    {"column_named_twice",
     "ref,Name,alt_m,mapref,points,activations,activated_by,last_activated,NAME\n"
     "GW/NW-01,Hill,500,SH607544,4,0,,,Hill\n",
     {"VELKDATA.TXT, line 1 names the column NAME twice (columns 2 and 9)"}, 0, false},
    {"too_many_columns", manyColumnsHeader(),
     {"VELKDATA.TXT, line 1 names 308 columns; at most 256 are read"}, 0, false},
    {"nul_in_reference",
     kHeader + kThreeGood + QByteArray("GW/NW") + '\0' + "-09,Hill,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column ref: the field holds the control character U+0000 at"
      " character 6"},
     0, false},
    {"escape_in_name", kHeader + kThreeGood + "GW/NW-09,Hill\x1b[1m,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column Name: the field holds the control character U+001B at"
      " character 5"},
     0, false},
    // A byte Windows-1252 leaves undefined stands for a control character.
    {"undefined_windows_1252_byte_in_name",
     kHeader + kThreeGood + "GW/NW-09,Hill\x81,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column Name: the field holds the control character U+0081 at"
      " character 5"},
     0, false},
    {"line_too_long",
     kHeader + kThreeGood + "GW/NW-09," + QByteArray(70000, 'x') + ",500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5: the line is longer than 64 KB"}, 0, false},
    {"quoted_field_running_on",
     kHeader + kThreeGood + "GW/NW-09,\"Hill\n" + QByteArray("more,text\n").repeated(8000),
     {"VELKDATA.TXT, line 5: a field in double quotes that starts on this line runs on"},
     0, false},
    {"cr_only_line_ends",
     QByteArray(kHeader + kThreeGood + "GW/NW-09,Hill,500,,4,0,,\n" + SummitLines(1, "GW/NW-1"))
         .replace('\n', '\r'),
     {"VELKDATA.TXT, line 5, column mapref"}, 3, true},
};

// Every failure case runs twice, once per kind of database. The run without CHECK constraints gets
// "_no_checks" appended to its name.
INSTANTIATE_TEST_SUITE_P(Import, ImportFailure,
                         ::testing::Combine(::testing::ValuesIn(kFailureCases), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) ? "" : "_no_checks");
                         });

TEST_F(Import, QuestionThatCannotBeAnsweredStopsTheImportKeepingEarlierRows)
{
    ui.stopAsking = false;
    WriteFile(kVelkdataFileName, kHeader + SummitLines(5) + SummitLines(1, "GX/NW-"));
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    // The first association is named; the second cannot be.
    class StopSecond : public Recorder {
        QString AskAssociationName(const QString &code) override
        {
            if (code == QLatin1String("GX"))
                throw ImportStopped(QStringLiteral("no name for GX"));
            return Recorder::AskAssociationName(code);
        }
    } stopping;
    // Batches of two rows commit 2, 2 and 1 before the GX question. The message is the exception's
    // text, then a line saying five summits were saved up to the file's sixth line.
    const VelkdataImportResult r = ImportInto(*db, stopping, 2);
    EXPECT_EQ(r.outcome, VelkdataOutcome::Stopped);
    EXPECT_EQ(r.message, "no name for GX\nSaved before the stop: 5 summits (the last from line 6"
                         " of VELKDATA.TXT), 1 new association and 1 new region.");
    EXPECT_EQ(SummitCount(), 5);
}

TEST_F(Import, RowsReadBeforeAQuestionAreSavedWhileTheUserIsAsked)
{
    WriteFile(kVelkdataFileName, kHeader + SummitLines(3) + SummitLines(1, "GX/NW-"));
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    // Counts stored summits through a second connection each time an association is asked. This
    // shows what another reader of the file sees at that moment.
    class Peek : public Recorder {
    public:
        QString AskAssociationName(const QString &code) override
        {
            savedWhenAsked << SummitCount();  // seen through a second connection
            return Recorder::AskAssociationName(code);
        }
        QList<int> savedWhenAsked;
    } peek;
    // With the default 50000-row batch, nothing is stored at the first question and all three
    // earlier rows are stored at the GX question. The engine therefore commits the open batch
    // before asking, whatever the batch size.
    ASSERT_EQ(ImportInto(*db, peek).outcome, VelkdataOutcome::Completed);
    EXPECT_EQ(peek.savedWhenAsked, (QList<int>{0, 3}));
}

TEST_F(Import, RunningTwiceAddsEverySummitTwiceAndSaysSo)
{
    // A first run into an empty SUMMITS finds no reference already present.
    const VelkdataImportResult first = run(kHeader + SummitLines(3));
    ASSERT_EQ(first.outcome, VelkdataOutcome::Completed);
    EXPECT_EQ(first.existingReferences, 0);
    // The second list repeats the three references and adds GW/NW-101. Without skipExisting all
    // four go in, making seven rows. The three repeats are counted as existing, not skipped, and
    // the summary gets notes. Only the first run asked questions, so ui still holds just two.
    const VelkdataImportResult second = run(kHeader + SummitLines(3) + SummitLines(1, "GW/NW-1"));
    ASSERT_EQ(second.outcome, VelkdataOutcome::Completed);
    EXPECT_EQ(SummitCount(), 7);
    EXPECT_EQ(ui.questions().size(), 2);
    EXPECT_EQ(second.existingReferences, 3);
    EXPECT_EQ(second.linesSkipped, 0);
    EXPECT_TRUE(SummaryHasNotes(second));
}

// The first run stops at the fifth line of the file for its empty grid reference, after three
// rows. The corrected list is then imported with skipExisting.
TEST_F(Import, SkippingExistingReferencesFinishesAnImportThatStopped)
{
    // Line 5 has no grid reference: the import stops after the three lines before it.
    QByteArray list = kHeader + SummitLines(3) + "GW/NW-04,Hill 4,500,,4,0,,\n"
                      + SummitLines(2, "GW/NW-1");
    ASSERT_EQ(run(list).outcome, VelkdataOutcome::Stopped);
    ASSERT_EQ(SummitCount(), 3);

    // Put right, the list goes in again without what is there already.
    list.replace("500,,4", "500,SH607544,4");
    WriteFile(kVelkdataFileName, list);
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    VelkdataImportOptions options;
    options.skipExisting = true;
    // skipExisting leaves out the three references already stored and adds GW/NW-04, -101 and
    // -102. The summary names the three left-out lines instead of a repeat note.
    const VelkdataImportResult r = ImportVelkdata(*db, kVelkdataFileName, ui, ui, options);
    ASSERT_EQ(r.outcome, VelkdataOutcome::Completed) << r.message.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT REFERENCE FROM SUMMITS ORDER BY rowid")),
              (QStringList{"GW/NW-01", "GW/NW-02", "GW/NW-03", "GW/NW-04", "GW/NW-101",
                           "GW/NW-102"}));
    EXPECT_EQ(r.summitsAdded, 3);
    EXPECT_EQ(r.linesSkipped, 3);
    EXPECT_EQ(VelkdataImportSummary(r, kVelkdataFileName, QStringLiteral("velk.mdb")),
              "Imported 3 summits from VELKDATA.TXT into velk.mdb (0 new associations, 0 new"
              " regions).\n3 lines whose reference was already in the database were left out.");
}

// The reference index is set aside while the summits go in and made again
// at the end: whichever way the import ends, the database has it, and one
// an earlier run left without it gets it back. An older database (no
// position columns, no index) is left without one, as it was.
struct ReferenceIndexCase {
    const char *name;
    // Extra statements run on the freshly made database before the import.
    QStringList before;  // run on the new database first
    QByteArray file;
    VelkdataOutcome outcome;
    int saved;
    bool index;
};

class ImportReferenceIndex : public Import,
                             public ::testing::WithParamInterface<ReferenceIndexCase> {
protected:
    // Takes existing from the case before Import::SetUp applies it.
    void SetUp() override
    {
        existing = GetParam().before;
        Import::SetUp();
    }
};

// SUMMITS_BY_ASSOCIATION is always expected. SUMMITS_BY_REFERENCE is added only when the case says
// the index should exist. The integrity check confirms that dropping and rebuilding left a sound
// file on every way of ending.
TEST_P(ImportReferenceIndex, IsThereAgainWhenTheImportEnds)
{
    const ReferenceIndexCase &c = GetParam();
    const VelkdataImportResult r = run(c.file, /*batchSize=*/2);
    EXPECT_EQ(r.outcome, c.outcome) << r.message.toStdString();
    EXPECT_EQ(SummitCount(), c.saved);
    QStringList indexes{"SUMMITS_BY_ASSOCIATION"};
    if (c.index)
        indexes << QStringLiteral("SUMMITS_BY_REFERENCE");
    EXPECT_EQ(Rows(QStringLiteral("SELECT name FROM sqlite_schema WHERE type = 'index'"
                                  " AND tbl_name = 'SUMMITS' ORDER BY name")),
              indexes);
    EXPECT_EQ(Rows(QStringLiteral("PRAGMA integrity_check")), QStringList{"ok"});
}

const QString kDropReferenceIndex = QStringLiteral("DROP INDEX SUMMITS_BY_REFERENCE");
const ReferenceIndexCase kReferenceIndexCases[] = {
    {"completed", {}, kHeader + SummitLines(5), VelkdataOutcome::Completed, 5, true},
    // Two batches committed, then a value that is no number.
    {"stopped", {}, kHeader + SummitLines(5) + "GW/NW-06,Hill 6,high,SH607544,4,0,,\n",
     VelkdataOutcome::Stopped, 5, true},
    {"reference_without_separator", {},
     kHeader + SummitLines(3) + "GWNW-04,Hill,500,SH607544,4,0,,\n", VelkdataOutcome::EndProgram, 3,
     true},
    {"left_without_it_before", {kDropReferenceIndex}, kHeader + SummitLines(3),
     VelkdataOutcome::Completed, 3, true},
    {"older_database",
     {kDropReferenceIndex, QStringLiteral("ALTER TABLE SUMMITS DROP COLUMN LATITUDE"),
      QStringLiteral("ALTER TABLE SUMMITS DROP COLUMN LONGITUDE")},
     kHeader + SummitLines(3), VelkdataOutcome::Completed, 3, false},
};
INSTANTIATE_TEST_SUITE_P(Import, ImportReferenceIndex, ::testing::ValuesIn(kReferenceIndexCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- what the user is told -----------------------------------------------------

struct SummaryCase {
    const char *name;
    // Built directly by counts() and with(), so no import runs for these cases.
    VelkdataImportResult result;
    const char *summary;
    // The text SavedSoFar gives for the same result, used after a stop.
    const char *saved;  // after a stop
};

class ImportReport : public ::testing::TestWithParam<SummaryCase> {};

// The English locale fixes the group separator, so 150000 is written as 150,000.
TEST_P(ImportReport, CountsWithTheirNounsInTheRightNumber)
{
    LocaleGuard english(English());
    EXPECT_EQ(VelkdataImportSummary(GetParam().result, kVelkdataFileName, QStringLiteral("velk.mdb")),
              QString::fromUtf8(GetParam().summary));
    EXPECT_EQ(SavedSoFar(GetParam().result, kVelkdataFileName), QString::fromUtf8(GetParam().saved));
}

// A file name holding markers is shown as it is.
TEST_F(Import, FileNameIsNamedAsItIs)
{
    // The name holds %1, %2 and %%, so it would change if used as a format in a QString::arg call.
    // The expected message shows it unchanged in both places it appears.
    const QString name = QStringLiteral("VELK%1 %2%%.TXT");
    WriteFile(name, kHeader + kThreeGood + "GW/NW-09,Hill,high,SH607544,4,0,,\n");
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    const VelkdataImportResult r = ImportVelkdata(*db, name, ui, ui, {});
    EXPECT_EQ(r.message.toStdString(),
              (name + ", line 5, column alt_m: the value 'high' is not a whole number\nSaved before"
                      " the stop: 3 summits (the last from line 4 of " + name
               + "), 1 new association and 1 new region.")
                  .toStdString());
}

// A result with the four counts set and every other field at its default.
VelkdataImportResult counts(int summits, int associations, int regions, int lastLine)
{
    VelkdataImportResult r;
    r.summitsAdded = summits;
    r.associationsAdded = associations;
    r.regionsAdded = regions;
    r.lastSavedLine = lastLine;
    return r;
}

// Takes a copy of r and adds the repeated-reference count, the skipped-line count and the detected
// encoding.
VelkdataImportResult with(VelkdataImportResult r, int existing, int skipped,
                  TextEncoding encoding = TextEncoding::Utf8)
{
    r.existingReferences = existing;
    r.linesSkipped = skipped;
    r.encoding = encoding;
    return r;
}

// Nouns follow their counts: "1 summit", "0 summits", "1 line ... was". SavedSoFar leaves out zero
// counts and joins the rest with "and". It says "from line" for one summit and "the last from
// line" for several. With all counts zero it gives "Nothing was imported." The encoding note
// appears only for Windows-1252.
const SummaryCase kSummaryCases[] = {
    {"nothing", counts(0, 0, 0, 0),
     "Imported 0 summits from VELKDATA.TXT into velk.mdb (0 new associations, 0 new regions).",
     "Nothing was imported."},
    {"one_of_each", counts(1, 1, 1, 2),
     "Imported 1 summit from VELKDATA.TXT into velk.mdb (1 new association, 1 new region).",
     "Saved before the stop: 1 summit (from line 2 of VELKDATA.TXT), 1 new association and 1"
     " new region."},
    {"many_added_again", with(counts(150000, 0, 2, 150001), 12000, 0),
     "Imported 150,000 summits from VELKDATA.TXT into velk.mdb (0 new associations, 2 new"
     " regions).\n12,000 of these references were already in the database and were added again.",
     "Saved before the stop: 150,000 summits (the last from line 150,001 of VELKDATA.TXT) and 2"
     " new regions."},
    {"one_added_again", with(counts(2, 0, 0, 3), 1, 0),
     "Imported 2 summits from VELKDATA.TXT into velk.mdb (0 new associations, 0 new regions).\n"
     "1 of these references was already in the database and was added again.",
     "Saved before the stop: 2 summits (the last from line 3 of VELKDATA.TXT)."},
    {"one_left_out_windows_1252", with(counts(0, 2, 0, 0), 1, 1, TextEncoding::Windows1252),
     "Imported 0 summits from VELKDATA.TXT into velk.mdb (2 new associations, 0 new regions).\n"
     "VELKDATA.TXT is not UTF-8 text; it was read as Windows-1252.\n"
     "1 line whose reference was already in the database was left out.",
     "Saved before the stop: 2 new associations."},
};

INSTANTIATE_TEST_SUITE_P(Import, ImportReport, ::testing::ValuesIn(kSummaryCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- text as it was written -------------------------------------------------------

// A summit list in another encoding, with its byte-order mark.
QByteArray encoded(const QString &text, TextEncoding encoding)
{
    // The byte-order mark 0xFEFF is written first, then each unit in the chosen width and byte
    // order. In little-endian, k = 0 puts the low byte first, so the mark becomes FF FE in
    // UTF-16LE and 00 00 FE FF in UTF-32BE. UTF-16 writes QChar units, so a character above U+FFFF
    // goes out as its surrogate pair. UTF-32 writes whole code points from toUcs4.
    const bool little = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf32LE;
    const int width = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE ? 2 : 4;
    QByteArray out;
    auto put = [&](char32_t unit) {
        for (int k = 0; k < width; ++k)
            out += char((unit >> (8 * (little ? k : width - 1 - k))) & 0xFF);
    };
    put(0xFEFF);
    if (width == 2)
        for (const QChar c : text)
            put(c.unicode());
    else
        for (const char32_t c : text.toUcs4())
            put(c);
    return out;
}

struct EncodingCase {
    const char *name;
    QByteArray file;
    const char *storedName;  // UTF-8
    TextEncoding encoding;
};

class ImportEncoding : public Import, public ::testing::WithParamInterface<EncodingCase> {};

// The stored name must be identical in UTF-8 whatever the file's encoding. The result must report
// the detected encoding. The summary must mention Windows-1252 exactly when that encoding was
// used.
TEST_P(ImportEncoding, StoresTheTextAsItWasWritten)
{
    const VelkdataImportResult r = run(GetParam().file);
    ASSERT_EQ(r.outcome, VelkdataOutcome::Completed) << r.message.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT NAME FROM SUMMITS")),
              QStringList{QString::fromUtf8(GetParam().storedName)});
    EXPECT_EQ(r.encoding, GetParam().encoding);
    EXPECT_EQ(VelkdataImportSummary(r, kVelkdataFileName, QStringLiteral("velk.mdb"))
                  .contains(QLatin1String("it was read as Windows-1252")),
              GetParam().encoding == TextEncoding::Windows1252);
}

// The name includes one character above U+FFFF, so the UTF-16 cases also cover surrogate pairs.
const QString kWideLine =
    QString::fromUtf8(kHeader) + QStringLiteral("GW/NW-01,Moel \u0174 \U0001F3D4,1085,SH607544,10,0,,\n");

// Bytes that are not valid UTF-8 make the whole file read as Windows-1252 and stored as UTF-8.
// Valid UTF-8 is kept as written, including a replacement character that is in the file. A UTF-8
// byte-order mark does not reach the stored text. The four wide encodings are told apart by their
// byte-order marks.
const EncodingCase kEncodingCases[] = {
    {"windows_1252_e_acute", kHeader + "GW/NW-01,Cr\xe9" "ach,1085,SH607544,10,0,,\n",
     "Cr\xc3\xa9" "ach", TextEncoding::Windows1252},
    {"windows_1252_quotes_and_euro",
     kHeader + "GW/NW-01,\x93Y Garn\x94 \x80,1085,SH607544,10,0,,\n",
     "\xe2\x80\x9cY Garn\xe2\x80\x9d \xe2\x82\xac", TextEncoding::Windows1252},
    {"utf8", kHeader + "GW/NW-01,Cr\xc3\xa9" "ach,1085,SH607544,10,0,,\n", "Cr\xc3\xa9" "ach",
     TextEncoding::Utf8},
    // A replacement character that is in the file is text like any other.
    {"utf8_with_a_replacement_character", kHeader + "GW/NW-01,Hill \xef\xbf\xbd,1085,SH607544,10,0,,\n",
     "Hill \xef\xbf\xbd", TextEncoding::Utf8},
    {"utf8_byte_order_mark", "\xef\xbb\xbf" + kHeader + "GW/NW-01,Cr\xc3\xa9" "ach,1085,SH607544,10,0,,\n",
     "Cr\xc3\xa9" "ach", TextEncoding::Utf8},
    {"utf16le", encoded(kWideLine, TextEncoding::Utf16LE), "Moel \xc5\xb4 \xf0\x9f\x8f\x94",
     TextEncoding::Utf16LE},
    {"utf16be", encoded(kWideLine, TextEncoding::Utf16BE), "Moel \xc5\xb4 \xf0\x9f\x8f\x94",
     TextEncoding::Utf16BE},
    {"utf32le", encoded(kWideLine, TextEncoding::Utf32LE), "Moel \xc5\xb4 \xf0\x9f\x8f\x94",
     TextEncoding::Utf32LE},
    {"utf32be", encoded(kWideLine, TextEncoding::Utf32BE), "Moel \xc5\xb4 \xf0\x9f\x8f\x94",
     TextEncoding::Utf32BE},
};

INSTANTIATE_TEST_SUITE_P(Import, ImportEncoding, ::testing::ValuesIn(kEncodingCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- the list is no file ------------------------------------------------------------

struct NotAFileCase {
    const char *name;
    // Creates whatever stands at the list's path before the import opens it.
    std::function<void()> make;
    const char *message;
};

class ImportNotAFile : public Import, public ::testing::WithParamInterface<NotAFileCase> {};

// The database is opened after make, and the message must be exactly the case's text followed by
// "Nothing was imported."
TEST_P(ImportNotAFile, IsRefusedWithoutReadingIt)
{
    GetParam().make();
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    const VelkdataImportResult r = ImportInto(*db, ui);
    EXPECT_EQ(r.outcome, VelkdataOutcome::Stopped);
    EXPECT_EQ(r.message, QString::fromUtf8(GetParam().message) + "\nNothing was imported.");
}

// The folder and the link to /dev/zero are both refused by what the path is, before any reading. A
// read from /dev/zero would never end.
INSTANTIATE_TEST_SUITE_P(
    Import, ImportNotAFile,
    ::testing::Values(
        NotAFileCase{"folder", [] { QDir().mkdir(kVelkdataFileName); },
                     "'VELKDATA.TXT' is a folder, not a text file"},
        // Read as a file it would never end.
        NotAFileCase{"endless_device",
                     [] { QFile::link(QStringLiteral("/dev/zero"), kVelkdataFileName); },
                     "'VELKDATA.TXT' is not a regular file (it may be a device or a pipe), so it"
                     " cannot be read"}),
    [](const auto &info) { return std::string(info.param.name); });

// --- the database's state --------------------------------------------------------------

QByteArray fileBytes(const QString &name)
{
    // An empty array if the file cannot be opened.
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The damage is in a table the import neither reads nor writes, yet the import stops without
// asking anything. The database must match its bytes from before, and no other file named
// velk.mdb* may be left beside it.
TEST_F(Import, DamagedDatabaseIsReportedAndLeftByteForByteUnchanged)
{
    // The activations are damaged: nothing the import itself reads or writes.
    DamageTable(QStringLiteral("velk.mdb"), "ACTIVATIONS");
    const QByteArray before = fileBytes(QStringLiteral("velk.mdb"));
    const VelkdataImportResult r = run(kHeader + SummitLines(3));
    EXPECT_EQ(r.outcome, VelkdataOutcome::Stopped);
    EXPECT_TRUE(r.message.startsWith(QLatin1String("velk.mdb is damaged (")))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.contains(QLatin1String("Replace it with a copy saved before the damage.")));
    EXPECT_TRUE(ui.questions().isEmpty());
    EXPECT_EQ(fileBytes(QStringLiteral("velk.mdb")), before);
    EXPECT_EQ(QDir().entryList({QStringLiteral("velk.mdb*")}, QDir::Files),
              QStringList{"velk.mdb"});
}

// The connection is opened before the lock is taken. The lock lives only inside the inner block,
// so it is released once the import returns. The message must say the file is in use, nothing was
// imported, and its bytes are the same.
TEST_F(Import, DatabaseHeldByAnotherProgramIsReportedAsInUse)
{
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    WriteFile(kVelkdataFileName, kHeader + SummitLines(3));
    const QByteArray before = fileBytes(QStringLiteral("velk.mdb"));
    VelkdataImportResult r;
    {
        ExclusiveLock other(QStringLiteral("velk.mdb"));
        r = ImportInto(*db, ui);
    }
    EXPECT_EQ(r.outcome, VelkdataOutcome::Stopped);
    EXPECT_TRUE(r.message.startsWith(QLatin1String(
        "velk.mdb is in use by another program. Wait until that program has finished with it"
        " (or close it), then try again.")))
        << r.message.toStdString();
    EXPECT_TRUE(r.message.endsWith(QLatin1String("\nNothing was imported.")));
    EXPECT_EQ(fileBytes(QStringLiteral("velk.mdb")), before);
}

// --- a full disk ------------------------------------------------------------------------

// The connection's page limit stands in for a full disk: the engine reports
// the database full once it would grow past it. In a database without CHECK
// constraints the engine then rolls the whole open batch back, as it does
// when a real disk fills; with them it undoes only the row that failed.
struct FullDiskCase {
    const char *name;
    // Picks the kind of database, which decides how much of the open batch survives the failure.
    bool withChecks;
    // Pages allowed beyond the database's size when the import starts.
    int pagesToSpare;
    int batchRows;
};

class ImportFullDisk : public ImportKnownCodes,
                       public ::testing::WithParamInterface<FullDiskCase> {
protected:
    // The kind of database is chosen before the known codes are inserted and the database is
    // built.
    void SetUp() override
    {
        withChecks = GetParam().withChecks;
        ImportKnownCodes::SetUp();
    }
};

// Prepares the statement, steps once, and returns the first column of the first row, or -1 if
// there is none. Setting max_page_count also returns the limit now in force, which is why the test
// can assert it is above zero.
int pragmaValue(sqlite3 *db, const char *pragma)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, pragma, -1, &st, nullptr);
    const int value = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
    sqlite3_finalize(st);
    return value;
}

TEST_P(ImportFullDisk, CountsOnlyTheRowsTheDatabaseKept)
{
    const int lines = 3000;
    WriteFile(kVelkdataFileName, kHeader + SummitLines(lines));
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    const int pages = pragmaValue(db->handle(), "PRAGMA page_count");
    const QByteArray limit = "PRAGMA max_page_count = " + QByteArray::number(pages + GetParam().pagesToSpare);
    ASSERT_GT(pragmaValue(db->handle(), limit.constData()), 0);
    const VelkdataImportResult r = ImportInto(*db, ui, GetParam().batchRows);
    db.reset();

    ASSERT_EQ(r.outcome, VelkdataOutcome::Stopped);
    // The failure is the database's, not the list's.
    EXPECT_TRUE(r.message.startsWith(QLatin1String("velk.mdb cannot be written: the disk is full.")))
        << r.message.toStdString();
    EXPECT_FALSE(r.message.contains(QLatin1String("VELKDATA.TXT, line")));
    // What is reported is what is there: the file's first summits.
    const QStringList stored = Rows(QStringLiteral("SELECT REFERENCE FROM SUMMITS ORDER BY rowid"));
    EXPECT_EQ(stored.size(), r.summitsAdded) << r.message.toStdString();
    EXPECT_LT(r.summitsAdded, lines);
    for (int i = 0; i < stored.size(); ++i)
        ASSERT_EQ(stored[i], QStringLiteral("GW/NW-") + QString::number(i + 1).rightJustified(2, '0'));
    EXPECT_EQ(r.lastSavedLine, r.summitsAdded > 0 ? r.summitsAdded + 1 : 0);
    EXPECT_TRUE(r.message.endsWith(QLatin1Char('\n') + SavedSoFar(r, kVelkdataFileName)));
}

// With six pages to spare and batches of 100, some rows fit before the limit. The two databases
// differ in how much of the failing batch is undone. With no pages to spare and one 5000-row
// batch, the limit is reached within the first batch.
INSTANTIATE_TEST_SUITE_P(Import, ImportFullDisk,
                         ::testing::Values(FullDiskCase{"with_checks", true, 6, 100},
                                           FullDiskCase{"without_checks", false, 6, 100},
                                           FullDiskCase{"without_checks_no_room", false, 0, 5000}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
