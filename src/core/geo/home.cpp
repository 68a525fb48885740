// SPDX-License-Identifier: GPL-3.0-or-later
// The home location's three forms.
#include "core/geo/home.h"
#include "core/geo/geo.h"

namespace velk {

namespace {

// The extent of the British grid from its false origin, km.
constexpr double kGridEastKm = 700;
constexpr double kGridNorthKm = 1300;

bool IsAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
           || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A refused text that starts like a latitude and longitude: with a sign or
// a decimal point, or with a digit and then holding no letter, or a decimal
// point or comma (12345678, 51.5N, 0.1W; not 1K123456, a grid reference
// with a wrong first letter).
bool LooksLikeLatLon(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QChar first = trimmed.at(0);
    if (first == QLatin1Char('+') || first == QLatin1Char('-') || first == QLatin1Char('.'))
        return true;
    if (!IsDigit(first))
        return false;
    bool letter = false;
    for (const QChar c : trimmed)
        letter = letter || IsAsciiLetter(c);
    return !letter || trimmed.contains(QLatin1Char('.')) || trimmed.contains(QLatin1Char(','));
}

// A refused text (blanks removed, upper case) that starts like a locator:
// two letters and two digits, then nothing or letters. An 8-character text
// counts only with two letters after the digits, so that a grid reference
// with a stray letter (SK12I456) keeps the grid reference's messages.
bool LooksLikeLocator(const QString &p)
{
    if (p.size() < 4 || !IsAsciiLetter(p.at(0)) || !IsAsciiLetter(p.at(1)) || !IsDigit(p.at(2))
        || !IsDigit(p.at(3)))
        return false;
    if (p.size() == 4)
        return true;
    if (!IsAsciiLetter(p.at(4)))
        return false;
    return p.size() != 8 || IsAsciiLetter(p.at(5));
}

} // namespace

QString GridReferenceError(const QString &p)
{
    if (p.size() != 8)
        return QStringLiteral("NGR must be 8 characters");
    if (p.contains(QLatin1Char('I')))
        return QStringLiteral("NGR cannot contain the letter 'I'");
    for (int i = 0; i < 2; ++i)
        if (p.at(i) < QLatin1Char('A') || p.at(i) > QLatin1Char('Z'))
            return QStringLiteral("First 2 characters of NGR must be alphabetic");
    for (int i = 2; i < 8; ++i)
        if (!IsDigit(p.at(i)))
            return QStringLiteral("Last 6 characters of NGR must be numeric");
    // Any two letters give a square by the grid's lettering; only those within
    // the grid's extent (700 km east by 1300 km north of its origin) exist.
    double northing = 0;
    double easting = 0;
    NgrToKm(p, northing, easting);
    if (easting < 0 || easting >= kGridEastKm || northing < 0 || northing >= kGridNorthKm)
        return QStringLiteral("There is no square %1 on the British grid: NGR must start with"
                              " one of its squares, such as SK or NY")
            .arg(p.left(2));
    return QString();
}

HomeParse ParseHome(const QString &text)
{
    HomeParse result;
    const QString compact = RemoveSpaces(text);
    const QString p = compact.toUpper();

    HomeLocation &home = result.home;
    if (GridReferenceError(p).isEmpty()) {
        home.form = HomeForm::GridReference;
        home.text = p;
        NgrToKm(p, home.gridNorthing, home.gridEasting);
        result.ok = true;
    } else if (ParseLocator(compact, home.position, &home.text)) {
        home.form = HomeForm::Locator;
        result.ok = true;
    } else if (ParseLatLonText(text, home.position, &home.text)) {
        home.form = HomeForm::LatLon;
        result.ok = true;
    } else if (LooksLikeLatLon(text)) {
        result.error = LatLonTextError(text);
    } else if (LooksLikeLocator(p)) {
        result.error = LocatorError(compact);
    } else {
        result.error = GridReferenceError(p);
    }
    if (!result.ok)
        result.home = HomeLocation();
    return result;
}

bool HomeIsSet(const HomeLocation &home)
{
    const HomeParse parsed = ParseHome(home.text);
    return parsed.ok && parsed.home.form == home.form && parsed.home.text == home.text;
}

Place HomePlace(const HomeLocation &home)
{
    Place place;
    if (home.form == HomeForm::GridReference) {
        place.onGrid = true;
        place.gridEasting = home.gridEasting;
        place.gridNorthing = home.gridNorthing;
        FillPosition(place);
    } else {
        place.hasPosition = true;
        place.position = home.position;
    }
    return place;
}

} // namespace velk
