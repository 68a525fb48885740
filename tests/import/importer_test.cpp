// The import engine: what each data line stores, when names are asked, the
// progress, the reference messages and the failures that stop the import.
#include "import/importer.h"

#include "import_fixture.h"

using namespace velk;
using namespace velk::test;

namespace {

// Answers the questions with names made from the codes and records every call.
class Recorder : public ImportInteraction {
public:
    // The call is recorded before the possible throw, so a question that stops the import still
    // shows in `calls`.
    QString AskAssociationName(const QString &code) override
    {
        calls << QStringLiteral("association %1").arg(code);
        if (stopAsking)
            throw ImportStopped(QStringLiteral("no name for %1").arg(code));
        // A null associationAnswer gives "<code> name"; any non-null answer, even an empty one, is
        // returned as it stands.
        return associationAnswer.isNull() ? code + QStringLiteral(" name") : associationAnswer;
    }
    // The recorded text holds the association's code, its name (stored or just given) and the
    // region code, so tests can see which name the importer passed along.
    QString AskRegionName(const QString &assoc, const QString &assocName,
                          const QString &region) override
    {
        calls << QStringLiteral("region %1 (%2) %3").arg(assoc, assocName, region);
        return region + QStringLiteral(" name");
    }
    // Progress calls are recorded in the same list as the questions, so tests can check the order:
    // "begin" before the first question, "end" last.
    void BeginProgress(int maximum) override { calls << QStringLiteral("begin %1").arg(maximum); }
    void SetProgress(int value) override { calls << QStringLiteral("progress %1").arg(value); }
    void EndProgress() override { calls << QStringLiteral("end"); }
    // The two failure kinds are told apart only by the text recorded in `calls`; both add their
    // message to `messages`.
    void ReportReferenceFailure(const QString &message) override
    {
        calls << QStringLiteral("reference failure");
        messages << message;
    }
    void ReportFailure(const QString &message) override
    {
        calls << QStringLiteral("failure");
        messages << message;
    }

    // Keeps only the two kinds of questions, dropping progress and failure calls, in the order
    // they were asked.
    QStringList questions() const
    {
        QStringList q;
        for (const QString &c : calls)
            if (c.startsWith(QLatin1String("association")) || c.startsWith(QLatin1String("region")))
                q << c;
        return q;
    }

    QStringList calls;
    QStringList messages;
    QString associationAnswer;
    // When set, the association question throws ImportStopped instead of answering.
    bool stopAsking = false;
};

class Import : public ::testing::Test {
protected:
    // The database is made from `existing`, so a derived fixture must fill `existing` before
    // calling Import::SetUp, as ImportKnownCodes does.
    void SetUp() override { MakeDatabase(QStringLiteral("velk.mdb"), existing); }

    // Opens a new connection for every run, and the connection is gone when run returns. A later
    // run in the same test therefore sees what the earlier one stored, and `ui` keeps recording
    // across both runs.
    ImportResult run(const QByteArray &file, int batchSize = 5000)
    {
        WriteFile(kImportFileName, file);
        auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
        return RunImport(*db, kImportFileName, ui, batchSize);
    }

    // Members are built in order, so the temporary working folder exists before SetUp makes
    // velk.mdb in it.
    TempWorkDir dir;
    QStringList existing;
    Recorder ui;
};

// ORDER BY rowid gives the rows in insertion order, which is the order of the file's lines.
const QString kSummitFields = QStringLiteral(
    "SELECT REFERENCE, NAME, ALT, LOCATION, POINTS, OUT_OF_BOUNDS, ACTIVATIONS, ACTIVATED_BY,"
    " ACTIVATED_WHEN, ASSOCIATION FROM SUMMITS ORDER BY rowid");

// --- the columns -------------------------------------------------------------

struct HeaderCase {
    const char *name;
    QByteArray file;
};

class ImportColumnsFound : public Import, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(ImportColumnsFound, InAnyOrderCaseAndWithExtras)
{
    const ImportResult r = run(GetParam().file);
    ASSERT_EQ(r.outcome, ImportOutcome::Completed) << r.message.toStdString();
    // The row takes ASSOCIATION from the part of the reference before "/". "05/01/2005" is read
    // day first and stored as 2005-01-05. OUT_OF_BOUNDS stays null, since no column feeds it.
    EXPECT_EQ(Rows(kSummitFields),
              QStringList{QStringLiteral("GW/NW-02|Snowdon|1085|SH609543|10|<null>|3|ABC|"
                                         "2005-01-05|GW")});
}

// Columns are found by name, in any order and case. Columns the importer does not use, such as
// region, height_ft and x, are ignored, even when their values differ from those of the columns it
// does use.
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

TEST_P(ImportValues, AreStoredCleanedUp)
{
    // Each line follows kHeader's column order, and each test stores exactly one summit.
    const ImportResult r = run(kHeader + GetParam().line + "\n");
    ASSERT_EQ(r.outcome, ImportOutcome::Completed) << r.message.toStdString();
    EXPECT_EQ(Rows(kSummitFields), QStringList{QString::fromUtf8(GetParam().stored)});
}

// Blanks are trimmed from ref and Name, and all blanks are removed from mapref ("SH 607 544"
// becomes SH607544). activated_by of blanks only is stored as empty text, while an empty field
// stays null. Whole numbers written as 1085.0, 1e1 or +3 are stored as 1085, 10 and 3. Dates in
// dd-Mmm-yyyy and ISO form become ISO, and other text in the date column is kept as it is.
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

TEST_F(Import, ApostropheCodesAreFoundAgainOnTheNextLine)
{
    // Three lines share association O'K and region B'D. The two single questions show that the
    // second and third lines found the stored codes despite the apostrophes.
    const ImportResult r = run(kHeader + SummitLines(3, "O'K/B'D-"));
    ASSERT_EQ(r.outcome, ImportOutcome::Completed) << r.message.toStdString();
    EXPECT_EQ(ui.questions(),
              (QStringList{"association O'K", "region O'K (O'K name) B'D"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, REGION, NAME FROM REGIONS")),
              QStringList{"O'K|B'D|B'D name"});
}

// --- associations and regions -------------------------------------------------

TEST_F(Import, AsksEachNewAssociationAndRegionOnceOnTheirFirstLine)
{
    const ImportResult r = run(kHeader + SummitLines(10));
    ASSERT_EQ(r.outcome, ImportOutcome::Completed);
    EXPECT_EQ(ui.questions(), (QStringList{"association GW", "region GW (GW name) NW"}));
    // "begin 10" comes before the first question, so the lines are counted before any line is
    // stored or asked about.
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

TEST_F(Import, EmptyRegionCodeIsLookedUpAndAskedLikeAnyOther)
{
    // "GW/-02" has nothing between "/" and "-", so its region code is empty. The second line finds
    // that empty-coded region and asks nothing more.
    const ImportResult r = run(kHeader + "GW/-02,Hill,500,SH607544,4,0,,\nGW/-03,Hill,500,SH607544,4,0,,\n");
    ASSERT_EQ(r.outcome, ImportOutcome::Completed);
    // The region question ends in a blank because the region code is empty.
    EXPECT_EQ(ui.questions(), (QStringList{"association GW", "region GW (GW name) "}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, REGION, NAME FROM REGIONS")),
              QStringList{"GW|| name"});  // empty code, named " name"
}

class ImportKnownCodes : public Import {
protected:
    void SetUp() override
    {
        // GW has a name and G has NULL; SW exists only under G, so GW/SW is still a new region.
        existing = {QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('GW', 'Wales')"),
                    QStringLiteral("INSERT INTO ASSOCIATIONS (ASSOCIATION, NAME) VALUES ('G', NULL)"),
                    QStringLiteral("INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('GW', 'NW', 'North Wales')"),
                    // the same region code in another association is another region
                    QStringLiteral("INSERT INTO REGIONS (ASSOCIATION, REGION, NAME) VALUES ('G', 'SW', 'South West')")};
        Import::SetUp();
    }
};

TEST_F(ImportKnownCodes, AskOnlyForWhatIsNewWithTheStoredAssociationName)
{
    // Two GW/NW lines (known), one GW/SW line (a new region in a known association) and one G/LD
    // line: no association is asked about, only the two new regions.
    const ImportResult r =
        run(kHeader + SummitLines(2) + SummitLines(1, "GW/SW-") + SummitLines(1, "G/LD-"));
    ASSERT_EQ(r.outcome, ImportOutcome::Completed) << r.message.toStdString();
    // An association without a name shows an empty one.
    EXPECT_EQ(ui.questions(), (QStringList{"region GW (Wales) SW", "region G () LD"}));
    EXPECT_EQ(SummitCount(), 4);
}

// --- progress -------------------------------------------------------------------

struct ProgressCase {
    int lines;
    QStringList progress;
};

class ImportProgress : public ImportKnownCodes,
                       public ::testing::WithParamInterface<ProgressCase> {};

// Building on ImportKnownCodes, with the known GW/NW, keeps questions out of `calls`, so the list
// holds only progress calls.
TEST_P(ImportProgress, IsSetOnEverySixteenthLine)
{
    const ImportResult r = run(kHeader + SummitLines(GetParam().lines));
    ASSERT_EQ(r.outcome, ImportOutcome::Completed);
    // Progress is set each time the count of lines read reaches a multiple of 16, and not again at
    // the end: 33 lines give 16 and 32, then "end".
    EXPECT_EQ(ui.calls, GetParam().progress);
}

// "begin" is given the number of data lines, and 15 lines never reach the first multiple of 16.
INSTANTIATE_TEST_SUITE_P(
    Import, ImportProgress,
    ::testing::Values(ProgressCase{15, {"begin 15", "end"}},
                      ProgressCase{16, {"begin 16", "progress 16", "end"}},
                      ProgressCase{33, {"begin 33", "progress 16", "progress 32", "end"}}),
    [](const auto &info) { return std::to_string(info.param.lines) + "_lines"; });

// --- the reference messages -----------------------------------------------------

struct ReferenceCase {
    const char *name;
    QByteArray third;
    const char *message;
    int associations;  // association rows afterwards
};

class ImportReference : public Import, public ::testing::WithParamInterface<ReferenceCase> {};

// The bad reference is the third data line, between two good GW/NW lines and two GW/SE lines.
TEST_P(ImportReference, EndsTheProgramKeepingTheRowsBefore)
{
    const ImportResult r =
        run(kHeader + SummitLines(2) + GetParam().third + "\n" + SummitLines(2, "GW/SE-"),
            /*batchSize=*/5000);
    // A reference failure ends the program instead of only stopping the import. The progress
    // display is not ended, and none of the lines after it is stored.
    EXPECT_EQ(r.outcome, ImportOutcome::EndProgram);
    EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8(GetParam().message)});
    EXPECT_EQ(ui.calls.last(), QStringLiteral("reference failure"));
    // Although the batch size of 5000 is never reached, the two rows read before the failure are
    // kept.
    EXPECT_FALSE(ui.calls.contains(QStringLiteral("end")));
    EXPECT_EQ(Rows(QStringLiteral("SELECT REFERENCE FROM SUMMITS ORDER BY rowid")),
              (QStringList{"GW/NW-01", "GW/NW-02"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION FROM ASSOCIATIONS")).size(),
              GetParam().associations);
}

// The message joins "Reference ", the reference as read and "has no …" with no space added. "
// GWNW-03 " keeps its blanks inside quotes, giving three spaces before it and one after; "GX/NW03"
// has no trailing blank, so "has" follows it directly. GX is created before the missing "-" is
// found, making 2 associations.
INSTANTIATE_TEST_SUITE_P(
    Import, ImportReference,
    ::testing::Values(
        ReferenceCase{"no_slash", "\"  GWNW-03 \",Hill,500,SH607544,4,0,,",
                      "Reference   GWNW-03 has no '/' separator", 1},
        // The association of the line is created before the "-" is looked for, and stays.
        ReferenceCase{"no_dash", "GX/NW03,Hill,500,SH607544,4,0,,",
                      "Reference GX/NW03has no '-' separator", 2}),
    [](const auto &info) { return std::string(info.param.name); });

// --- failures that stop the import ----------------------------------------------

struct FailureCase {
    const char *name;
    QByteArray file;       // VELKDATA.TXT; empty: no file at all
    QStringList expected;  // texts the message must hold
    int saved;             // summits stored afterwards
    bool progressShown;    // the progress display was begun (and must be ended)
};

class ImportFailure : public Import, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ImportFailure, StopsWithAMessageKeepingTheRowsBefore)
{
    // With a batch size of 2 and three good lines, saved = 3 shows that rows not filling a batch
    // are still kept when a later line fails.
    const FailureCase &c = GetParam();
    ImportResult r;
    // An empty `file` means no VELKDATA.TXT is written, so the import must report the missing
    // file.
    if (c.file.isEmpty()) {
        auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
        r = RunImport(*db, kImportFileName, ui, 2);
    } else {
        // Only association_name_too_long answers with 51 characters, one over the 50 allowed for
        // NAME; the others get the default "<code> name".
        ui.associationAnswer = QLatin1String(c.name) == QLatin1String("association_name_too_long")
                                   ? QString(51, QLatin1Char('x'))
                                   : QString();
        r = run(c.file, /*batchSize=*/2);
    }
    EXPECT_EQ(r.outcome, ImportOutcome::Stopped);
    ASSERT_EQ(ui.messages.size(), 1);
    // The one message passed to ReportFailure is the same text as the result's message.
    EXPECT_EQ(ui.messages[0], r.message);
    for (const QString &text : c.expected)
        EXPECT_TRUE(r.message.contains(text))
            << "'" << r.message.toStdString() << "' lacks '" << text.toStdString() << "'";
    EXPECT_EQ(ui.calls.last(), QStringLiteral("failure"));
    // Progress is ended exactly when it was begun, so failures found before data lines are read
    // show no "end".
    EXPECT_EQ(ui.calls.contains(QStringLiteral("end")), c.progressShown);
    EXPECT_EQ(SummitCount(), c.saved);
}

const QByteArray kThreeGood = SummitLines(3);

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
     {"VELKDATA.TXT, line 5, column ref", "empty"}, 3, true},
    {"empty_name", kHeader + kThreeGood + "GW/NW-09,\"  \",500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column Name", "empty"}, 3, true},
    {"empty_mapref", kHeader + kThreeGood + "GW/NW-09,Hill,500,,4,0,,\n",
     {"VELKDATA.TXT, line 5, column mapref", "empty"}, 3, true},
    {"alt_not_a_number", kHeader + kThreeGood + "GW/NW-09,Hill,high,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column alt_m", "'high'", "ALT_must_be_a_whole_number"}, 3, true},
    {"points_not_whole", kHeader + kThreeGood + "GW/NW-09,Hill,500,SH607544,2.5,0,,\n",
     {"VELKDATA.TXT, line 5, column points", "'2.5'"}, 3, true},
    {"association_code_too_long", kHeader + kThreeGood + "GWXYZ/NW-09,Hill,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column ref", "GWXYZ", "at_most_4_characters"}, 3, true},
    {"association_name_too_long", kHeader + kThreeGood,
     {"VELKDATA.TXT, line 2, column ref", "association GW", "NAME_at_most_50_characters"}, 0,
     true},
    {"dash_before_slash", kHeader + kThreeGood + "G-W/NW09,Hill,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5, column ref", "G-W/NW09", "before the first '/'"}, 3, true},
    // Malformed text is found by the counting pass, before anything is written.
    {"malformed_line", kHeader + kThreeGood + "GW/NW-09,Hill \"x\",500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5: malformed line"}, 0, false},
    {"quote_never_closed", kHeader + kThreeGood + "GW/NW-09,\"Hill,500,SH607544,4,0,,\n",
     {"VELKDATA.TXT, line 5: malformed line", "never closed"}, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Import, ImportFailure, ::testing::ValuesIn(kFailureCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(Import, InteractionThatCannotNameStopsTheImportKeepingEarlierRows)
{
    ui.stopAsking = false;
    // Five GW/NW lines, then one GX line; with the batch size of 2, the five GW rows do not fill
    // whole batches.
    WriteFile(kImportFileName, kHeader + SummitLines(5) + SummitLines(1, "GX/NW-"));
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
    // The ImportStopped thrown from the question becomes a Stopped result, its text passed to
    // ReportFailure.
    const ImportResult r = RunImport(*db, kImportFileName, stopping, 2);
    EXPECT_EQ(r.outcome, ImportOutcome::Stopped);
    EXPECT_EQ(stopping.messages, QStringList{"no name for GX"});
    // All five GW rows read before the GX question are kept, the odd one out of the pairs
    // included.
    EXPECT_EQ(SummitCount(), 5);
}

TEST_F(Import, RowsReadBeforeAQuestionAreSavedWhileTheUserIsAsked)
{
    WriteFile(kImportFileName, kHeader + SummitLines(3) + SummitLines(1, "GX/NW-"));
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    class Peek : public Recorder {
    public:
        QString AskAssociationName(const QString &code) override
        {
            savedWhenAsked << SummitCount();  // seen through a second connection
            return Recorder::AskAssociationName(code);
        }
        QList<int> savedWhenAsked;
    } peek;
    ASSERT_EQ(RunImport(*db, kImportFileName, peek).outcome, ImportOutcome::Completed);
    // SummitCount sees only rows already committed through its own connection. It gives 0 when GW
    // is asked about on the first line and 3 when GX is asked about after three lines, even though
    // the batch size of 5000 was not reached.
    EXPECT_EQ(peek.savedWhenAsked, (QList<int>{0, 3}));
}

TEST_F(Import, RunningTwiceAddsEverySummitTwice)
{
    ASSERT_EQ(run(kHeader + SummitLines(3)).outcome, ImportOutcome::Completed);
    ASSERT_EQ(run(kHeader + SummitLines(3)).outcome, ImportOutcome::Completed);
    // Stored summits are not matched against earlier ones, so the same three references are stored
    // twice.
    EXPECT_EQ(SummitCount(), 6);
    // The second run finds GW and its region already stored, so only the first run's two questions
    // are recorded.
    EXPECT_EQ(ui.questions().size(), 2);
}

} // namespace
