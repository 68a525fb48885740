// The comma-separated text reader: quoting, empty fields, line ends,
// byte-order mark, line numbers, malformed text.
#include "import/textsource.h"

#include "support/temp_workdir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velk;

namespace {

// Creates or truncates the file in the current directory. A failed open records a fatal failure
// and returns from this helper only, so the calling test carries on.
void writeFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A record as text: fields joined by "|", a null field shown as "<null>",
// prefixed with the line it starts on.
QStringList readAll(const QString &file)
{
    CsvReader reader(file);
    QStringList records;
    while (reader.ReadRecord()) {
        QStringList fields;
        for (int i = 0; i < reader.fieldCount(); ++i)
            fields << (reader.IsNull(i) ? QStringLiteral("<null>") : reader.Field(i));
        records << QStringLiteral("%1:").arg(reader.lineNumber()) + fields.join(QLatin1Char('|'));
    }
    return records;
}

// The expected records are readAll output, in file order.
struct ParseCase {
    const char *name;
    QByteArray text;
    QStringList records;
};

class CsvParse : public ::testing::TestWithParam<ParseCase> {};

// Each case is checked twice, with separate readers: full reading gives the records, and
// CountRemainingRecords on a fresh reader must count the same number, so both paths treat quotes
// and skipped lines alike.
TEST_P(CsvParse, GivesFieldsAndLines)
{
    test::TempWorkDir dir;
    writeFile(QStringLiteral("t.txt"), GetParam().text);
    EXPECT_EQ(readAll(QStringLiteral("t.txt")), GetParam().records);
    EXPECT_EQ(CsvReader(QStringLiteral("t.txt")).CountRemainingRecords(),
              GetParam().records.size());
}

const ParseCase kParseCases[] = {
    {"plain", "a,b,c\nd,e,f\n", {"1:a|b|c", "2:d|e|f"}},
    {"no_final_line_end", "a,b\nc,d", {"1:a|b", "2:c|d"}},
    {"crlf", "a,b\r\nc,d\r\n", {"1:a|b", "2:c|d"}},
    {"bom", "\xEF\xBB\xBFref,Name\nx,y\n", {"1:ref|Name", "2:x|y"}},
    {"empty_fields_are_null", "a,,\"\",d\n,\n", {"1:a|<null>|<null>|d", "2:<null>|<null>"}},
    {"quoted_comma_and_quote",
     "\"Fell, North Top\",\"The \"\"Old\"\" Man\"\n",
     {"1:Fell, North Top|The \"Old\" Man"}},
    {"line_break_inside_quotes", "a,\"two\nlines\",c\nd,e,f\n", {"1:a|two\nlines|c", "3:d|e|f"}},
    {"empty_and_blank_lines_skipped", "\na,b\n\n   \r\nc,d\n", {"2:a|b", "5:c|d"}},
    {"blanks_around_fields_dropped_inside_quotes_kept",
     "  a b  , \" c \" ,\td\t\n",
     {"1:a b| c |\td\t"}},
    {"utf8", "Moel \xC5\xB5,Y Garn\n", {QStringLiteral("1:Moel \u0175|Y Garn")}},
};

// The case name becomes the test name's suffix, so names must be unique and made only of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(TextSource, CsvParse, ::testing::ValuesIn(kParseCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct MalformedCase {
    const char *name;
    QByteArray text;
    const char *where;  // the line the message must name
};

class CsvMalformed : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(CsvMalformed, IsRefusedNamingFileAndLine)
{
    test::TempWorkDir dir;
    writeFile(QStringLiteral("bad.txt"), GetParam().text);
    // Both ways through the file must refuse it with the same message, each with its own reader.
    for (bool counting : {false, true}) {
        try {
            CsvReader reader(QStringLiteral("bad.txt"));
            if (counting)
                reader.CountRemainingRecords();
            else
                while (reader.ReadRecord()) {
                }
            // Reached only when reading or counting finished without throwing.
            ADD_FAILURE() << "no error";
        } catch (const TextSourceError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("bad.txt, ")
                                               + QLatin1String(GetParam().where)
                                               + QStringLiteral(": malformed line")))
                << e.message().toStdString();
        }
    }
}

const MalformedCase kMalformedCases[] = {
    {"quote_inside_unquoted_field", "a,b\nc,d\"e,f\n", "line 2"},
    {"text_after_closing_quote", "a,b\n\"c\"x,d\n", "line 2"},
    {"quote_never_closed", "a,b\nc,d\ne,\"f\ng,h\n", "line 3"},
};

INSTANTIATE_TEST_SUITE_P(TextSource, CsvMalformed, ::testing::ValuesIn(kMalformedCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TextSource, FindsColumnsByNameWithoutRegardToCase)
{
    test::TempWorkDir dir;
    writeFile(QStringLiteral("t.txt"), "REF,name,Extra\nGW/NW-01,Snow,x\n");
    TextSource src(QStringLiteral("t.txt"));
    EXPECT_EQ(src.ColumnIndex(QStringLiteral("ref")), 0);
    EXPECT_EQ(src.ColumnIndex(QStringLiteral("NAME")), 1);
    EXPECT_EQ(src.ColumnIndex(QStringLiteral("mapref")), -1);
    ASSERT_TRUE(src.Next());
    EXPECT_EQ(src.Text(1), QStringLiteral("Snow"));
    EXPECT_TRUE(src.IsNull(7));  // beyond the line's fields
    EXPECT_EQ(src.lineNumber(), 2);
    EXPECT_FALSE(src.Next());
    EXPECT_EQ(TextSource::CountDataLines(QStringLiteral("t.txt")), 1);
}

TEST(TextSource, MissingOrEmptyFileIsRefused)
{
    test::TempWorkDir dir;
    EXPECT_THROW(TextSource(QStringLiteral("none.txt")), TextSourceError);
    writeFile(QStringLiteral("empty.txt"), "");
    EXPECT_THROW(TextSource(QStringLiteral("empty.txt")), TextSourceError);
}

TEST(TextSource, ReadsAcrossChunksWithoutLosingLines)
{
    // Records longer than the reader's chunk, and many of them, keep their
    // fields and line numbers.
    test::TempWorkDir dir;
    QByteArray text = "a,b\n";
    const QByteArray longField(100 * 1024, 'x');
    text += "\"" + longField + "\",1\n";
    for (int i = 0; i < 5000; ++i)
        text += "r" + QByteArray::number(i) + ",\"multi\nline\"\n";
    writeFile(QStringLiteral("t.txt"), text);
    CsvReader reader(QStringLiteral("t.txt"));
    ASSERT_TRUE(reader.ReadRecord());
    ASSERT_TRUE(reader.ReadRecord());
    EXPECT_EQ(reader.RawField(0), longField);
    EXPECT_EQ(reader.lineNumber(), 2);
    int last = 0;
    int count = 0;
    while (reader.ReadRecord()) {
        last = reader.lineNumber();
        ++count;
    }
    EXPECT_EQ(count, 5000);
    EXPECT_EQ(last, 3 + 2 * 4999);
}

} // namespace
