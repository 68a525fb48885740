// SPDX-License-Identifier: GPL-3.0-or-later
// The public summit list's import: reading its lines into SUMMITS, finding
// the header, leaving out lines that cannot be read, and the refresh of a
// filled database in one transaction.
#include "core/import/summitlistimport.h"
#include "core/store/newerfields.h"

#include "support/import_fixture.h"
#include "support/list_fixture.h"

#include <QDate>

using namespace velk;
using namespace velk::test;

namespace {

// Today for every import here: a ValidTo of 13/12/2026 is still in force, 12/12/2026 is retired.
const QDate kToday(2026, 12, 13);
const QString kList = QStringLiteral("summits.csv");
// Ordered by rowid, so rows come out in the order they were inserted, which is the order the
// expectations list.
const QString kSummitFields = QStringLiteral(
    "SELECT REFERENCE, NAME, ALT, LOCATION, POINTS, ACTIVATIONS, ACTIVATED_BY, ACTIVATED_WHEN,"
    " ASSOCIATION, LATITUDE, LONGITUDE FROM SUMMITS ORDER BY rowid");

// Keeps everything the import reports about its progress, for tests that check the numbers.
class Recorded : public Progress {
public:
    void begin(int maximum) override { this->maximum = maximum; }
    void step(int value) override { values << value; }
    void end() override { ++ends; }
    // Stays -1 until begin is called, so a test can tell that begin never came.
    int maximum = -1;
    QList<int> values;
    int ends = 0;
};

// Without a recorder the local one takes the progress, so callers that don't care pass nothing;
// the database is opened anew for each import and today is pinned to kToday.
SummitListImportResult importList(Recorded *progress = nullptr)
{
    Recorded own;
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    SummitListImportOptions options;
    options.today = kToday;
    return ImportSummitList(*db, kList, progress ? *progress : own, options);
}

// Turns each left-out line into "line: reason", so a whole list of reasons can be compared with
// one check.
QStringList leftOut(const SummitListImportResult &result)
{
    QStringList lines;
    for (const LeftOutLine &bad : result.leftOutLines)
        lines << QString::number(bad.line) + QStringLiteral(": ") + bad.reason;
    return lines;
}

// --- one line of the list, into a fresh database ----------------------------

struct LineCase {
    const char *name;
    QByteArray line;
    QStringList summits;  // kSummitFields, "|"-joined
    QStringList leftOut;  // "line: reason", the list's line numbers from 1
    // How many lines the import must count as retired summits.
    int retired = 0;
};

class ListLineImport : public ::testing::TestWithParam<LineCase> {};

TEST_P(ListLineImport, StoresTheSummitOrSaysWhyNot)
{
    const LineCase &c = GetParam();
    TempWorkDir dir;
    MakeDatabase(QStringLiteral("velk.mdb"));
    WriteFile(kList, kListHeader + ListLine("XG/LD-001", "Sample Pike") + c.line);

    const SummitListImportResult result = importList();
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    // The first row shows what ListLine's default values turn into once stored: grid reference
    // without its space, no activation, association XG, latitude before longitude.
    QStringList expected{QStringLiteral(
        "XG/LD-001|Sample Pike|978|NY215072|10|0|<null>|<null>|XG|54.45404|-3.21108")};
    expected += c.summits;
    EXPECT_EQ(Rows(kSummitFields), expected);
    EXPECT_EQ(leftOut(result), c.leftOut);
    // The number of left-out lines must agree with the reasons listed, and added must count every
    // stored row, the first included.
    EXPECT_EQ(result.leftOut, c.leftOut.size());
    EXPECT_EQ(result.retiredLines, c.retired);
    EXPECT_EQ(result.added, expected.size());
}

const LineCase kLineCases[] = {
    {"whole_numbers_too_large",
     ListLine("XG/LD-022", "Huge").replace(",978,", ",9.1e18,")
         + ListLine("XG/LD-023", "Huger").replace(",978,", ",99999999999999999999,"),
     {},
     {"3: the AltM '9.1e18' is too large to be stored",
      "4: the AltM '99999999999999999999' is too large to be stored"},
     0},
    {"gb_square_and_activation",
     "XG/LD-002,Invented XG,Lakes,Sample Fell,931,3054,NY 342 151,,-3.01234,54.52345,8,3,"
     "01/04/2004,31/12/2099,12,03/05/2024,  m0abc/p \r\n",
     {"XG/LD-002|Sample Fell|931|NY342151|8|12|M0ABC/P|2024-05-03|XG|54.52345|-3.01234"},
     {},
     0},
    {"elsewhere_lat_lon_only_quoted_name",
     "XF/AB-012,Invented XF,Alpha,\"Monte Finto\",1234,4049,7.1234,45.5678,7.123456,45.567891,"
     "8,3,01/07/2010,31/12/2099,3,17/08/2021,I1ABC/p\r\n",
     {"XF/AB-012|Monte Finto|1234|<null>|8|3|I1ABC/P|2021-08-17|XF|45.567891|7.123456"},
     {},
     0},
    {"name_with_comma_and_quote",
     "XF/AB-013,Invented XF,Alpha,\"Punta \"\"Alta\"\", Nord\",2100,6890,7.1,45.5,7.10001,"
     "45.50001,10,3,01/07/2010,31/12/2099,0,,\r\n",
     {"XF/AB-013|Punta \"Alta\", Nord|2100|<null>|10|0|<null>|<null>|XF|45.50001|7.10001"},
     {},
     0},
    {"southern_western_hemisphere",
     "XS/CE-001,Invented XS,Cerro,Cerro Falso,4100,13451,-70.1234,-33.4567,-70.123456,"
     "-33.456789,10,0,01/01/2012,31/12/2199,0,,\r\n",
     {"XS/CE-001|Cerro Falso|4100|<null>|10|0|<null>|<null>|XS|-33.456789|-70.123456"},
     {},
     0},
    {"far_valid_to_dates_are_in_force",
     ListLine("XG/LD-003", "Far One", "NY 215072,", "-3.2,54.4", "4,3,01/04/2004,01/01/2099,0,,")
         + ListLine("XG/LD-004", "Far Two", "NY 215072,", "-3.2,54.4",
                    "4,3,01/04/2004,31/12/9999,0,,"),
     {"XG/LD-003|Far One|978|NY215072|4|0|<null>|<null>|XG|54.4|-3.2",
      "XG/LD-004|Far Two|978|NY215072|4|0|<null>|<null>|XG|54.4|-3.2"},
     {},
     0},
    {"valid_to_today_is_in_force_yesterday_is_retired",
     ListLine("XG/LD-005", "Today", "NY 215072,", "-3.2,54.4", "4,3,01/04/2004,13/12/2026,0,,")
         + ListLine("XG/LD-006", "Yesterday", "NY 215072,", "-3.2,54.4",
                    "4,3,01/04/2004,12/12/2026,0,,")
         + ListLine("XG/LD-007", "Long gone", "NY 215072,", "-3.2,54.4",
                    "4,3,01/04/2004,30/11/2016,0,,"),
     {"XG/LD-005|Today|978|NY215072|4|0|<null>|<null>|XG|54.4|-3.2"},
     {},
     2},
    {"square_letter_i_or_short_digits_is_no_location",
     ListLine("XG/LD-008", "Odd Square", "NI 215072,") + ListLine("XG/LD-009", "Short", "NY 21507,"),
     {"XG/LD-008|Odd Square|978|<null>|10|0|<null>|<null>|XG|54.45404|-3.21108",
      "XG/LD-009|Short|978|<null>|10|0|<null>|<null>|XG|54.45404|-3.21108"},
     {},
     0},
    {"bad_lines_are_left_out_with_line_and_reason",
     "XG/LD-010,Invented XG,Lakes,Too Few,978\r\n"
         + ListLine("XG/LD-011", "Bad Alt").replace(",978,", ",97x,")
         + ListLine("XG/LD-012", "Bad Lat", "NY 215072,", "-3.2,north")
         + ListLine("XG/LD-013", "Far North", "NY 215072,", "-3.2,90.5")
         + ListLine("XGLD-014", "No Slash")
         + ListLine("XG/LD-015", "Bad Day", "NY 215072,", "-3.2,54.4",
                    "4,3,01/04/2004,31/12/2099,1,31/02/2020,G4ABC")
         + ListLine("XG/LD-016", "Bad End", "NY 215072,", "-3.2,54.4", "4,3,01/04/2004,soon,0,,")
         + ListLine("XG/LD-017", "Half Point", "NY 215072,", "-3.2,54.4", "4.5,3,01/04/2004,31/12/2099,0,,")
         + ListLine("XG/LD-018", "Tab\tName")
         + ListLine("XXXXX/LD-019", "Long Code") + ListLine("XG/LD-020", "Good After"),
     {"XG/LD-020|Good After|978|NY215072|10|0|<null>|<null>|XG|54.45404|-3.21108"},
     {"3: it has 5 fields; the header names 17",
      "4: the AltM '97x' is not a whole number",
      "5: the Latitude 'north' is not a number of degrees from -90 to 90",
      "6: the Latitude '90.5' is not a number of degrees from -90 to 90",
      "7: the SummitCode 'XGLD-014' is not ASSOCIATION/REGION-NUMBER",
      "8: the ActivationDate '31/02/2020' is not a date dd/mm/yyyy",
      "9: the ValidTo 'soon' is not a date dd/mm/yyyy",
      "10: the Points '4.5' is not a whole number",
      "11: the SummitName holds the control character U+0009 at character 4",
      "12: the association code 'XXXXX' has more than 4 characters"},
     0},
    // Markers and terminal commands in a value are shown as they are, the
    // commands harmless.
    {"reasons_show_values_as_they_are",
     ListLine("XG/LD-021", "Marker", "NY 215072,", "-3.2,%1")
         + ListLine("XG/LD-022", "Percents", "NY 215072,", "%%,54.4")
         + ListLine("ABC%1D/LD-023", "Marker Code")
         + ListLine("XG/LD-024", "Clear", "NY 215072,", "-3.2,\x1b[2J\x1b]0;owned\x07"),
     {},
     {"3: the Latitude '%1' is not a number of degrees from -90 to 90",
      "4: the Longitude '%%' is not a number of degrees from -180 to 180",
      "5: the association code 'ABC%1D' has more than 4 characters",
      "6: the Latitude '\\x1b[2J\\x1b]0;owned\\x07' is not a number of degrees from -90 to 90"},
     0},
    // A reference over 20 characters, a name over 100, a call sign over 20:
    // left out, a retired line too (its reference would be kept until the end).
    {"text_longer_than_its_field_is_left_out",
     ListLine("XG/LD-" + QByteArray(15, '1'), "Long Reference")
         + ListLine("XG/LD-030", QByteArray(101, 'N'))
         + ListLine("XG/LD-031", "Long Call", "NY 215072,", "-3.2,54.4",
                    "4,3,01/04/2004,31/12/2099,1,01/05/2024," + QByteArray(21, 'C'))
         + ListLine("XG/LD-" + QByteArray(60000, '2'), "Retired", "NY 215072,", "-3.2,54.4",
                    "4,3,01/04/2004,30/11/2016,0,,")
         + ListLine("XG/LD-032", QByteArray(100, 'M'), "NY 215072,", "-3.2,54.4",
                    "4,3,01/04/2004,31/12/2099,1,01/05/2024," + QByteArray(20, 'C')),
     {"XG/LD-032|" + QString(100, 'M') + "|978|NY215072|4|1|" + QString(20, 'C')
      + "|2024-05-01|XG|54.4|-3.2"},
     {"3: the SummitCode 'XG/LD-" + QString(15, '1') + "' has 21 characters; at most 20 fit",
      "4: the SummitName '" + QString(80, 'N') + "...' has 101 characters; at most 100 fit",
      "5: the ActivationCall '" + QString(21, 'C') + "' has 21 characters; at most 20 fit",
      "6: the SummitCode 'XG/LD-" + QString(74, '2') + "...' has 60,006 characters; at most 20 fit"},
     0},
    // One reference twice, current and retired: the current line wins in
    // either order.
    {"current_then_retired_line_of_one_summit",
     ListLine("XG/LD-021", "Current")
         + ListLine("XG/LD-021", "Retired", "NY 215072,", "-3.2,54.4",
                    "4,3,01/04/2004,30/11/2016,0,,"),
     {"XG/LD-021|Current|978|NY215072|10|0|<null>|<null>|XG|54.45404|-3.21108"},
     {},
     1},
    {"retired_then_current_line_of_one_summit",
     ListLine("XG/LD-021", "Retired", "NY 215072,", "-3.2,54.4", "4,3,01/04/2004,30/11/2016,0,,")
         + ListLine("XG/LD-021", "Current"),
     {"XG/LD-021|Current|978|NY215072|10|0|<null>|<null>|XG|54.45404|-3.21108"},
     {},
     1},
};

// In the rows above a reason quotes its value cut to 80 characters plus "..." when longer and
// gives the length with a thousands separator (60,006); control characters are quoted as \x
// escapes and %-markers stay as written. A line with a reference too long is left out even though
// retired, so retired stays 0 there; exactly 100 name and 20 call characters still fit. The tab in
// "Tab\tName" is character 4, counted from 1.
INSTANTIATE_TEST_SUITE_P(Lines, ListLineImport, ::testing::ValuesIn(kLineCases),
                         [](const auto &info) { return std::string(info.param.name); });

// --- the file's name in the messages ------------------------------------------

class ListFileName : public ::testing::TestWithParam<const char *> {};

// A name holding markers is shown as it is, in the lines left out, the
// summary and a refusal.
TEST_P(ListFileName, IsShownAsItIs)
{
    const QString name = QString::fromUtf8(GetParam());
    TempWorkDir dir;
    MakeDatabase(QStringLiteral("velk.mdb"));
    SummitListImportOptions options;
    options.today = kToday;
    Recorded progress;
    // One database and one recorder serve three imports of the same file name: a good list, a
    // refused one and one with a malformed line.
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));

    WriteFile(name, kListHeader + ListLine("XG/LD-001", "One")
                        + ListLine("XG/LD-002", "Bad", "NY 215072,", "-3.2,north"));
    const SummitListImportResult result = ImportSummitList(*db, name, progress, options);
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    // The name must come through unchanged in each message: a %1 in it is never replaced by a
    // reason or a number.
    EXPECT_EQ(LeftOutDescriptions(result, name, 5),
              QStringList(name + ", line 3: the Latitude 'north' is not a number of degrees from"
                                 " -90 to 90"));
    EXPECT_EQ(SummitListImportSummary(result, name).toStdString(),
              ("Summit list " + name + ": 1 summit added, 0 updated, 0 removed as retired,"
                                       " 1 line left out.\nNew: 1 association, 1 region.\n"
               + WithoutPeriodText(1))
                  .toStdString());

    // A line naming only SummitCode is no header, so the whole file is refused as no summit list.
    WriteFile(name, "SummitCode\r\n");
    const SummitListImportResult refused = ImportSummitList(*db, name, progress, options);
    EXPECT_TRUE(refused.message.startsWith(name + " is not a summit list: none of its first 5"
                                                  " lines names the columns SummitCode, "))
        << refused.message.toStdString();

    WriteFile(name, kListHeader + "XG/LD-003,\"open\r\n");
    const SummitListImportResult malformed = ImportSummitList(*db, name, progress, options);
    EXPECT_TRUE(malformed.message.startsWith(name + ", line 2: malformed line"))
        << malformed.message.toStdString();
}

// File names holding %-markers in several forms, each one instance of IsShownAsItIs.
INSTANTIATE_TEST_SUITE_P(Markers, ListFileName,
                         ::testing::Values("list%1.csv", "list%2%1.csv", "list%%.csv",
                                           "list%L1 %3.csv"));

// --- the header ---------------------------------------------------------------

struct HeaderCase {
    const char *name;
    QByteArray before;  // bytes before the header
    QByteArray header;
    // Whether the import must find the header and store the 17 lines after it.
    bool found;
};

class ListHeader : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(ListHeader, IsFoundByItsColumnNames)
{
    const HeaderCase &c = GetParam();
    TempWorkDir dir;
    MakeDatabase(QStringLiteral("velk.mdb"));
    // Whatever comes before the header, 17 data lines follow it.
    WriteFile(kList, c.before + c.header + ListLines(17));
    const QStringList before = DumpDatabase(QStringLiteral("velk.mdb"));

    Recorded progress;
    const SummitListImportResult result = importList(&progress);
    EXPECT_EQ(result.completed, c.found) << result.message.toStdString();
    if (c.found) {
        EXPECT_EQ(result.added, 17);
        // The maximum counts data lines only, not a title or the header; for 17 lines the recorder
        // must have seen exactly the steps 16 and 17.
        EXPECT_EQ(progress.maximum, 17);
        EXPECT_EQ(progress.values, (QList<int>{16, 17}));
    } else {
        EXPECT_TRUE(result.message.contains(QLatin1String("is not a summit list")))
            << result.message.toStdString();
        EXPECT_TRUE(result.message.endsWith(QLatin1String("Nothing was changed.")));
        // A refused file leaves the whole dump of the database as it was.
        EXPECT_EQ(DumpDatabase(QStringLiteral("velk.mdb")), before);
    }
}

// The header may follow a byte order mark and a title line, even one holding commas, and its names
// match in any letter case with LF endings; the older file's header kHeader is refused, and a
// header after five other lines is not found, since the refusal message speaks only of the first 5
// lines.
const HeaderCase kHeaderCases[] = {
    {"plain", "", kListHeader, true},
    {"after_title_and_bom", "\xEF\xBB\xBFInvented Summits List (Date=01/12/2026)\r\n", kListHeader,
     true},
    {"title_with_commas", "Invented list, made for tests, (Date=01/12/2026)\n", kListHeader, true},
    {"other_case_and_order_and_lf",
     "",
     "summitcode,SUMMITNAME,associationname,regionname,altm,altft,gridref1,gridref2,longitude,"
     "latitude,points,bonuspoints,validfrom,validto,activationcount,activationdate,"
     "activationcall\n",
     true},
    {"legacy_header", "", kHeader, false},
    {"header_after_five_lines", "a\nb\nc\nd\ne\n", kListHeader, false},
};

INSTANTIATE_TEST_SUITE_P(Header, ListHeader, ::testing::ValuesIn(kHeaderCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The header's columns in another order: each value still lands in its field.
TEST(ListColumns, AreFoundByNameInAnyOrder)
{
    TempWorkDir dir;
    MakeDatabase(QStringLiteral("velk.mdb"));
    // The columns come in another order, AltFt, GridRef2, BonusPoints and ValidFrom are missing
    // and an unknown Extra column is ignored; "SD 123456" loses its space and g4abc is
    // upper-cased.
    WriteFile(kList, "Latitude,Longitude,SummitName,SummitCode,ActivationCall,ActivationDate,"
                     "ActivationCount,ValidTo,Points,GridRef1,AltM,RegionName,AssociationName,"
                     "Extra\n"
                     "54.1,-3.1,Sample Top,XG/LD-001,g4abc,01/02/2023,5,31/12/2099,6,SD 123456,"
                     "700,Lakes,Invented XG,ignored\n");
    const SummitListImportResult result = importList();
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    EXPECT_EQ(Rows(kSummitFields),
              QStringList{"XG/LD-001|Sample Top|700|SD123456|6|5|G4ABC|2023-02-01|XG|54.1|-3.1"});
}

// --- the refresh of a filled database ---------------------------------------

// A database the user has worked with: summits from an earlier list, one
// flagged out of bounds, one in twice, activations and a bonus rule of the
// user's own.
const QStringList kUsersDatabase = {
    "INSERT INTO ASSOCIATIONS VALUES ('XG', 'Old Name', '2000-12-01', '2001-03-15', 600)",
    "INSERT INTO REGIONS VALUES ('XG', 'LD', 'Old Region')",
    "INSERT INTO SUMMITS (REFERENCE, NAME, ALT, LOCATION, POINTS, OUT_OF_BOUNDS, ASSOCIATION)"
    " VALUES ('xg/ld-001', 'Old One', 900, 'NY000000', 8, 'Y', 'XG'),"
    " ('XG/LD-002', 'Twice', 800, 'NY000000', 6, NULL, 'XG'),"
    " ('XG/LD-002', 'Twice', 800, 'NY000000', 6, NULL, 'XG'),"
    " ('XG/LD-003', 'Retired', 700, 'NY000000', 4, NULL, 'XG'),"
    " ('XG/LD-099', 'Not In The List', 600, 'NY000000', 2, NULL, 'XG')",
    "INSERT INTO ACTIVATIONS VALUES ('xg/ld-001', '2024-06-01'), ('XG/LD-003', '2015-05-05')",
};

class ListRefresh : public ::testing::Test {
protected:
    // Each ListRefresh test gets its own temporary working directory for the life of the test.
    TempWorkDir dir;
};

TEST_F(ListRefresh, UpdatesInPlaceMergesRemovesRetiredAndKeepsTheUsersData)
{
    MakeDatabase(QStringLiteral("velk.mdb"), kUsersDatabase);
    // The list renames XG/LD-001, names XG/LD-002 once though SUMMITS holds it twice, marks
    // XG/LD-003 retired, leaves out XG/LD-099 and gives XG/LD-004 in two spellings.
    WriteFile(kList, kListHeader + ListLine("XG/LD-001", "New One")
                         + ListLine("XG/LD-002", "Once")
                         + ListLine("XG/LD-003", "Retired", "NY 215072,", "-3.2,54.4",
                                    "4,3,01/04/2004,30/11/2016,0,,")
                         + ListLine("XG/LD-004", "First Spelling")
                         + ListLine("xg/ld-004", "Second Spelling"));

    const SummitListImportResult result = importList();
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    // XG/LD-004 is the one summit added, its second line merged into the first; XG/LD-001 and the
    // twice-stored XG/LD-002 are the 2 updated; XG/LD-003 is the 1 removed as retired.
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(result.removedRetired, 1);
    EXPECT_EQ(result.mergedLines, 1);
    EXPECT_EQ(result.leftOut, 0);
    // An updated row keeps its stored spelling 'xg/ld-001' and the user's OUT_OF_BOUNDS flag, the
    // two XG/LD-002 rows become one, XG/LD-099 stays as it was, and the new summit takes the later
    // line's name in upper case.
    EXPECT_EQ(Rows(QStringLiteral("SELECT REFERENCE, NAME, OUT_OF_BOUNDS, LOCATION FROM SUMMITS"
                                  " ORDER BY rowid")),
              (QStringList{"xg/ld-001|New One|Y|NY215072", "XG/LD-002|Once|<null>|NY215072",
                           "XG/LD-099|Not In The List|<null>|NY000000",
                           "XG/LD-004|Second Spelling|<null>|NY215072"}));
    // No activation is removed, not even that of the summit just removed as retired.
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM ACTIVATIONS ORDER BY rowid")),
              (QStringList{"xg/ld-001|2024-06-01", "XG/LD-003|2015-05-05"}));
    // The association takes its name from the list while its other three fields keep the user's
    // values; the region's name becomes Region XG.
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM ASSOCIATIONS")),
              QStringList{"XG|Invented XG|2000-12-01|2001-03-15|600"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM REGIONS")), QStringList{"XG|LD|Region XG"});

    // The same list again changes nothing more.
    const QStringList once = DumpDatabase(QStringLiteral("velk.mdb"));
    const SummitListImportResult again = importList();
    EXPECT_EQ(again.added, 0);
    // The second run updates the three summits now stored (XG/LD-001, XG/LD-002, XG/LD-004) again,
    // yet the dump shows not one change.
    EXPECT_EQ(again.updated, 3);
    EXPECT_EQ(again.removedRetired, 0);
    EXPECT_EQ(DumpDatabase(QStringLiteral("velk.mdb")), once);
}

TEST_F(ListRefresh, NewAssociationsAndRegionsAreNamedFromTheList)
{
    MakeDatabase(QStringLiteral("velk.mdb"));
    // Three summits in XG/LD, two in XG/SP and one in XF/AB make 2 new associations and 3 new
    // regions, each named from the list, the other association fields left null.
    WriteFile(kList, kListHeader + ListLines(3) + ListLines(2, "XG/SP-") + ListLines(1, "XF/AB-"));
    const SummitListImportResult result = importList();
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    EXPECT_EQ(result.associationsAdded, 2);
    EXPECT_EQ(result.regionsAdded, 3);
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM ASSOCIATIONS ORDER BY rowid")),
              (QStringList{"XG|Invented XG|<null>|<null>|<null>",
                           "XF|Invented XF|<null>|<null>|<null>"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT * FROM REGIONS ORDER BY rowid")),
              (QStringList{"XG|LD|Region XG", "XG|SP|Region XG", "XF|AB|Region XF"}));
    // The summary ends with the text WithoutPeriodText gives for the 2 new associations.
    EXPECT_EQ(SummitListImportSummary(result, kList),
              QStringLiteral("Summit list summits.csv: 6 summits added, 0 updated, 0 removed as"
                             " retired, 0 lines left out.\nNew: 2 associations, 3 regions.\n")
                  + WithoutPeriodText(2));
}

// An empty AssociationName or RegionName never erases a stored name; the
// first line that gives one refreshes it.
struct NameCase {
    const char *name;
    QByteArray lines;
    QStringList associations;  // ASSOCIATION|NAME
    QStringList regions;       // REGION|NAME
};

class ListNames : public ::testing::TestWithParam<NameCase> {};

// One list line with the given code and names and fixed values otherwise; its ValidTo in 2099
// keeps it in force.
QByteArray NamedLine(const QByteArray &code, const QByteArray &association,
                     const QByteArray &region)
{
    return code + "," + association + "," + region + ",Sample Pike,978,3209,NY 215072,,"
           + "-3.21108,54.45404,10,3,01/04/2004,31/12/2099,0,,\r\n";
}

TEST_P(ListNames, EmptyNamesKeepTheStoredOnes)
{
    TempWorkDir dir;
    // Each case starts from kUsersDatabase, where XG is named Old Name and LD Old Region.
    MakeDatabase(QStringLiteral("velk.mdb"), kUsersDatabase);
    WriteFile(kList, kListHeader + GetParam().lines);
    const SummitListImportResult result = importList();
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, NAME FROM ASSOCIATIONS ORDER BY rowid")),
              GetParam().associations);
    EXPECT_EQ(Rows(QStringLiteral("SELECT REGION, NAME FROM REGIONS ORDER BY rowid")),
              GetParam().regions);
}

// Two empty names keep Old Name and Old Region; one named line sets the new names whether it comes
// before or after the empty one. For the new XH, the first line names nothing, the second names
// the association and the third names region AB.
const NameCase kNameCases[] = {
    {"empty_names_only", NamedLine("XG/LD-001", "", "") + NamedLine("XG/LD-002", "", ""),
     {"XG|Old Name"}, {"LD|Old Region"}},
    {"empty_then_named",
     NamedLine("XG/LD-001", "", "") + NamedLine("XG/LD-002", "New Name", "New Region"),
     {"XG|New Name"}, {"LD|New Region"}},
    {"named_then_empty",
     NamedLine("XG/LD-001", "New Name", "New Region") + NamedLine("XG/LD-002", "", ""),
     {"XG|New Name"}, {"LD|New Region"}},
    {"new_association_named_by_a_later_line",
     NamedLine("XH/AB-001", "", "") + NamedLine("XH/AB-002", "Named XH", "")
         + NamedLine("XH/AB-003", "", "Named AB"),
     {"XG|Old Name", "XH|Named XH"}, {"LD|Old Region", "AB|Named AB"}},
};

INSTANTIATE_TEST_SUITE_P(Names, ListNames, ::testing::ValuesIn(kNameCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(ListRefresh, OlderDatabaseGetsThePositionFieldsAndTheIndex)
{
    MakeOlderDatabase(QStringLiteral("velk.mdb"), kUsersDatabase);
    {
        auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));  // opens as it is
        EXPECT_FALSE(HasField(*db, "SUMMITS", kLatitudeField));
    }
    WriteFile(kList, kListHeader + ListLine("XG/LD-001", "New One"));
    // The import itself must add LATITUDE and LONGITUDE to the older SUMMITS.
    ASSERT_TRUE(importList().completed);

    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    EXPECT_TRUE(HasField(*db, "SUMMITS", kLatitudeField));
    EXPECT_TRUE(HasField(*db, "SUMMITS", kLongitudeField));
    // The one summit the list names, stored as 'xg/ld-001', gets the list's position.
    EXPECT_EQ(Query(*db, QStringLiteral("SELECT LATITUDE, LONGITUDE FROM SUMMITS"
                                        " WHERE REFERENCE = 'xg/ld-001'"))
                  .rows.at(0),
              (QVariantList{54.45404, -3.21108}));
    // kUsersDatabase has five rows and the list names only xg/ld-001, leaving the two XG/LD-002
    // rows, XG/LD-003 and XG/LD-099 without a position: 4.
    EXPECT_EQ(Query(*db, QStringLiteral("SELECT COUNT(*) FROM SUMMITS WHERE LATITUDE IS NULL"))
                  .rows.at(0).at(0),
              QVariant(qint64(4)));  // the summits the list does not name
    // The plan's last row ends with the text naming how SUMMITS is searched; it must name
    // SUMMITS_BY_REFERENCE, so a lookup by reference uses that index.
    const QueryRows plan = Query(
        *db, QStringLiteral("EXPLAIN QUERY PLAN SELECT NAME FROM SUMMITS WHERE REFERENCE = ?"),
        {QStringLiteral("XG/LD-001")});
    EXPECT_TRUE(plan.rows.back().back().toString().contains(QLatin1String("SUMMITS_BY_REFERENCE")))
        << plan.rows.back().back().toString().toStdString();
}

TEST_F(ListRefresh, NewDatabaseHasThePositionFieldsAndRefusesPositionsOutOfRange)
{
    MakeDatabase(QStringLiteral("velk.mdb"));
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    EXPECT_TRUE(HasField(*db, "SUMMITS", kLatitudeField));
    // On a database made new, AddNewerFields finds nothing to add and returns 0.
    EXPECT_EQ(AddNewerFields(*db), 0);
    // The bounds themselves are accepted: latitude -90 and longitude 180.
    db->Execute(QStringLiteral("INSERT INTO SUMMITS (REFERENCE, LATITUDE, LONGITUDE)"
                               " VALUES ('A/B-1', -90, 180)"));
    // Just past a bound, or text where a number belongs, the database itself throws DbError.
    for (const char *sql : {"INSERT INTO SUMMITS (REFERENCE, LATITUDE) VALUES ('A/B-2', 90.5)",
                            "INSERT INTO SUMMITS (REFERENCE, LONGITUDE) VALUES ('A/B-3', -181)",
                            "INSERT INTO SUMMITS (REFERENCE, LATITUDE) VALUES ('A/B-4', 'north')"})
        EXPECT_THROW(db->Execute(QLatin1String(sql)), DbError) << sql;
}

// A failure half-way (here the disk is full for this database) takes
// everything back, the fields added to an older database included.
TEST_F(ListRefresh, FailureMidwayLeavesTheDatabaseExactlyAsBefore)
{
    // An older database, so the fields the import adds must be taken back as well.
    MakeOlderDatabase(QStringLiteral("velk.mdb"), kUsersDatabase);
    WriteFile(kList, kListHeader + ListLines(3000));
    const QStringList before = DumpDatabase(QStringLiteral("velk.mdb"));

    Recorded progress;
    SummitListImportResult result;
    {
        auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
        const qint64 pages =
            Query(*db, QStringLiteral("PRAGMA page_count")).rows.at(0).at(0).toLongLong();
        // The file may grow only 5 pages past its present size, so the 3000 lines cannot fit and a
        // write fails part-way.
        db->Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 5));
        SummitListImportOptions options;
        options.today = kToday;
        result = ImportSummitList(*db, kList, progress, options);
        // After the failure no transaction may be left open on the database.
        EXPECT_FALSE(db->inTransaction());
    }
    EXPECT_FALSE(result.completed);
    EXPECT_TRUE(result.message.endsWith(QLatin1String("Nothing was changed.")))
        << result.message.toStdString();
    // end is still called once on failure, and the last step below the maximum shows the import
    // stopped before its end.
    EXPECT_EQ(progress.ends, 1);
    EXPECT_LT(progress.values.last(), progress.maximum);  // it stopped short of the end
    EXPECT_EQ(DumpDatabase(QStringLiteral("velk.mdb")), before);
}

// A first import fills an empty SUMMITS: its indexes come back as they
// were, whether the import completes or fails half-way.
TEST_F(ListRefresh, FirstImportKeepsTheIndexesWhetherItCompletesOrFails)
{
    MakeDatabase(QStringLiteral("velk.mdb"));
    WriteFile(kList, kListHeader + ListLines(3000));
    const QString schemaSql =
        QStringLiteral("SELECT type, name, sql FROM sqlite_schema ORDER BY name");
    const QStringList before = DumpDatabase(QStringLiteral("velk.mdb"));
    QueryRows schemaBefore;
    {
        auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
        // The schema, indexes included, is read before the failing import so it can be compared
        // after the successful one.
        schemaBefore = Query(*db, schemaSql);
        const qint64 pages =
            Query(*db, QStringLiteral("PRAGMA page_count")).rows.at(0).at(0).toLongLong();
        // The same page limit as above, so this first import into an empty SUMMITS fails part-way.
        db->Execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 5));
        Recorded progress;
        SummitListImportOptions options;
        options.today = kToday;
        EXPECT_FALSE(ImportSummitList(*db, kList, progress, options).completed);
    }
    EXPECT_EQ(DumpDatabase(QStringLiteral("velk.mdb")), before);

    // Without the limit the import must complete and leave the same schema rows, a file that
    // passes integrity_check and the reference index in use.
    const SummitListImportResult result = importList();
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    EXPECT_GT(result.added, 0);
    auto db = Database::OpenDatabase(QStringLiteral("velk.mdb"));
    EXPECT_EQ(Query(*db, schemaSql).rows, schemaBefore.rows);
    EXPECT_EQ(Query(*db, QStringLiteral("PRAGMA integrity_check")).rows.at(0).at(0),
              QVariant(QStringLiteral("ok")));
    const QueryRows plan = Query(
        *db, QStringLiteral("EXPLAIN QUERY PLAN SELECT NAME FROM SUMMITS WHERE REFERENCE = ?"),
        {QStringLiteral("XG/LD-001")});
    EXPECT_TRUE(plan.rows.back().back().toString().contains(QLatin1String("SUMMITS_BY_REFERENCE")))
        << plan.rows.back().back().toString().toStdString();
}

TEST_F(ListRefresh, MissingOrEmptyListChangesNothing)
{
    MakeDatabase(QStringLiteral("velk.mdb"), kUsersDatabase);
    const QStringList before = DumpDatabase(QStringLiteral("velk.mdb"));
    // No list has been written yet, so the import fails and its message names the file.
    const SummitListImportResult missing = importList();
    EXPECT_FALSE(missing.completed);
    EXPECT_TRUE(missing.message.contains(kList)) << missing.message.toStdString();

    // A header alone holds no summits and is refused too; the dump is compared only after both
    // attempts.
    WriteFile(kList, kListHeader);
    const SummitListImportResult empty = importList();
    EXPECT_FALSE(empty.completed);
    EXPECT_TRUE(empty.message.contains(QLatin1String("has no summits"))) << empty.message.toStdString();
    EXPECT_EQ(DumpDatabase(QStringLiteral("velk.mdb")), before);
}

// The demo database is made from this list by ./run: every line must import.
TEST(DemoList, ImportsWholeWithGridSquaresAndPositions)
{
    TempWorkDir dir;
    MakeDatabase(QStringLiteral("velk.mdb"));
    // VELK_SOURCE_DIR comes from the build and leads to the demo list in the source tree.
    QFile::copy(QStringLiteral(VELK_SOURCE_DIR "/demo/sample-list.csv"), kList);
    const SummitListImportResult result = importList();
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    EXPECT_EQ(leftOut(result), QStringList());
    EXPECT_EQ(result.added, 320);
    EXPECT_EQ(result.retiredLines, 4);
    EXPECT_EQ(result.farFromSquare, 0);  // its grid squares and positions agree
    EXPECT_EQ(result.associationsAdded, 3);
    // Grouped counts: XA's 80 summits have positions but no grid square, while XE's and XW's 120
    // each have both.
    EXPECT_EQ(Rows(QStringLiteral("SELECT ASSOCIATION, COUNT(LOCATION), COUNT(LATITUDE),"
                                  " COUNT(LONGITUDE) FROM SUMMITS GROUP BY ASSOCIATION"
                                  " ORDER BY ASSOCIATION")),
              (QStringList{"XA|0|80|80", "XE|120|120|120", "XW|120|120|120"}));
}

} // namespace

// --- the bonus points, ValidFrom and what the summary accounts for ----------

TEST_F(ListRefresh, StoresBonusPointsValidFromAndReferencesInUpperCase)
{
    MakeOlderDatabase(QStringLiteral("velk.mdb"), kUsersDatabase);  // gets the fields
    WriteFile(kList, kListHeader
                         + ListLine("xg/ld-005", "Lower", "NY 215072,", "-3.21108,54.45404",
                                    "10,3,01/01/2027,31/12/2099,0,,")
                         + ListLine("XG/LD-006", "No Bonus", "NY 215072,", "-3.21108,54.45404",
                                    "10,,01/04/2004,31/12/2099,0,,")
                         + ListLine("XG/LD-007", "Bad Bonus", "NY 215072,", "-3.21108,54.45404",
                                    "10,x,01/04/2004,31/12/2099,0,,"));
    const SummitListImportResult result = importList();
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    EXPECT_EQ(Rows(QStringLiteral("SELECT REFERENCE, ASSOCIATION, BONUS_POINTS, VALID_FROM"
                                  " FROM SUMMITS WHERE NAME IN ('Lower', 'No Bonus')"
                                  " ORDER BY rowid")),
              (QStringList{"XG/LD-005|XG|3|2027-01-01", "XG/LD-006|XG|0|2004-04-01"}));
    EXPECT_EQ(leftOut(result),
              QStringList{"4: the BonusPoints 'x' is not a whole number of 0 or more"});

    // A list without the two columns: neither is known.
    const QByteArray older = kListHeader;
    WriteFile(kList, QByteArray(older).replace("BonusPoints,ValidFrom,", "")
                         + "XG/LD-008,Invented XG,Region XG,Older,978,3209,NY 215072,,-3.21108,"
                           "54.45404,10,31/12/2099,0,,\r\n");
    ASSERT_TRUE(importList().completed);
    EXPECT_EQ(Rows(QStringLiteral("SELECT BONUS_POINTS, VALID_FROM FROM SUMMITS"
                                  " WHERE REFERENCE = 'XG/LD-008'")),
              QStringList{"<null>|<null>"});
}

TEST_F(ListRefresh, SummaryAccountsForEveryLineAndWarnsOfFarSquares)
{
    MakeDatabase(QStringLiteral("velk.mdb"));
    // ListLine's fourth argument gives Longitude, then Latitude: "54.45404,-3.21108" swaps them,
    // and -3.52 moves XG/LD-003's longitude away from its square NY 215072.
    WriteFile(kList, kListHeader + ListLine("XG/LD-001", "Right")
                         + ListLine("XG/LD-002", "Swapped", "NY 215072,", "54.45404,-3.21108")
                         + ListLine("XG/LD-003", "Twenty km west", "NY 215072,", "-3.52,54.45404")
                         + ListLine("XG/LD-004", "Twice") + ListLine("XG/LD-004", "Twice")
                         + ListLine("XG/LD-005", "Thrice") + ListLine("XG/LD-005", "Thrice")
                         + ListLine("XG/LD-005", "Thrice")
                         + ListLine("XG/LD-006", "Gone", "NY 215072,", "-3.21108,54.45404",
                                    "4,3,01/04/2004,30/11/2016,0,,"));
    const SummitListImportResult result = importList();
    ASSERT_TRUE(result.completed) << result.message.toStdString();
    // Nine data lines are each accounted for: 5 added, 0 updated, 3 merged (one extra XG/LD-004,
    // two extra XG/LD-005), 1 retired and 0 left out.
    EXPECT_EQ(result.dataLines, result.added + result.updated + result.mergedLines
                                    + result.retiredLines + result.leftOut);
    // Each merged reference and each far square is named once; the final line is the text for the
    // one new association with no bonus period.
    EXPECT_EQ(SummitListImportSummary(result, kList).toStdString(),
              std::string(
                  "Summit list summits.csv: 5 summits added, 0 updated, 0 removed as retired,"
                  " 0 lines left out.\n"
                  "1 line of retired summits skipped, 3 repeated references merged with an"
                  " earlier line of the same summit (the later line wins) ('XG/LD-004',"
                  " 'XG/LD-005').\n"
                  "Warning: 2 summits have their GridRef1 more than 1 km from their latitude and"
                  " longitude ('XG/LD-002', 'XG/LD-003'): the coordinates may be swapped or"
                  " wrong.\n"
                  "New: 1 association, 1 region.\n"
                  "1 association has bonus summits but no bonus period: their seasonal bonus"
                  " counts once a period is set (Tools > Maintenance > Associations)."));
}
