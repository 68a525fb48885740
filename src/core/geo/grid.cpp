// SPDX-License-Identifier: GPL-3.0-or-later
// National grid references and the straight-line distance between positions.
#include "core/geo/geo.h"

#include <cmath>

namespace velk {

namespace {

// The leading whole number written by `count` characters of `text` from
// `from` (0-based). Blanks are skipped wherever they stand; an optional sign
// may come first; reading stops at the first other character. 0 when no
// digit is read. Ch is char16_t (a QString's units) or unsigned char (Latin-1).
template <typename Ch>
int LeadingNumber(const Ch *text, qsizetype size, qsizetype from, qsizetype count)
{
    int value = 0;
    int sign = 1;
    bool started = false; // a sign or a digit has been read
    for (qsizetype i = from; i < from + count && i < size; ++i) {
        const Ch c = text[i];
        if (c == Ch(' '))
            continue;
        if (!started && (c == Ch('+') || c == Ch('-'))) {
            sign = c == Ch('-') ? -1 : 1;
            started = true;
            continue;
        }
        if (c < Ch('0') || c > Ch('9'))
            break;
        value = value * 10 + int(c - Ch('0'));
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

SquarePlace SquareOf(unsigned letter)
{
    double i = double(letter) - double('A');
    if (i > 8)
        i -= 1;
    const double row = std::floor(i / 5);
    return {row, i - 5 * row};
}

template <typename Ch>
bool NgrToKmOf(const Ch *ngr, qsizetype size, double &northing, double &easting)
{
    if (size != 8)
        return false;

    // Position inside the 100 km square, in km.
    double e = LeadingNumber(ngr, size, 2, 3) / 10.0;
    double n = LeadingNumber(ngr, size, 5, 3) / 10.0;

    // First letter: 500 km square; SV's corner (row 3, column 2) is the origin.
    const SquarePlace big = SquareOf(ngr[0]);
    n += (3 - big.row) * 500;
    e += (big.column - 2) * 500;

    // Second letter: 100 km square inside it, counted from its south-west.
    const SquarePlace small = SquareOf(ngr[1]);
    n += (4 - small.row) * 100;
    e += small.column * 100;

    northing = n;
    easting = e;
    return true;
}

} // namespace

bool NgrToKm(const QString &ngr, double &northing, double &easting)
{
    return NgrToKmOf(reinterpret_cast<const char16_t *>(ngr.utf16()), ngr.size(), northing,
                     easting);
}

bool NgrToKmLatin1(std::string_view ngr, double &northing, double &easting)
{
    return NgrToKmOf(reinterpret_cast<const unsigned char *>(ngr.data()), qsizetype(ngr.size()),
                     northing, easting);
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
