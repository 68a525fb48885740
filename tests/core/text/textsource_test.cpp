// SPDX-License-Identifier: GPL-3.0-or-later
// The comma-separated text reader: quoting, empty fields, line ends,
// byte-order mark, line numbers, malformed text.
#include "core/text/textsource.h"

#include "support/temp_workdir.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace velk;

namespace {

// Writes the bytes unchanged, so a test can hold byte-order marks, invalid UTF-8 or raw UTF-16. A
// failed ASSERT_TRUE here returns only from this helper, and the calling test carries on with no
// file.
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
    // lineNumber() is read after each ReadRecord, so a record that spans lines is labelled with
    // the line it starts on.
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

// `records` holds what readAll gives: one entry per record, skipped blank lines giving none.
struct ParseCase {
    const char *name;
    QByteArray text;
    QStringList records;
};

class CsvParse : public ::testing::TestWithParam<ParseCase> {};

// Each text is read twice: record by record, and by CountRemainingRecords on a fresh reader. The
// counting pass must therefore give the same number as the reading pass, blank lines and
// multi-line quoted fields included.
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
    {"cr_only", "a,b\rc,d\r\re,f", {"1:a|b", "2:c|d", "4:e|f"}},
    {"mixed_line_ends", "a\r\nb\rc\nd\n\r", {"1:a", "2:b", "3:c", "4:d"}},
    {"cr_inside_quotes_counts_a_line", "a,\"x\ry\"\rc,d\r", {"1:a|x\ry", "3:c|d"}},
};

INSTANTIATE_TEST_SUITE_P(TextSource, CsvParse, ::testing::ValuesIn(kParseCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct MalformedCase {
    const char *name;
    QByteArray text;
    const char *message;  // how the message must begin, after the file's name
};

class CsvMalformed : public ::testing::TestWithParam<MalformedCase> {};

// Both passes must refuse the text with a TextSourceError whose message starts the same way, so
// the counting pass alone is enough to reject bad text. ADD_FAILURE is reached only when no
// exception was thrown.
TEST_P(CsvMalformed, IsRefusedNamingFileAndLine)
{
    test::TempWorkDir dir;
    writeFile(QStringLiteral("bad.txt"), GetParam().text);
    for (bool counting : {false, true}) {
        try {
            CsvReader reader(QStringLiteral("bad.txt"));
            if (counting)
                reader.CountRemainingRecords();
            else
                while (reader.ReadRecord()) {
                }
            ADD_FAILURE() << "no error";
        } catch (const TextSourceError &e) {
            // The message begins with the bare file name and a comma, followed by the case's
            // expected start.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("bad.txt, ")
                                               + QLatin1String(GetParam().message)))
                << e.message().toStdString();
        }
    }
}

// UTF-16 little-endian text with its byte-order mark, one byte per ASCII
// character of `ascii`, with `extra` (raw code units) put in at `at`.
QByteArray utf16le(const QByteArray &ascii, int at = -1, const QByteArray &extra = {})
{
    // "\xFF\xFE" is the UTF-16LE byte-order mark. Each ASCII byte followed by a zero byte makes
    // its little-endian code unit. `extra` goes before the character at index `at`, and the
    // default -1 never matches.
    QByteArray out = "\xFF\xFE";
    for (int i = 0; i < ascii.size(); ++i) {
        if (i == at)
            out += extra;
        out += ascii[i];
        out += '\0';
    }
    return out;
}

const MalformedCase kMalformedCases[] = {
    {"quote_inside_unquoted_field", "a,b\nc,d\"e,f\n", "line 2: malformed line"},
    {"text_after_closing_quote", "a,b\n\"c\"x,d\n", "line 2: malformed line"},
    {"quote_never_closed", "a,b\nc,d\ne,\"f\ng,h\n", "line 3: malformed line"},
    {"cr_only_line_ends", "a,b\rc,d\re\"f,g\r", "line 3: malformed line"},
    {"line_too_long", "a,b\n" + QByteArray(70 * 1024, 'x') + "\nc,d\n",
     "line 2: the line is longer than 64 KB"},
    {"line_too_long_without_an_end", QByteArray(1024 * 1024, '\0'),
     "line 1: the line is longer than 64 KB"},
    {"quoted_field_running_on", "a,b\nc,\"d\n" + QByteArray("e,f\n").repeated(20000),
     "line 2: a field in double quotes that starts on this line runs on over the next lines"
     " for more than 64 KB"},
    {"invalid_utf8_after_a_byte_order_mark", "\xEF\xBB\xBF" "a,b\nc,d\xC3(\n",
     "line 2: the text is not valid UTF-8"},
    {"lone_utf16_surrogate", utf16le("a,b\nc,d\ne,f\n", 9, QByteArray("\x00\xDC", 2)),
     "line 3: the text is not valid UTF-16LE"},
    {"utf16_cut_off", utf16le("a,b\nc,d") + "x", "line 2: the text is not valid UTF-16LE"},
};

INSTANTIATE_TEST_SUITE_P(TextSource, CsvMalformed, ::testing::ValuesIn(kMalformedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Markers in the file's name or its text are shown as they are.
TEST(TextSource, MessagesShowNamesAndValuesAsTheyAre)
{
    test::TempWorkDir dir;
    const QString name = QStringLiteral("t%1 %2%%.txt");
    // Reads the whole file and gives the error's message, or a null QString when the file is read
    // without error.
    const auto message = [&](const QByteArray &text) {
        writeFile(name, text);
        try {
            TextSource src(name);
            while (src.Next()) {
            }
        } catch (const TextSourceError &e) {
            return e.message();
        }
        return QString();
    };
    // The file's name holds %1, %2 and %%. They must appear unchanged, so the name must not be run
    // through any placeholder substitution.
    EXPECT_EQ(message("a,b\nc,d\"e,f\n"),
              name + ", line 2: malformed line: a double quote inside a field that does not"
                     " start with one, or text after a closing quote");
    // A repeated header name is refused, and its columns are counted from 1: the first and the
    // third here.
    EXPECT_EQ(message("%1,%2,%1\n"), name + ", line 1 names the column %1 twice (columns 1 and"
                                             " 3); each column may be named only once");
    // A data line with fewer fields than the header names is refused, with the count in words.
    EXPECT_EQ(message("a,b\nc\n"), name + ", line 2 has 1 field; the header names 2");
    // Only this message puts the name in quotes at its start; the others begin with the bare name.
    EXPECT_EQ(message(""), "'" + name + "' is empty: its first line must name the columns");
    // Escape characters in a column name are shown as \x1b, as Quoted shows them, but without
    // quotes inside this message.
    EXPECT_EQ(message("\x1b[2J,\x1b[2J\n"),
              name + ", line 1 names the column \\x1b[2J twice (columns 1 and 2); each column"
                     " may be named only once");
    try {
        // A missing file is refused by the constructor itself, before any Next().
        TextSource src(QStringLiteral("none%1.txt"));
        ADD_FAILURE() << "no error";
    } catch (const TextSourceError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot find 'none%1.txt'"));
    }
}

TEST(TextSource, FindsColumnsByNameWithoutRegardToCase)
{
    test::TempWorkDir dir;
    writeFile(QStringLiteral("t.txt"), "REF,name,Extra\nGW/NW-01,Snow,x\n");
    TextSource src(QStringLiteral("t.txt"));
    // Column names are matched without regard to case; a name the header lacks gives -1.
    EXPECT_EQ(src.ColumnIndex(QStringLiteral("ref")), 0);
    EXPECT_EQ(src.ColumnIndex(QStringLiteral("NAME")), 1);
    EXPECT_EQ(src.ColumnIndex(QStringLiteral("mapref")), -1);
    ASSERT_TRUE(src.Next());
    EXPECT_EQ(src.Text(1), QStringLiteral("Snow"));
    EXPECT_TRUE(src.IsNull(7));  // beyond the line's fields
    EXPECT_EQ(src.lineNumber(), 2);
    EXPECT_FALSE(src.Next());
    // CountDataLines counts only the lines after the header: one here.
    EXPECT_EQ(TextSource::CountDataLines(QStringLiteral("t.txt")), 1);
}

TEST(TextSource, MissingOrEmptyFileIsRefused)
{
    test::TempWorkDir dir;
    // Both the missing and the empty file throw from the constructor; the temporaries are never
    // used.
    EXPECT_THROW(TextSource(QStringLiteral("none.txt")), TextSourceError);
    writeFile(QStringLiteral("empty.txt"), "");
    EXPECT_THROW(TextSource(QStringLiteral("empty.txt")), TextSourceError);
}

TEST(TextSource, ReadsAcrossChunksWithoutLosingLines)
{
    // Records that run over the end of the reader's 64 KB chunks, and many
    // of them, keep their fields and line numbers.
    test::TempWorkDir dir;
    // Three records of over 40 KB each make about 120 KB of text, so two 64 KB chunk boundaries
    // fall inside these long fields.
    QByteArray text = "a,b\n";
    const QByteArray longField(40 * 1024, 'x');
    for (int i = 0; i < 3; ++i)
        text += "\"" + longField + "\"," + QByteArray::number(i) + "\n";
    // Each record is followed by a quoted field that spans two lines, so every record takes up two
    // lines.
    for (int i = 0; i < 5000; ++i)
        text += "r" + QByteArray::number(i) + ",\"multi\nline\"\n";
    writeFile(QStringLiteral("t.txt"), text);
    CsvReader reader(QStringLiteral("t.txt"));
    ASSERT_TRUE(reader.ReadRecord());
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(reader.ReadRecord());
        EXPECT_EQ(reader.RawField(0), longField);
        EXPECT_EQ(reader.Field(1), QString::number(i));
        EXPECT_EQ(reader.lineNumber(), 2 + i);
    }
    int last = 0;
    int count = 0;
    while (reader.ReadRecord()) {
        last = reader.lineNumber();
        ++count;
    }
    EXPECT_EQ(count, 5000);
    EXPECT_EQ(last, 5 + 2 * 4999);
}

TEST(TextSource, CharactersCutByTheEndOfAChunkAreReadWhole)
{
    // A UTF-8 character and a UTF-16 surrogate pair that straddle the 64 KB
    // boundary, where the reader's chunks meet.
    test::TempWorkDir dir;
    const QString wide = QStringLiteral("\u00E9\U0001F3D4");  // é and a mountain
    // "a\n" is 2 bytes, the x's are 65532 bytes and "\n" is 1 byte, 65535 bytes in all. The two
    // bytes of "é" therefore sit at 65535 and 65536, on both sides of the first 64 KB chunk's end.
    QByteArray utf8 = "a\n" + QByteArray(65535 - 2 - 1, 'x') + "\n";  // ends at offset 65535
    utf8 += wide.toUtf8() + "\n";  // "é" starts at 65535 and ends in the next chunk
    writeFile(QStringLiteral("u8.txt"), utf8);

    QByteArray utf16 = "\xFF\xFE";
    // Counting code units, "a\n" (2), the x's (32762), "\n" (1) and "é" (1) make 32766 units, or
    // 65532 bytes. After the 2-byte mark, the surrogate pair starts at byte 65534, as the comment
    // below says.
    const QString text = QStringLiteral("a\n") + QString(32762, QLatin1Char('x'))
                         + QStringLiteral("\n") + wide + QStringLiteral("\n");
    // Each QChar is written low byte first, making UTF-16LE; the mountain is already two QChars,
    // its surrogates.
    for (const QChar c : text) {  // the surrogate pair sits on bytes 65534 to 65537
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    writeFile(QStringLiteral("u16.txt"), utf16);

    for (const QString &file : {QStringLiteral("u8.txt"), QStringLiteral("u16.txt")}) {
        CsvReader reader(file);
        ASSERT_TRUE(reader.ReadRecord());
        ASSERT_TRUE(reader.ReadRecord());
        ASSERT_TRUE(reader.ReadRecord()) << file.toStdString();
        EXPECT_EQ(reader.Field(0), wide) << file.toStdString();
        EXPECT_EQ(reader.lineNumber(), 3);
    }
    // The UTF-8 file has no byte-order mark yet is detected as UTF-8; the UTF-16 file carries FF
    // FE.
    EXPECT_EQ(DetectEncoding(QStringLiteral("u8.txt")), TextEncoding::Utf8);
    EXPECT_EQ(DetectEncoding(QStringLiteral("u16.txt")), TextEncoding::Utf16LE);
}

} // namespace
