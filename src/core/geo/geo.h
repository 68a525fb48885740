// SPDX-License-Identifier: GPL-3.0-or-later
// Geography and text helpers: summit references, typed-text clean-up,
// national grid references and distances, bearings and compass points,
// number texts, and (datetext.h) date texts.
//
// Every function here is pure: it depends only on its arguments (and, for the
// number formatting functions, on the default QLocale at the moment of the
// call) and keeps no state between calls.
#pragma once

#include "core/geo/datetext.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velk {

// ---------------------------------------------------------------------------
// Summit references and text clean-up (reference.cpp)
//
// A summit reference is association code "/" region code "-" summit number,
// as in GW/NW-02. "First" slash or dash means the leftmost one. A blank is
// the space character U+0020 only; tabs and other white space are ordinary
// characters.
// ---------------------------------------------------------------------------

// The text without its leading and trailing blanks; blanks only -> "".
QString TrimSpaces(const QString &text);

// The text with every blank removed; other characters keep their order.
QString RemoveSpaces(const QString &text);

// The characters before the first "/". No "/" at all -> "".
QString AssociationPart(const QString &reference);

// The characters after the first "/" (from the start when there is none) and
// before the first "-". No "-", or the first "-" before the first "/" -> "".
QString RegionPart(const QString &reference);

// At most 5 characters following the first "-"; with no "-", the first 5
// characters of the text.
QString SummitNumberPart(const QString &reference);

// ---------------------------------------------------------------------------
// National grid references and distance (grid.cpp)
// ---------------------------------------------------------------------------

// Converts an 8-character grid reference (two square letters, three easting
// digits, three northing digits, 100 m steps, e.g. "SK123456") to a position
// in km from the grid origin, the south-west corner of square SV.
//   northing, easting: km, resolution 0.1 km; northing comes first.
// When the text is not exactly 8 characters long, both outputs are left
// untouched and the result is false; otherwise both are written and the
// result is true. Letters are not checked: any character gives a defined
// (if meaningless) square, and "I" counts as "J". Digit groups that are not
// all digits are read as their leading whole number (blanks skipped, an
// optional sign, 0 when no number starts there).
bool NgrToKm(const QString &ngr, double &northing, double &easting);

// NgrToKm of a Latin-1 text (each byte one character), such as the plain
// ASCII grid references read from the database: the same result without
// making a QString.
bool NgrToKmLatin1(std::string_view ngr, double &northing, double &easting);

// Kilometres in one statute mile, as used for every distance shown in miles.
constexpr double kKmPerMile = 1.6093;

// Straight-line distance between two grid positions given in km.
// Result in km, or in miles (km / kKmPerMile) when `miles` is true; >= 0.
double GridDistance(double easting1, double northing1, double easting2, double northing2,
                    bool miles);

// ---------------------------------------------------------------------------
// Bearings and compass points (bearing.cpp)
// ---------------------------------------------------------------------------

// The half-turn constant used for bearings in place of the exact pi.
constexpr double kBearingHalfTurn = 3.14159265;

// Bearing from the centre to the point, both positions in km.
// Result: degrees clockwise from grid north, in [0, 360). Because the angle
// is converted with kBearingHalfTurn rather than pi, results carry a relative
// error of about 1e-9 (north-east at equal distances gives 45.00000005).
// Points due north or due east count as north / east of the centre; a point
// that coincides with the centre has bearing 0.
double BearingDegrees(double centreEasting, double centreNorthing, double pointEasting,
                      double pointNorthing);

// The three check marks of the Bearing menu. They are read independently:
// degrees, then 8 points, then 16 points, the last one set deciding.
struct BearingMode
{
    bool degrees = true;
    bool point8 = false;
    bool point16 = false;
};

// Display text of a bearing in degrees (any double):
//   degrees: "###0.0", e.g. "45.0", "360.0" for 359.96;
//   point8:  "N", "NE", ... "NW" (45-degree sectors centred on the points);
//   point16: "N", "NNE", ... "NNW" (22.5-degree sectors).
// Sectors include their lower bound; "N" takes everything else, so any value
// outside [0, 360) reads "N". No flag set -> "".
QString FormatBearing(double bearing, const BearingMode &mode);

// FormatBearing into a caller's buffer as UTF-8 (kFixedTextBytes), with
// `point` as the decimal separator; returns the length in bytes.
size_t FormatBearingTo(char *buffer, double bearing, const BearingMode &mode,
                       std::string_view point);

// 8- and 16-point names of a bearing in degrees (any double), as above.
QString CompassPoint8(double bearing);
QString CompassPoint16(double bearing);

// ---------------------------------------------------------------------------
// Number texts (numbertext.cpp)
// ---------------------------------------------------------------------------

// A number with exactly `decimals` decimals (0..17), at least one integer
// digit, no thousands separator and the default locale's decimal separator:
//   "####0.000" -> FormatFixed(v, 3), "##0.0000000" -> FormatFixed(v, 7),
//   "###0.0" -> FormatFixed(v, 1).
// Rounds half away from zero on the exact value of the double; a result that
// rounds to zero carries no minus sign. Infinities give "∞" / "-∞", NaN "NaN".
QString FormatFixed(double value, int decimals);

// FormatFixed into a caller's buffer as UTF-8, for code that makes many
// texts (a list of 200,000 rows): `point` is the decimal separator as UTF-8
// (at most kMaxPointBytes; see DecimalPointUtf8). The text is exactly
// FormatFixed's. Returns its length in bytes; the buffer must hold
// kFixedTextBytes.
constexpr size_t kMaxPointBytes = 16;
constexpr size_t kFixedTextBytes = 352;
size_t FormatFixedTo(char *buffer, double value, int decimals, std::string_view point);

// The default locale's decimal separator as UTF-8.
std::string DecimalPointUtf8();

// "#,##0": the value rounded half away from zero to a whole number, with the
// default locale's group separator every three digits. 1000 -> "1,000" in
// English. Infinities give "∞" / "-∞", NaN "NaN".
QString FormatThousands(double value);

// A count with its noun for messages: "1 summit", "0 summits", "12,000
// summits" (the number as FormatThousands writes it).
QString CountOf(qint64 count, const char *singular, const char *plural);

// Plain text of a stored number: a whole number without decimals, otherwise
// the shortest exact text with the locale's decimal separator.
QString PlainNumberText(double value);

// PlainNumberText as UTF-8, for lists that make many such texts: a whole
// number is written into `buffer` (at least kPlainNumberBytes), any other
// value goes through PlainNumberText into `spare`. The view points into one
// of the two.
constexpr size_t kPlainNumberBytes = 24;
std::string_view PlainNumberUtf8(double value, char *buffer, std::string &spare);

// A text that is one plain, finite number as a program writes it ("-3.5",
// "1e3": C's form, whatever the locale) with blanks (spaces) around it;
// nothing otherwise.
std::optional<double> NumberOfText(std::string_view text);

// Reads a number typed by the user by the default locale's rules (decimal
// separator, thousands separators allowed, surrounding white space ignored).
// *ok (when given) tells whether the text is a number; 0 when it is not.
double ParseLocaleNumber(const QString &text, bool *ok);

} // namespace velk
