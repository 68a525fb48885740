// SPDX-License-Identifier: GPL-3.0-or-later
// The home location in its three written forms (grid reference, Maidenhead
// locator, latitude and longitude), read from text and made a place to
// measure from (place.h).
#pragma once

#include "core/geo/earth.h"
#include "core/geo/place.h"

#include <QString>

namespace velk {

// ---------------------------------------------------------------------------
// Maidenhead locators (locator.cpp)
//
// A locator is 4, 6, 8 or 10 characters, in pairs, longitude first in each:
//   field       2 letters A..R   20 x 10 degrees
//   square      2 digits         2 x 1 degrees
//   subsquare   2 letters A..X   5 x 2.5 minutes
//   extended    2 digits         30 x 15 seconds
//   extended    2 letters A..X   1.25 x 0.625 seconds
// Letters are read in either case. The normal form writes the field in
// upper case and the later letter pairs in lower case: "IO81ed",
// "JN18eu45ab".
// ---------------------------------------------------------------------------

// Why `text` is no locator, in words for a user; "" when it is one. The
// text is read as it stands (no blanks removed).
QString LocatorError(const QString &text);

// The centre of the smallest square a locator names, and its normal form.
// False (outputs untouched) when LocatorError would give a message.
bool ParseLocator(const QString &text, LatLon &centre, QString *normal = nullptr);

// The locator of `length` characters (2, 4, 6, 8 or 10; others are taken to
// the nearest of these below, at least 2) of the square holding a position,
// in normal form. Latitude 90 and longitude 180 fall in the last square.
// A latitude outside -90..90 or a longitude outside -180..180 gives "".
QString LocatorOf(const LatLon &position, int length);

// ---------------------------------------------------------------------------
// Latitude and longitude as text (latlontext.cpp)
//
// Two decimal numbers in degrees, latitude first, between them a comma, one
// or more blanks, or both: "51.4778, -0.0015", "51.4778 -0.0015". Each is an
// optional sign, digits and an optional decimal point ("." whatever the
// locale, the comma being the separator) with more digits. No exponents and
// no N/S/E/W letters. Blanks and tabs around the numbers are ignored.
// Latitude -90..90, longitude -180..180.
// ---------------------------------------------------------------------------

// Why `text` is no latitude and longitude, in words for a user; "" when it
// is one.
QString LatLonTextError(const QString &text);

// Reads a latitude and longitude; false (outputs untouched) when
// LatLonTextError would give a message.
bool ParseLatLonText(const QString &text, LatLon &position, QString *normal = nullptr);

// The normal form: each number in the fewest digits that read back as the
// same double, no exponent, no "+", no "-0"; ", " between.
// "51.4778, -0.0015". Only for finite values.
QString FormatLatLon(const LatLon &position);

// ---------------------------------------------------------------------------
// The home location (home.cpp)
// ---------------------------------------------------------------------------

enum class HomeForm {
    GridReference, // 8 characters, "SK123456"
    Locator,       // 4 to 10 characters, "IO81ed"
    LatLon,        // "51.4778, -0.0015"
};

struct HomeLocation
{
    HomeForm form = HomeForm::GridReference;
    // The text to store as the "QTH" setting: blanks removed and upper case
    // for a grid reference; the normal forms above for the others. Reading
    // it again gives the same home.
    QString text;
    // GridReference only: the position NgrToKm gives, km.
    double gridEasting = 0;
    double gridNorthing = 0;
    // Locator: the centre of its smallest square; LatLon: the position
    // typed. GridReference: not set here (see HomePlace).
    LatLon position;
};

// Why an 8-character grid reference is refused, with the checks and
// messages of the QTH dialog, in their order: length, the letter I, two
// letters, six digits. `p` is the text with its blanks removed and in upper
// case. "" when it passes.
QString GridReferenceError(const QString &p);

struct HomeParse
{
    bool ok = false;
    HomeLocation home; // when ok
    QString error;     // when not ok: why, in words for a user
};

// Reads a home location typed by the user in any of the three forms.
// A grid reference is tried first (blanks removed, upper case, the checks of
// GridReferenceError), then a locator (blanks removed), then a latitude and
// longitude. The three forms never overlap. When none fits, the message is
// that of the form the text looks most like:
//  - latitude and longitude: it starts with a sign or a decimal point, or
//    with a digit and holds no letter, or a "." or "," (12345678, 51.5N,
//    0.1W);
//  - locator: blanks removed, two letters and two digits, then nothing or
//    letters (ST12, IO81e, IO81ey); of 8 characters only with two letters
//    after the digits (IO81EZ45, but SK12I456 stays a grid reference);
//  - otherwise the grid reference's messages, exactly as the QTH dialog has
//    always given them ("" gives "NGR must be 8 characters", 1K123456
//    "First 2 characters of NGR must be alphabetic").
HomeParse ParseHome(const QString &text);

// Whether `home` is a place to measure from: its text reads as a home in
// one of the three forms, in its normal form. A default HomeLocation (no
// home set) and the stand-in HomeFromSetting gives for a stored text that
// is none are not: measuring from them would measure from the grid's
// origin, or from wherever a damaged text happens to point.
bool HomeIsSet(const HomeLocation &home);

// The home as a place. A grid-reference home is on the grid and, when PROJ
// can convert it, also has the centre of its 100 m square as its position.
Place HomePlace(const HomeLocation &home);

} // namespace velk
