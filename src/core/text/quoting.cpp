// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/text/quoting.h"

#include <QChar>

#include <algorithm>

namespace velk {

namespace {

// "\x1b" as C writes an escape, "U+202E" as Unicode names a character.
void appendHex(QString &out, const char *prefix, char32_t code, int digits, bool upper)
{
    const QString hex = QString::number(uint(code), 16).rightJustified(digits, QLatin1Char('0'));
    out += QLatin1String(prefix);
    out += upper ? hex.toUpper() : hex;
}

// Format characters and the line and paragraph separators, which a terminal
// or a text box acts on without showing them.
bool invisible(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Surrogate:
        return true;
    default:
        return false;
    }
}

} // namespace

QString Shown(QStringView value, int maxCharacters)
{
    QString out;
    out.reserve(std::min<qsizetype>(value.size(), maxCharacters) + 8);
    int characters = 0;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (characters == maxCharacters) {
            out += QLatin1String("...");
            break;
        }
        ++characters;
        char32_t code = value[i].unicode();
        const bool pair = value[i].isHighSurrogate() && i + 1 < value.size()
                          && value[i + 1].isLowSurrogate();
        if (pair)
            code = QChar::surrogateToUcs4(value[i], value[i + 1]);
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            appendHex(out, "\\x", code, 2, false);
        else if (invisible(code))
            appendHex(out, "U+", code, 4, true);
        else
            out.append(value.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return out;
}

QString Quoted(QStringView value, int maxCharacters)
{
    return QLatin1Char('\'') + Shown(value, maxCharacters) + QLatin1Char('\'');
}

} // namespace velk
