// SPDX-License-Identifier: GPL-3.0-or-later
// Checks of the text an import stores: control characters, lengths counted
// in characters as the user sees them, and whole numbers as lists write
// them. (The lengths the schema allows are in core/import/associations.h.)
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace velk {

// The first control character of UTF-8 text (C0, DEL or C1): its position
// in characters from 1 and its code point; position 0 when there is none.
struct ControlCharacter {
    int position = 0;
    char32_t code = 0;
};

// The first control character of `n` bytes of UTF-8 text.
ControlCharacter FindControlCharacter(const char *utf8, qsizetype n);
// "holds the control character U+0009 at character 3"
QString DescribeControlCharacter(const ControlCharacter &found);
// The number of characters of a text (a surrogate pair is one).
int CharacterCount(const QString &text);
// A whole number as a list writes it: digits with a sign, or a number with
// a point or exponent that is whole ("1085.0", "1e1"); blanks around it are
// allowed. nullopt otherwise.
std::optional<qint64> WholeNumberOfText(const QByteArray &raw);
// Why WholeNumberOfText reads no number from a text, for a message after
// the value: "is too large to be stored" for a whole number beyond what a
// field holds (such as 9.1e18), "is not a whole number" otherwise.
QString WholeNumberFault(const QByteArray &raw);

} // namespace velk
