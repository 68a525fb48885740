// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/textdecoding.h"

#include "core/text/quoting.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace velk {

namespace {

// Encodes one code point as one to four UTF-8 bytes chosen by its range. For example, U+20AC
// becomes E2 82 AC.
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
        // The allowed range of the second byte depends on the lead byte. E0 needs A0 to BF, which
        // rules out overlong forms, and ED is held to 80 to 9F, which rules out surrogates. F0
        // needs 90 to BF, and F4 is held to 80 to 8F, which keeps the value at U+10FFFF or below.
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
            // Leads C0, C1 and F5 to FF, and a continuation byte standing alone, end the valid
            // prefix here.
            return i;
        }
        for (int k = 1; k <= follow; ++k) {
            // The bytes so far are a valid start, cut off by the end of `s`. For example, a chunk
            // ending in C3 returns the index of the C3 with incompleteTail set, so the caller can
            // carry it. A wrong byte before the end instead returns with incompleteTail false.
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

// Windows-1252 has no mark, so it gets the empty array, which never matches or is stripped.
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

} // namespace

// The checks run in order: existence, folder, regular file, and only then opening.
void OpenTextFile(QFile &file, const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        throw TextSourceError(QStringLiteral("Cannot find %1").arg(QuotedPath(fileName)));
    if (info.isDir())
        throw TextSourceError(QStringLiteral("%1 is a folder, not a text file").arg(QuotedPath(fileName)));
    if (!info.isFile())
        throw TextSourceError(
            QStringLiteral("%1 is not a regular file (it may be a device or a pipe), so it"
                           " cannot be read")
                .arg(QuotedPath(fileName)));
    file.setFileName(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TextSourceError(
            QStringLiteral("Cannot read %1: %2").arg(QuotedPath(fileName), file.errorString()));
}

// The chunk keeps its size; callers must use the returned count, not chunk.size().
qint64 ReadTextChunk(QFile &file, QByteArray &chunk, const QString &fileName)
{
    const qint64 got = file.read(chunk.data(), chunk.size());
    if (got < 0)
        throw TextSourceError(
            QStringLiteral("Cannot read %1: %2").arg(QuotedPath(fileName), file.errorString()));
    return got;
}

bool TextDecoder::decode(const char *data, qint64 n, bool last, QByteArray &out)
{
    // Bytes carried from the last call are put in front of the new ones, so a character split
    // across chunks decodes whole. A copy is made only when there is a carry.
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
        // A start shorter than the mark that matches its beginning is held back until more bytes
        // come. A first chunk of just FF for UTF-16LE is an example. When `last` is set it is
        // decoded as it stands.
        if (len < bom.size() && !last
            && std::memcmp(p, bom.constData(), size_t(len)) == 0) {
            m_carry = QByteArray(p, len);  // too short to tell yet
            return true;
        }
        // Clearing the flag first means a mark is dropped only at the very start of the file,
        // never in a later chunk.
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

// An empty tail is always fine. A non-empty tail is an incomplete character: it is kept for the
// next call, or refused when no bytes follow.
bool TextDecoder::keepTail(const char *p, qint64 len, bool last)
{
    if (len == 0)
        return true;
    if (last)
        return false;  // a character cut off by the end of the file
    m_carry = QByteArray(p, len);
    return true;
}

bool TextDecoder::utf8(const char *p, qint64 len, bool last, QByteArray &out)
{
    bool incomplete = false;
    const qint64 valid =
        validUtf8Prefix(reinterpret_cast<const unsigned char *>(p), len, incomplete);
    out.append(p, valid);
    if (valid == len)
        return true;
    // Bytes after the valid prefix are acceptable only when they are a cut-off beginning of a
    // character.
    return incomplete && keepTail(p + valid, len - valid, last);
}

void TextDecoder::windows1252(const char *p, qint64 len, QByteArray &out)
{
    // Runs of ASCII bytes are copied at once; each high byte is converted alone. Bytes 0x80 to
    // 0x9F go through the table, so 0x80 gives U+20AC. Bytes 0xA0 to 0xFF equal their code point,
    // so 0xE9 gives C3 A9. This decoding never fails.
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

char32_t TextDecoder::unit(const char *p, int bytes) const
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    const bool little =
        m_encoding == TextEncoding::Utf16LE || m_encoding == TextEncoding::Utf32LE;
    char32_t v = 0;
    for (int k = 0; k < bytes; ++k)
        v |= char32_t(u[little ? k : bytes - 1 - k]) << (8 * k);
    return v;
}

bool TextDecoder::utf16(const char *p, qint64 len, bool last, QByteArray &out)
{
    qint64 i = 0;
    while (i + 2 <= len) {
        const char32_t u = unit(p + i, 2);
        if (u >= 0xDC00 && u <= 0xDFFF)
            return false;  // a low surrogate alone
        if (u >= 0xD800 && u <= 0xDBFF) {
            // The high surrogate is left for keepTail, so it is carried, or refused at the end of
            // the file.
            if (i + 4 > len)
                break;  // its partner is in the next chunk
            const char32_t u2 = unit(p + i + 2, 2);
            if (u2 < 0xDC00 || u2 > 0xDFFF)
                return false;
            // For example, D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (u2 - 0xDC00));
            i += 4;
            continue;
        }
        appendUtf8(out, u);
        i += 2;
    }
    // An odd trailing byte, or a high surrogate whose partner has not come, becomes the tail.
    return keepTail(p + i, len - i, last);
}

bool TextDecoder::utf32(const char *p, qint64 len, bool last, QByteArray &out)
{
    qint64 i = 0;
    for (; i + 4 <= len; i += 4) {
        const char32_t c = unit(p + i, 4);
        // Values above U+10FFFF and surrogate values cannot be encoded, so the text is refused.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        appendUtf8(out, c);
    }
    // Between one and three trailing bytes of an incomplete unit are carried.
    return keepTail(p + i, len - i, last);
}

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
    OpenTextFile(file, fileName);
    QByteArray chunk(kTextChunkSize, Qt::Uninitialized);
    // Only the first chunk is checked for a mark.
    qint64 got = ReadTextChunk(file, chunk, fileName);

    // UTF-32LE's mark begins like UTF-16LE's, so it is looked for first.
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Utf32LE, TextEncoding::Utf32BE,
                           TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        const QByteArray bom = byteOrderMark(e);
        if (got >= bom.size() && std::memcmp(chunk.constData(), bom.constData(), size_t(bom.size())) == 0)
            return e;
    }

    TextDecoder utf8(TextEncoding::Utf8);
    QByteArray text;
    // The whole file is decoded as UTF-8 only to test it. `text` is emptied for each chunk, so
    // memory holds one chunk's text at most.
    while (got > 0) {
        text.resize(0);
        if (!utf8.decode(chunk.constData(), got, false, text))
            return TextEncoding::Windows1252;
        got = ReadTextChunk(file, chunk, fileName);
    }
    text.resize(0);
    // The final call with `last` set refuses a character cut off at the end of the file. An empty
    // file passes every test and is taken as UTF-8.
    return utf8.decode(nullptr, 0, true, text) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

} // namespace velk
