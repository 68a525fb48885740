#include "import/textsource.h"

#include <QFile>

#include <csv.h>

#include <cstring>
#include <deque>

namespace velk {

namespace {

constexpr qint64 kChunkSize = 64 * 1024;

// Only the blank (space) is dropped around fields; a tab is an ordinary character.
int isBlank(unsigned char c) { return c == ' '; }

QString describe(const QString &fileName, int line)
{
    return QStringLiteral("%1, line %2").arg(fileName).arg(line);
}

} // namespace

// The libcsv parser and the file it reads. The file is fed to the parser one
// line at a time, so that each record can be given the line it starts on:
// a record starts on the last line that began while the parser was between
// records (libcsv skips empty lines without starting one).
struct CsvReader::Parser {
    QFile file;
    csv_parser csv{};
    bool csvReady = false;

    QByteArray chunk;
    qint64 chunkPos = 0;
    qint64 chunkLen = 0;
    bool firstChunk = true;
    bool atEnd = false;

    int line = 1;            // line being fed
    bool atLineStart = true;
    int recordStart = 1;     // line on which the record being parsed starts

    bool counting = false;
    int counted = 0;
    Record building;
    std::deque<Record> ready;

    ~Parser()
    {
        if (csvReady)
            csv_free(&csv);
    }

    static void onField(void *data, size_t len, void *self)
    {
        auto *p = static_cast<Parser *>(self);
        if (p->counting)
            return;
        if (len == 0 || !data)
            p->building.fields.emplace_back();
        else
            p->building.fields.emplace_back(static_cast<const char *>(data), qsizetype(len));
    }

    static void onRecord(int, void *self)
    {
        auto *p = static_cast<Parser *>(self);
        if (p->counting) {
            ++p->counted;
            return;
        }
        p->building.line = p->recordStart;
        p->ready.push_back(std::move(p->building));
        p->building = Record();
    }
};

CsvReader::CsvReader(const QString &fileName) : m_fileName(fileName), m_parser(new Parser)
{
    m_parser->file.setFileName(fileName);
    if (!m_parser->file.exists())
        throw TextSourceError(
            QStringLiteral("Cannot find '%1'").arg(fileName).toStdString());
    if (!m_parser->file.open(QIODevice::ReadOnly))
        throw TextSourceError(QStringLiteral("Cannot read '%1': %2")
                                  .arg(fileName, m_parser->file.errorString())
                                  .toStdString());
    if (csv_init(&m_parser->csv, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw TextSourceError("Out of memory");
    m_parser->csvReady = true;
    csv_set_space_func(&m_parser->csv, isBlank);
    m_parser->chunk.resize(kChunkSize);
}

CsvReader::~CsvReader() = default;

void CsvReader::malformed(int line, const char *what) const
{
    throw TextSourceError((describe(m_fileName, line) + QStringLiteral(": malformed line: ")
                           + QLatin1String(what))
                              .toStdString());
}

bool CsvReader::feedMore()
{
    Parser &p = *m_parser;
    if (p.atEnd)
        return false;

    if (p.chunkPos == p.chunkLen) {
        const qint64 got = p.file.read(p.chunk.data(), kChunkSize);
        if (got < 0)
            throw TextSourceError(QStringLiteral("Cannot read '%1': %2")
                                      .arg(m_fileName, p.file.errorString())
                                      .toStdString());
        p.chunkPos = 0;
        p.chunkLen = got;
        if (p.firstChunk) {
            p.firstChunk = false;
            if (got >= 3 && std::memcmp(p.chunk.constData(), "\xEF\xBB\xBF", 3) == 0)
                p.chunkPos = 3;  // byte-order mark
        }
        if (got == 0) {
            p.atEnd = true;
            if (csv_fini(&p.csv, Parser::onField, Parser::onRecord, &p) != 0) {
                if (csv_error(&p.csv) == CSV_EPARSE)
                    malformed(p.recordStart, "a double quote opened on this line is never closed");
                throw TextSourceError("Out of memory");
            }
            return true;
        }
    }

    const char *start = p.chunk.constData() + p.chunkPos;
    const qint64 left = p.chunkLen - p.chunkPos;
    const void *newline = std::memchr(start, '\n', size_t(left));
    const qint64 n = newline ? static_cast<const char *>(newline) - start + 1 : left;

    // libcsv's state 0 is "no record begun": the next record starts on this line or later.
    if (p.atLineStart && p.csv.pstate == 0)
        p.recordStart = p.line;
    const size_t used = csv_parse(&p.csv, start, size_t(n), Parser::onField, Parser::onRecord, &p);
    if (used != size_t(n)) {
        if (csv_error(&p.csv) == CSV_EPARSE)
            malformed(p.line, "a double quote inside a field that does not start with one, "
                              "or text after a closing quote");
        throw TextSourceError("Out of memory");
    }
    p.chunkPos += n;
    p.atLineStart = newline != nullptr;
    if (newline)
        ++p.line;
    return true;
}

bool CsvReader::ReadRecord()
{
    Parser &p = *m_parser;
    while (p.ready.empty()) {
        if (!feedMore()) {
            m_current = Record();
            return false;
        }
    }
    m_current = std::move(p.ready.front());
    p.ready.pop_front();
    return true;
}

int CsvReader::CountRemainingRecords()
{
    Parser &p = *m_parser;
    p.counting = true;
    p.counted = int(p.ready.size());
    p.ready.clear();
    while (feedMore()) {
    }
    m_current = Record();
    return p.counted;
}

bool CsvReader::IsNull(int index) const
{
    return index < 0 || index >= fieldCount() || m_current.fields[size_t(index)].isEmpty();
}

QString CsvReader::Field(int index) const
{
    if (IsNull(index))
        return QString();
    return QString::fromUtf8(m_current.fields[size_t(index)]);
}

const QByteArray &CsvReader::RawField(int index) const
{
    static const QByteArray none;
    if (IsNull(index))
        return none;
    return m_current.fields[size_t(index)];
}

// ---------------------------------------------------------------------------

TextSource::TextSource(const QString &fileName) : m_reader(fileName)
{
    if (!m_reader.ReadRecord())
        throw TextSourceError(
            QStringLiteral("'%1' is empty: its first line must name the columns")
                .arg(fileName)
                .toStdString());
    for (int i = 0; i < m_reader.fieldCount(); ++i)
        m_columns << m_reader.Field(i);
}

int TextSource::ColumnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TextSource::CountDataLines(const QString &fileName)
{
    CsvReader reader(fileName);
    const int records = reader.CountRemainingRecords();
    return records > 0 ? records - 1 : 0;
}

} // namespace velk
