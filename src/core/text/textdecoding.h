// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of a text file as UTF-8 text, for the readers of textsource.h:
// a file opened and read in chunks, each chunk decoded in the file's
// encoding.
#pragma once

#include "core/text/textsource.h"

#include <QByteArray>
#include <QString>

class QFile;

namespace velk {

// Bytes read from a file at a time.
constexpr qint64 kTextChunkSize = 64 * 1024;

// Opens a file for reading, refusing anything but a regular file: reading a
// device such as /dev/zero would never end. Throws TextSourceError.
void OpenTextFile(QFile &file, const QString &fileName);

// Reads up to chunk.size() bytes into `chunk`; the count read, 0 at the
// end. Throws TextSourceError when the file cannot be read.
qint64 ReadTextChunk(QFile &file, QByteArray &chunk, const QString &fileName);

// Turns a file's bytes, chunk by chunk, into UTF-8 text. A byte-order mark
// of the encoding at the very start is dropped.
class TextDecoder {
public:
    explicit TextDecoder(TextEncoding encoding) : m_encoding(encoding) {}

    // Appends the text of `n` bytes to `out`; `last` when no bytes follow.
    // False when the bytes are not valid in the encoding: `out` then ends
    // with the text before the fault.
    bool decode(const char *data, qint64 n, bool last, QByteArray &out);

private:
    bool keepTail(const char *p, qint64 len, bool last);
    bool utf8(const char *p, qint64 len, bool last, QByteArray &out);
    static void windows1252(const char *p, qint64 len, QByteArray &out);
    char32_t unit(const char *p, int bytes) const;
    bool utf16(const char *p, qint64 len, bool last, QByteArray &out);
    bool utf32(const char *p, qint64 len, bool last, QByteArray &out);

    TextEncoding m_encoding;
    bool m_atStart = true;
    QByteArray m_carry;  // bytes of a character (or mark) not yet complete
};

} // namespace velk
