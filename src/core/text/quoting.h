// SPDX-License-Identifier: GPL-3.0-or-later
// Input shown in a message: a value from a file, a setting or the command
// line is quoted so that it cannot act on the terminal or the message box
// that shows it, nor bury the message under its length.
#pragma once

#include <QString>
#include <QStringView>

namespace velk {

// The most characters of a value a message shows; a longer one is cut
// there and ends in "...". A file's name or path is shown up to a longer
// length, as a part of it would name no file.
inline constexpr int kMaxShownCharacters = 80;
inline constexpr int kMaxShownPathCharacters = 400;

// A value as a message shows it, without quotes: every control character
// (C0, DEL, C1: the escape that starts a terminal's commands among them)
// written as \xHH, other invisible format characters (such as the
// direction overrides) as U+HHHH, and a value longer than
// `maxCharacters` cut.
QString Shown(QStringView value, int maxCharacters = kMaxShownCharacters);

// The same between single quotes: 'value'. Every message that repeats
// what a user or a file gave quotes it with this.
QString Quoted(QStringView value, int maxCharacters = kMaxShownCharacters);

// A file's name or path as a message shows it, without quotes.
inline QString ShownPath(QStringView path) { return Shown(path, kMaxShownPathCharacters); }
// The same between single quotes.
inline QString QuotedPath(QStringView path) { return Quoted(path, kMaxShownPathCharacters); }

} // namespace velk
