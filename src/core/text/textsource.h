// SPDX-License-Identifier: GPL-3.0-or-later
// Reading comma-separated text files: the older summit list VELKDATA.TXT
// (TextSource), the public summit list and velkdb's names file (CsvReader).
//
// The format: fields separated by commas; a field may stand in double quotes,
// with "" for a quote inside and commas or line breaks inside; blanks around
// an unquoted field, and around the quotes of a quoted one, are dropped; an
// empty field has no value (null). Lines end in LF, CR LF or CR alone; empty
// lines are skipped.
//
// The text is read in the encoding its byte-order mark names (UTF-8, UTF-16
// or UTF-32, either byte order). A file without one is UTF-8 when all of it
// is valid UTF-8, and otherwise Windows-1252, the usual encoding of older
// lists, in which every byte stands for a character. Text is never replaced
// by U+FFFD: bytes that are not valid in the file's encoding are refused.
//
// Files are read as a stream, and a line (or a quoted field running over
// several lines) longer than kMaxLineBytes is refused, so memory stays flat
// whatever a file holds. Only regular files are read: a folder, a device or
// a pipe is refused.
//
// Every refusal is a TextSourceError whose message names the file and, where
// there is one, the line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velk {

class TextSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit TextSourceError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

enum class TextEncoding { Utf8, Windows1252, Utf16LE, Utf16BE, Utf32LE, Utf32BE };

// "UTF-8", "Windows-1252", "UTF-16LE" and so on.
QString EncodingName(TextEncoding encoding);

// The longest line, or quoted field running over several lines, that is
// read, in bytes of UTF-8 text; a summit line is some 100 bytes.
constexpr int kMaxLineBytes = 64 * 1024;
// The most columns a header line may name.
constexpr int kMaxColumns = 256;

// The encoding of a file, as described above: its byte-order mark, else
// UTF-8 when the whole file is valid UTF-8, else Windows-1252. Reads the
// file once; throws TextSourceError when it cannot be read or is no regular file.
TextEncoding DetectEncoding(const QString &fileName);

// Record by record, without a header line.
class CsvReader {
public:
    // Opens the file, finding its encoding first with DetectEncoding;
    // throws TextSourceError when it cannot be read.
    explicit CsvReader(const QString &fileName);
    // Opens the file to be read in the given encoding (a byte-order mark of
    // that encoding at its start is skipped).
    CsvReader(const QString &fileName, TextEncoding encoding);
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // Moves to the next record; false at the end of the file. Throws
    // TextSourceError for malformed text, text not valid in the file's
    // encoding, or a line longer than kMaxLineBytes.
    bool ReadRecord();

    // Fields of the current record. A field beyond the record's last one is null.
    int fieldCount() const { return int(m_current.fields.size()); }
    bool IsNull(int index) const;
    QString Field(int index) const;  // null QString when the field is null
    // The field's UTF-8 bytes, without a copy: valid until the next record.
    // Empty when null.
    QByteArray RawField(int index) const;

    // Line of the file (from 1) on which the current record starts.
    int lineNumber() const { return m_current.line; }
    const QString &fileName() const { return m_fileName; }
    TextEncoding encoding() const { return m_encoding; }

    // Counts the records from the current position to the end of the file;
    // afterwards the reader is at the end. Throws as ReadRecord does.
    int CountRemainingRecords();

private:
    struct Record {
        std::string bytes;                       // the fields' UTF-8 text, one after another
        std::vector<std::pair<int, int>> fields; // (offset, length) in `bytes`; length 0: null
        int line = 0;
    };
    struct Parser;

    void open();
    bool feedMore();  // feeds the parser up to the next line end; false at the end of the file
    void refill();    // reads and decodes the next chunk, or ends the parser at the end of the file
    [[noreturn]] void refuse(int line, const QString &what) const;

    QString m_fileName;
    TextEncoding m_encoding;
    std::unique_ptr<Parser> m_parser;
    Record m_current;
};

// A delimited text file as a table: the first line names the columns, and
// each further record is a row with exactly as many fields. Columns are
// found by name without regard to letter case; columns not asked for are
// read and ignored.
class TextSource {
public:
    // Opens the file and reads its first line; throws TextSourceError when
    // the file cannot be read, has no first line, names more than
    // kMaxColumns columns or names a column twice.
    explicit TextSource(const QString &fileName);
    TextSource(const QString &fileName, TextEncoding encoding);

    const QStringList &columnNames() const { return m_columns; }
    // Index of a column, found by name without regard to case; -1 when the
    // first line does not name it.
    int ColumnIndex(const QString &name) const;

    // Moves to the next data line; false after the last. A line whose number
    // of fields differs from the header's is refused with a TextSourceError.
    bool Next();
    bool IsNull(int column) const { return m_reader.IsNull(column); }
    QString Text(int column) const { return m_reader.Field(column); }
    QByteArray Raw(int column) const { return m_reader.RawField(column); }
    int lineNumber() const { return m_reader.lineNumber(); }
    const QString &fileName() const { return m_reader.fileName(); }
    TextEncoding encoding() const { return m_reader.encoding(); }

    // Number of data lines of a file (records after the first line), read
    // through once with the checks of Next.
    static int CountDataLines(const QString &fileName);

private:
    void readHeader();

    CsvReader m_reader;
    QStringList m_columns;
};

} // namespace velk
