// Reading comma-separated text files, such as the summit list VELKDATA.TXT.
//
// The format: fields separated by commas; a field may stand in double quotes,
// with "" for a quote inside and commas or line breaks inside; blanks around
// an unquoted field, and around the quotes of a quoted one, are dropped; an
// empty field has no value (null). UTF-8 with or without a byte-order mark,
// lines ending in LF or CR LF; empty lines are skipped. Files are read as a
// stream: memory holds the record being read, never the whole file.
//
// Malformed text (a double quote inside a field that does not start with one,
// text after a closing quote, a quote that is never closed) is refused with a
// TextSourceError whose message names the file and the line.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>
#include <vector>

namespace velk {

class TextSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    QString message() const { return QString::fromUtf8(what()); }
};

// Record by record, without a header line.
class CsvReader {
public:
    // Opens the file; throws TextSourceError when it cannot be read.
    explicit CsvReader(const QString &fileName);
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // Moves to the next record; false at the end of the file.
    bool ReadRecord();

    // Fields of the current record. A field beyond the record's last one is null.
    int fieldCount() const { return int(m_current.fields.size()); }
    bool IsNull(int index) const;
    QString Field(int index) const;            // null QString when the field is null
    const QByteArray &RawField(int index) const; // UTF-8 bytes; empty when null

    // Line of the file (from 1) on which the current record starts.
    int lineNumber() const { return m_current.line; }
    const QString &fileName() const { return m_fileName; }

    // Counts the records from the current position to the end of the file,
    // without keeping them; afterwards the reader is at the end. Throws
    // TextSourceError for malformed text, as ReadRecord does.
    int CountRemainingRecords();

private:
    struct Record {
        std::vector<QByteArray> fields;
        int line = 0;
    };
    struct Parser;

    bool feedMore();  // feeds one more line to the parser; false at the end of the file
    [[noreturn]] void malformed(int line, const char *what) const;

    QString m_fileName;
    std::unique_ptr<Parser> m_parser;
    Record m_current;
};

// A delimited text file as a table: the first line names the columns, and
// each further record is a row. Columns are found by name without regard to
// letter case; columns not asked for are read and ignored.
class TextSource {
public:
    // Opens the file and reads its first line; throws TextSourceError when
    // the file cannot be read or has no first line.
    explicit TextSource(const QString &fileName);

    const QStringList &columnNames() const { return m_columns; }
    // Index of a column, found by name without regard to case; -1 when the
    // first line does not name it.
    int ColumnIndex(const QString &name) const;

    // Moves to the next data line; false after the last.
    bool Next() { return m_reader.ReadRecord(); }
    bool IsNull(int column) const { return m_reader.IsNull(column); }
    QString Text(int column) const { return m_reader.Field(column); }
    const QByteArray &Raw(int column) const { return m_reader.RawField(column); }
    int lineNumber() const { return m_reader.lineNumber(); }
    const QString &fileName() const { return m_reader.fileName(); }

    // Number of data lines of a file (records after the first line), counted
    // in a quick pass that keeps no rows.
    static int CountDataLines(const QString &fileName);

private:
    CsvReader m_reader;
    QStringList m_columns;
};

} // namespace velk
