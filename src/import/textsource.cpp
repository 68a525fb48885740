#include "import/textsource.h"

#include "geo/geo.h"

#include <QFile>
#include <QFileInfo>

#include <csv.h>

#include <cstdint>
#include <cstring>

namespace velk {

namespace {

constexpr qint64 kChunkSize = 64 * 1024;

// Only the blank (space) is dropped around fields; a tab is an ordinary character.
int isBlank(unsigned char c) { return c == ' '; }

QString where(const QString &fileName, int line)
{
    return QStringLiteral("%1, line %2").arg(fileName).arg(line);
}

// Opens a file for reading, refusing anything but a regular file: reading a
// device such as /dev/zero would never end.
void openTextFile(QFile &file, const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw TextSourceError(QStringLiteral("Cannot find '%1'").arg(fileName));
    if (info.isDir())
        throw TextSourceError(QStringLiteral("'%1' is a folder, not a text file").arg(fileName));
    if (!info.isFile())
        throw TextSourceError(
            QStringLiteral("'%1' is not a regular file (it may be a device or a pipe), so it"
                           " cannot be read")
                .arg(fileName));
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TextSourceError(
            QStringLiteral("Cannot read '%1': %2").arg(fileName, file.errorString()));
}

qint64 readChunk(QFile &file, QByteArray &chunk, const QString &fileName)
{
    const qint64 got = file.read(chunk.data(), chunk.size());
    if (got < 0)
        throw TextSourceError(
            QStringLiteral("Cannot read '%1': %2").arg(fileName, file.errorString()));
    return got;
}

void appendUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        const char b[2] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
        out.append(b, 2);
    } else if (c < 0x10000) {
        const char b[3] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)),
                           char(0x80 | (c & 0x3F))};
        out.append(b, 3);
    } else {
        const char b[4] = {char(0xF0 | (c >> 18)), char(0x80 | ((c >> 12) & 0x3F)),
                           char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
        out.append(b, 4);
    }
}

// Length of the longest prefix of `s` that is valid UTF-8 (no overlong
// forms, no surrogates, nothing above U+10FFFF). `incompleteTail` tells
// whether what follows the prefix is the valid beginning of a character cut
// off by the end of `s`.
qint64 validUtf8Prefix(const unsigned char *s, qint64 n, bool &incompleteTail)
{
    incompleteTail = false;
    qint64 i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time: the common case.
        while (i + 8 <= n) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int follow;
        unsigned char low = 0x80, high = 0xBF;  // range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            follow = 1;
        } else if (c == 0xE0) {
            follow = 2;
            low = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            follow = 2;
        } else if (c == 0xED) {
            follow = 2;
            high = 0x9F;
        } else if (c == 0xF0) {
            follow = 3;
            low = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            follow = 3;
        } else if (c == 0xF4) {
            follow = 3;
            high = 0x8F;
        } else {
            return i;
        }
        for (int k = 1; k <= follow; ++k) {
            if (i + k >= n) {
                incompleteTail = true;
                return i;
            }
            const unsigned char b = s[i + k];
            if (k == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF))
                return i;
        }
        i += follow + 1;
    }
    return n;
}

// Characters of Windows-1252's bytes 0x80 to 0x9F. The five bytes it leaves
// undefined stand for the C1 control characters of the same number, so that
// every byte maps to a character.
const char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QByteArray byteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncoding::Utf16LE:
        return QByteArray("\xFF\xFE", 2);
    case TextEncoding::Utf16BE:
        return QByteArray("\xFE\xFF", 2);
    case TextEncoding::Utf32LE:
        return QByteArray("\xFF\xFE\x00\x00", 4);
    case TextEncoding::Utf32BE:
        return QByteArray("\x00\x00\xFE\xFF", 4);
    case TextEncoding::Windows1252:
        break;
    }
    return QByteArray();
}

// Turns a file's bytes, chunk by chunk, into UTF-8 text. A byte-order mark
// of the encoding at the very start is dropped.
class Decoder {
public:
    explicit Decoder(TextEncoding encoding) : m_encoding(encoding) {}

    // Appends the text of `n` bytes to `out`; `last` when no bytes follow.
    // False when the bytes are not valid in the encoding: `out` then ends
    // with the text before the fault.
    bool decode(const char *data, qint64 n, bool last, QByteArray &out)
    {
        QByteArray joined;
        const char *p = data;
        qint64 len = n;
        if (!m_carry.isEmpty()) {
            joined = m_carry + QByteArray::fromRawData(data, n);
            m_carry.clear();
            p = joined.constData();
            len = joined.size();
        }
        if (m_atStart) {
            const QByteArray bom = byteOrderMark(m_encoding);
            if (len < bom.size() && !last
                && std::memcmp(p, bom.constData(), size_t(len)) == 0) {
                m_carry = QByteArray(p, len);  // too short to tell yet
                return true;
            }
            m_atStart = false;
            if (!bom.isEmpty() && len >= bom.size()
                && std::memcmp(p, bom.constData(), size_t(bom.size())) == 0) {
                p += bom.size();
                len -= bom.size();
            }
        }
        switch (m_encoding) {
        case TextEncoding::Utf8:
            return utf8(p, len, last, out);
        case TextEncoding::Windows1252:
            windows1252(p, len, out);
            return true;
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            return utf16(p, len, last, out);
        case TextEncoding::Utf32LE:
        case TextEncoding::Utf32BE:
            return utf32(p, len, last, out);
        }
        return false;
    }

private:
    bool keepTail(const char *p, qint64 len, bool last)
    {
        if (len == 0)
            return true;
        if (last)
            return false;  // a character cut off by the end of the file
        m_carry = QByteArray(p, len);
        return true;
    }

    bool utf8(const char *p, qint64 len, bool last, QByteArray &out)
    {
        bool incomplete = false;
        const qint64 valid =
            validUtf8Prefix(reinterpret_cast<const unsigned char *>(p), len, incomplete);
        out.append(p, valid);
        if (valid == len)
            return true;
        return incomplete && keepTail(p + valid, len - valid, last);
    }

    static void windows1252(const char *p, qint64 len, QByteArray &out)
    {
        qint64 run = 0;  // start of the current run of ASCII bytes
        for (qint64 i = 0; i < len; ++i) {
            const auto b = static_cast<unsigned char>(p[i]);
            if (b < 0x80)
                continue;
            out.append(p + run, i - run);
            appendUtf8(out, b < 0xA0 ? char32_t(kWindows1252High[b - 0x80]) : char32_t(b));
            run = i + 1;
        }
        out.append(p + run, len - run);
    }

    char32_t unit(const char *p, int bytes) const
    {
        const auto *u = reinterpret_cast<const unsigned char *>(p);
        const bool little =
            m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf32LE;
        char32_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v |= char32_t(u[little ? k : bytes - 1 - k]) << (8 * k);
        return v;
    }

    bool utf16(const char *p, qint64 len, bool last, QByteArray &out)
    {
        qint64 i = 0;
        while (i + 2 <= len) {
            const char32_t u = unit(p + i, 2);
            if (u >= 0xDC00 && u <= 0xDFFF)
                return false;  // a low surrogate alone
            if (u >= 0xD800 && u <= 0xDBFF) {
                if (i + 4 > len)
                    break;  // its partner is in the next chunk
                const char32_t u2 = unit(p + i + 2, 2);
                if (u2 < 0xDC00 || u2 > 0xDFFF)
                    return false;
                appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (u2 - 0xDC00));
                i += 4;
                continue;
            }
            appendUtf8(out, u);
            i += 2;
        }
        return keepTail(p + i, len - i, last);
    }

    bool utf32(const char *p, qint64 len, bool last, QByteArray &out)
    {
        qint64 i = 0;
        for (; i + 4 <= len; i += 4) {
            const char32_t c = unit(p + i, 4);
            if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
                return false;
            appendUtf8(out, c);
        }
        return keepTail(p + i, len - i, last);
    }

    TextEncoding m_encoding;
    bool m_atStart = true;
    QByteArray m_carry;  // bytes of a character (or mark) not yet complete
};

} // namespace

QString EncodingName(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case TextEncoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case TextEncoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case TextEncoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case TextEncoding::Utf32LE:
        return QStringLiteral("UTF-32LE");
    case TextEncoding::Utf32BE:
        return QStringLiteral("UTF-32BE");
    }
    return QString();
}

TextEncoding DetectEncoding(const QString &fileName)
{
    QFile file;
    openTextFile(file, fileName);
    QByteArray chunk(kChunkSize, Qt::Uninitialized);
    qint64 got = readChunk(file, chunk, fileName);

    // UTF-32LE's mark begins like UTF-16LE's, so it is looked for first.
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf32LE, TextEncoding::Utf32BE,
                           TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        const QByteArray bom = byteOrderMark(e);
        if (got >= bom.size() && std::memcmp(chunk.constData(), bom.constData(), size_t(bom.size())) == 0)
            return e;
    }

    Decoder utf8(TextEncoding::Utf8);
    QByteArray text;
    while (got > 0) {
        text.resize(0);
        if (!utf8.decode(chunk.constData(), got, false, text))
            return TextEncoding::Windows1252;
        got = readChunk(file, chunk, fileName);
    }
    text.resize(0);
    return utf8.decode(nullptr, 0, true, text) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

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
    Decoder decoder;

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
    openTextFile(m_parser->file, fileName);
    if (csv_init(&m_parser->csv, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw TextSourceError("Out of memory");
    m_parser->csvReady = true;
    csv_set_space_func(&m_parser->csv, isBlank);
    m_parser->raw.resize(kChunkSize);
}

CsvReader::~CsvReader() = default;

void CsvReader::refuse(int line, const QString &what) const
{
    throw TextSourceError(where(m_fileName, line) + QStringLiteral(": ") + what);
}

bool CsvReader::feedMore()
{
    Parser &p = *m_parser;
    if (p.finished)
        return false;

    if (p.textPos == p.text.size()) {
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
            return true;
        }
        const qint64 got = readChunk(p.file, p.raw, m_fileName);
        p.text.resize(0);
        p.textPos = 0;
        p.fileDone = got == 0;
        if (!p.decoder.decode(p.raw.constData(), got, p.fileDone, p.text))
            p.decodeFault = true;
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
            QStringLiteral("'%1' is empty: its first line must name the columns").arg(file));
    const int line = m_reader.lineNumber();
    const int count = m_reader.fieldCount();
    if (count > kMaxColumns)
        throw TextSourceError(where(file, line)
                              + QStringLiteral(" names %1 columns; at most %2 are read")
                                    .arg(count)
                                    .arg(kMaxColumns));
    for (int i = 0; i < count; ++i) {
        const QString name = m_reader.Field(i);
        if (!name.isEmpty()) {
            for (int j = 0; j < i; ++j)
                if (m_columns[j].compare(name, Qt::CaseInsensitive) == 0)
                    throw TextSourceError(
                        where(file, line)
                        + QStringLiteral(" names the column %1 twice (columns %2 and %3);"
                                         " each column may be named only once")
                              .arg(name)
                              .arg(j + 1)
                              .arg(i + 1));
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
                                    .arg(CountOf(m_reader.fieldCount(), "field", "fields"))
                                    .arg(m_columns.size()));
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
