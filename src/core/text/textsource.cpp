// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/textsource.h"

#include "core/geo/geo.h"
#include "core/text/quoting.h"
#include "core/text/textdecoding.h"

#include <QFile>
#include <QFileInfo>

#include <csv.h>

#include <cstdint>
#include <cstring>

namespace velk {

namespace {

// Only the blank (space) is dropped around fields; a tab is an ordinary character.
int isBlank(unsigned char c) { return c == ' '; }

QString where(const QString &fileName, int line)
{
    return QStringLiteral("%1, line %2").arg(ShownPath(fileName), QString::number(line));
}

} // namespace

// The libcsv parser and the file it reads. The text is fed to the parser up
// to one line end at a time, so that each record can be given the line it
// starts on (a record starts on the last line that began while the parser
// was between records; libcsv skips empty lines without starting one), and
// so that a record ends, if at all, at the end of what was fed: at most one
// record is completed per feed.
struct CsvReader::Parser {
    explicit Parser(TextEncoding encoding) : decoder(encoding) {}
    ~Parser()
    {
        if (csvReady)
            csv_free(&csv);
    }

    QFile file;
    csv_parser csv{};
    bool csvReady = false;
    TextDecoder decoder;

    QByteArray raw;            // a chunk of the file as read
    QByteArray text;           // its text as UTF-8
    qint64 textPos = 0;        // first byte of `text` not yet fed
    bool fileDone = false;     // every byte has been read and decoded
    bool decodeFault = false;  // `text` ends where the file stops being valid
    bool finished = false;     // the parser has been told the end

    int line = 1;              // line being fed
    bool atLineStart = true;
    bool afterCR = false;      // the last byte fed was a CR
    int recordStart = 1;       // line on which the record being parsed starts
    qint64 pendingBytes = 0;   // bytes fed since that record (or line) began

    Record building;
    bool recordDone = false;

    static void onField(void *data, size_t len, void *self)
    {
        Record &r = static_cast<Parser *>(self)->building;
        r.fields.emplace_back(int(r.bytes.size()), int(len));
        if (len > 0 && data)
            r.bytes.append(static_cast<const char *>(data), len);
    }

    static void onRecord(int, void *self)
    {
        auto *p = static_cast<Parser *>(self);
        p->building.line = p->recordStart;
        p->recordDone = true;
    }
};

CsvReader::CsvReader(const QString &fileName)
    : CsvReader(fileName, DetectEncoding(fileName))
{
}

CsvReader::CsvReader(const QString &fileName, TextEncoding encoding)
    : m_fileName(fileName), m_encoding(encoding), m_parser(new Parser(encoding))
{
    OpenTextFile(m_parser->file, fileName);
    if (csv_init(&m_parser->csv, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw TextSourceError("Out of memory");
    m_parser->csvReady = true;
    csv_set_space_func(&m_parser->csv, isBlank);
    m_parser->raw.resize(kTextChunkSize);
}

CsvReader::~CsvReader() = default;

void CsvReader::refuse(int line, const QString &what) const
{
    throw TextSourceError(where(m_fileName, line) + QStringLiteral(": ") + what);
}

// All the text read so far has been fed: reads and decodes the next chunk,
// or at the end of the file tells the parser so.
void CsvReader::refill()
{
    Parser &p = *m_parser;
    if (p.decodeFault)
        refuse(p.line, QStringLiteral("the text is not valid %1").arg(EncodingName(m_encoding)));
    if (p.fileDone) {
        p.finished = true;
        if (csv_fini(&p.csv, Parser::onField, Parser::onRecord, &p) != 0) {
            if (csv_error(&p.csv) == CSV_EPARSE)
                refuse(p.recordStart, QStringLiteral("malformed line: a double quote opened on"
                                                     " this line is never closed"));
            throw TextSourceError("Out of memory");
        }
        return;
    }
    const qint64 got = ReadTextChunk(p.file, p.raw, m_fileName);
    p.text.resize(0);
    p.textPos = 0;
    p.fileDone = got == 0;
    if (!p.decoder.decode(p.raw.constData(), got, p.fileDone, p.text))
        p.decodeFault = true;
}

bool CsvReader::feedMore()
{
    Parser &p = *m_parser;
    if (p.finished)
        return false;

    if (p.textPos == p.text.size()) {
        refill();
        return true;
    }

    // Up to and with the first line end: LF, CR, or the CR of a CR LF.
    const char *start = p.text.constData() + p.textPos;
    const qint64 left = p.text.size() - p.textPos;
    const auto *lf = static_cast<const char *>(std::memchr(start, '\n', size_t(left)));
    const auto *cr = static_cast<const char *>(
        std::memchr(start, '\r', size_t(lf ? lf - start : left)));
    const char *end = cr ? cr : lf;
    const qint64 n = end ? end - start + 1 : left;
    const bool lfOfCrLf = n == 1 && *start == '\n' && p.afterCR;

    // libcsv's state 0 is "no record begun": the next record starts on this line or later.
    if (p.atLineStart && p.csv.pstate == 0) {
        p.recordStart = p.line;
        p.pendingBytes = 0;
    }
    p.pendingBytes += n;
    if (p.pendingBytes > kMaxLineBytes) {
        if (p.recordStart < p.line)
            refuse(p.recordStart,
                   QStringLiteral("a field in double quotes that starts on this line runs on over"
                                  " the next lines for more than 64 KB; is its closing double"
                                  " quote missing?"));
        refuse(p.line, QStringLiteral("the line is longer than 64 KB; the lines of a summit list"
                                      " are far shorter"));
    }

    const size_t used = csv_parse(&p.csv, start, size_t(n), Parser::onField, Parser::onRecord, &p);
    if (used != size_t(n)) {
        if (csv_error(&p.csv) == CSV_EPARSE)
            refuse(p.line, QStringLiteral("malformed line: a double quote inside a field that does"
                                          " not start with one, or text after a closing quote"));
        throw TextSourceError("Out of memory");
    }
    p.textPos += n;
    p.atLineStart = end != nullptr;
    p.afterCR = end && *end == '\r';
    if (end && !lfOfCrLf)
        ++p.line;
    return true;
}

bool CsvReader::ReadRecord()
{
    Parser &p = *m_parser;
    p.building.bytes.clear();
    p.building.fields.clear();
    p.recordDone = false;
    while (!p.recordDone) {
        if (!feedMore()) {
            m_current.bytes.clear();
            m_current.fields.clear();
            m_current.line = 0;
            return false;
        }
    }
    std::swap(m_current, p.building);  // both keep their memory for the next records
    return true;
}

int CsvReader::CountRemainingRecords()
{
    int records = 0;
    while (ReadRecord())
        ++records;
    return records;
}

bool CsvReader::IsNull(int index) const
{
    return index < 0 || index >= fieldCount() || m_current.fields[size_t(index)].second == 0;
}

QString CsvReader::Field(int index) const
{
    if (IsNull(index))
        return QString();
    const auto &f = m_current.fields[size_t(index)];
    return QString::fromUtf8(m_current.bytes.data() + f.first, f.second);
}

QByteArray CsvReader::RawField(int index) const
{
    if (IsNull(index))
        return QByteArray();
    const auto &f = m_current.fields[size_t(index)];
    return QByteArray::fromRawData(m_current.bytes.data() + f.first, f.second);
}

// ---------------------------------------------------------------------------

TextSource::TextSource(const QString &fileName) : m_reader(fileName)
{
    readHeader();
}

TextSource::TextSource(const QString &fileName, TextEncoding encoding)
    : m_reader(fileName, encoding)
{
    readHeader();
}

void TextSource::readHeader()
{
    const QString &file = m_reader.fileName();
    if (!m_reader.ReadRecord())
        throw TextSourceError(
            QStringLiteral("%1 is empty: its first line must name the columns")
                .arg(QuotedPath(file)));
    const int line = m_reader.lineNumber();
    const int count = m_reader.fieldCount();
    if (count > kMaxColumns)
        throw TextSourceError(where(file, line)
                              + QStringLiteral(" names %1 columns; at most %2 are read")
                                    .arg(QString::number(count), QString::number(kMaxColumns)));
    for (int i = 0; i < count; ++i) {
        const QString name = m_reader.Field(i);
        if (!name.isEmpty()) {
            for (int j = 0; j < i; ++j)
                if (m_columns[j].compare(name, Qt::CaseInsensitive) == 0)
                    throw TextSourceError(
                        where(file, line)
                        + QStringLiteral(" names the column %1 twice (columns %2 and %3);"
                                         " each column may be named only once")
                              .arg(Shown(name), QString::number(j + 1),
                                   QString::number(i + 1)));
        }
        m_columns << name;
    }
}

int TextSource::ColumnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TextSource::Next()
{
    if (!m_reader.ReadRecord())
        return false;
    if (m_reader.fieldCount() != m_columns.size())
        throw TextSourceError(where(m_reader.fileName(), m_reader.lineNumber())
                              + QStringLiteral(" has %1; the header names %2")
                                    .arg(CountOf(m_reader.fieldCount(), "field", "fields"),
                                         QString::number(m_columns.size())));
    return true;
}

int TextSource::CountDataLines(const QString &fileName)
{
    TextSource source(fileName);
    int lines = 0;
    while (source.Next())
        ++lines;
    return lines;
}

} // namespace velk
