// National grid references and the straight-line distance between positions.
#include "geo/geo.h"

#include <cmath>

namespace velk {

namespace {

// The leading whole number written by `count` characters of `text` from
// `from` (0-based). Blanks are skipped wherever they stand; an optional sign
// may come first; reading stops at the first other character. 0 when no
// digit is read.
int LeadingNumber(const QString &text, qsizetype from, qsizetype count)
{
    int value = 0;
    int sign = 1;
    bool started = false; // a sign or a digit has been read
    for (qsizetype i = from; i < from + count && i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' '))
            continue;
        if (!started && (c == QLatin1Char('+') || c == QLatin1Char('-'))) {
            sign = c == QLatin1Char('-') ? -1 : 1;
            started = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = value * 10 + (c.unicode() - '0');
        started = true;
    }
    return sign * value;
}

// Row (0 = top) and column (0 = left) of a square letter in the 5 x 5 layout
// of the 25 letters A..Z without I, read row by row:
//   A B C D E / F G H J K / L M N O P / Q R S T U / V W X Y Z
// Any character gives a defined place; "I" counts as "J".
struct SquarePlace
{
    double row;
    double column;
};

SquarePlace SquareOf(QChar letter)
{
    double i = double(letter.unicode()) - double('A');
    if (i > 8)
        i -= 1;
    const double row = std::floor(i / 5);
    return {row, i - 5 * row};
}

} // namespace

bool NgrToKm(const QString &ngr, double &northing, double &easting)
{
    if (ngr.size() != 8)
        return false;

    // Position inside the 100 km square, in km.
    double e = LeadingNumber(ngr, 2, 3) / 10.0;
    double n = LeadingNumber(ngr, 5, 3) / 10.0;

    // First letter: 500 km square; SV's corner (row 3, column 2) is the origin.
    const SquarePlace big = SquareOf(ngr.at(0));
    n += (3 - big.row) * 500;
    e += (big.column - 2) * 500;

    // Second letter: 100 km square inside it, counted from its south-west.
    const SquarePlace small = SquareOf(ngr.at(1));
    n += (4 - small.row) * 100;
    e += small.column * 100;

    northing = n;
    easting = e;
    return true;
}

double GridDistance(double easting1, double northing1, double easting2, double northing2,
                    bool miles)
{
    const double dE = std::fabs(easting1 - easting2);
    const double dN = std::fabs(northing1 - northing2);
    const double km = std::sqrt(dE * dE + dN * dN);
    return miles ? km / kKmPerMile : km;
}

} // namespace velk
