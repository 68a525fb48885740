// SPDX-License-Identifier: GPL-3.0-or-later
// Locators, latitude and longitude texts, the home location's forms and the
// distance rule between places.
#include "core/geo/geo.h"
#include "core/geo/home.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using velk::HomeForm;
using velk::LatLon;
using velk::Place;

// --- Locators -----------------------------------------------------------------

struct LocatorCase
{
    const char *text;
    // The form ParseLocator gives back: the first pair in upper case and the later letter pairs in
    // lower case.
    const char *normal;
    LatLon centre;
};

void PrintTo(const LocatorCase &c, std::ostream *os)
{
    *os << c.text;
}

class LocatorKnown : public ::testing::TestWithParam<LocatorCase>
{
};

// A valid locator has an empty LocatorError and parses to its square's centre and normal form.
// LocatorOf at the text's length must give that normal form again.
TEST_P(LocatorKnown, GivesCentreAndNormalForm)
{
    const LocatorCase &c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(velk::LocatorError(text), QString());
    LatLon centre{-1, -1};
    QString normal;
    ASSERT_TRUE(velk::ParseLocator(text, centre, &normal));
    EXPECT_EQ(normal, QString::fromLatin1(c.normal));
    EXPECT_NEAR(centre.latitude, c.centre.latitude, 1e-12);
    EXPECT_NEAR(centre.longitude, c.centre.longitude, 1e-12);
    // The centre lies in the square it came from.
    EXPECT_EQ(velk::LocatorOf(centre, int(text.size())), normal);
}

const LocatorCase kLocatorCases[] = {
    {"IO81", "IO81", {51.5, -3}},
    {"IO81ed", "IO81ed", {51.145833333333336, -3.625}},
    {"io81ED", "IO81ed", {51.145833333333336, -3.625}},
    {"JN18eu", "JN18eu", {48.854166666666664, 2.375}},
    {"IO81ed45", "IO81ed45", {51.14791666666667, -3.629166666666667}},
    {"IO81ED45AB", "IO81ed45ab", {51.14609375, -3.633159722222222}},
    {"AA00", "AA00", {-89.5, -179}},
    {"RR99xx99xx", "RR99xx99xx", {89.99991319444445, 179.9998263888889}},
};

INSTANTIATE_TEST_SUITE_P(KnownValues, LocatorKnown, ::testing::ValuesIn(kLocatorCases));

struct RefusalCase
{
    const char *text;
    const char *message;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

// Messages are compared as whole strings. The home tests below reuse these constants, because
// ParseHome passes the locator's messages through unchanged.
const char kLocatorLength[] = "A locator must be 4, 6, 8 or 10 characters";
const char kLocatorField[] = "First 2 characters of a locator must be letters from A to R";
const char kLocatorSquare[] = "Characters 3 and 4 of a locator must be numeric";
const char kLocatorSubsquare[] = "Characters 5 and 6 of a locator must be letters from A to X";

class LocatorRefused : public ::testing::TestWithParam<RefusalCase>
{
};

// A refused text gets the message of the first rule it fails and leaves the centre as it was.
TEST_P(LocatorRefused, SaysWhy)
{
    const RefusalCase &c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(velk::LocatorError(text), QString::fromUtf8(c.message));
    LatLon centre{7, 8};
    EXPECT_FALSE(velk::ParseLocator(text, centre));
    EXPECT_EQ(centre.latitude, 7);
}

// ParseLocator does not drop spaces, so "IO81 ed" fails on length. The UTF-8 é counts as one
// character, so that text is six characters long and fails the subsquare rule. SO81 fails because
// S lies beyond R, and I081 because its second character is a digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, LocatorRefused,
    ::testing::ValuesIn(std::vector<RefusalCase>{
        {"", kLocatorLength},
        {"IO8", kLocatorLength},
        {"IO81e", kLocatorLength},
        {"IO81ed4", kLocatorLength},
        {"IO81ed45ab1", kLocatorLength},
        {"IO81 ed", kLocatorLength},
        {"SO81", kLocatorField},
        {"I081", kLocatorField},
        {"IOA1", kLocatorSquare},
        {"IO81ey", kLocatorSubsquare},
        {"IO81e5", kLocatorSubsquare},
        {"IO81\xC3\xA9" "d", kLocatorSubsquare},
        {"IO81edX5", "Characters 7 and 8 of a locator must be numeric"},
        {"IO81ed45ay", "Characters 9 and 10 of a locator must be letters from A to X"},
    }));

// Lengths count characters. An odd length such as 7 gives the next shorter even locator, and any
// length beyond 10 gives the 10-character one. A position out of range, or a NaN, gives an empty
// string.
TEST(LocatorOf, SquaresOfAPosition)
{
    const LatLon paris{48.86471, 2.37305};
    EXPECT_EQ(velk::LocatorOf(paris, 6), QStringLiteral("JN18eu"));
    EXPECT_EQ(velk::LocatorOf(paris, 2), QStringLiteral("JN"));
    EXPECT_EQ(velk::LocatorOf(paris, 4), QStringLiteral("JN18"));
    EXPECT_EQ(velk::LocatorOf(paris, 8), QStringLiteral("JN18eu47"));
    EXPECT_EQ(velk::LocatorOf(paris, 10), QStringLiteral("JN18eu47sm"));
    EXPECT_EQ(velk::LocatorOf(paris, 7), QStringLiteral("JN18eu"));
    EXPECT_EQ(velk::LocatorOf(paris, 12), QStringLiteral("JN18eu47sm"));
    // A square's edges belong to the square north and east of them; the
    // far edges of the map to the last square.
    EXPECT_EQ(velk::LocatorOf({51, -4}, 6), QStringLiteral("IO81aa"));
    // The map's exact far corners still give a locator: the last square and the first.
    EXPECT_EQ(velk::LocatorOf({90, 180}, 10), QStringLiteral("RR99xx99xx"));
    EXPECT_EQ(velk::LocatorOf({-90, -180}, 10), QStringLiteral("AA00aa00aa"));
    EXPECT_EQ(velk::LocatorOf({90.5, 0}, 6), QString());
    EXPECT_EQ(velk::LocatorOf({0, -180.5}, 6), QString());
    EXPECT_EQ(velk::LocatorOf({std::nan(""), 0}, 6), QString());
}

// --- Latitude and longitude texts ----------------------------------------------

struct LatLonCase
{
    const char *text;
    LatLon position;
    // The rewritten text: a comma and a space between the numbers, no plus sign, no trailing
    // zeros, and −0 shown as 0.
    const char *normal;
};

void PrintTo(const LatLonCase &c, std::ostream *os)
{
    *os << '"' << c.text << '"';
}

class LatLonTextKnown : public ::testing::TestWithParam<LatLonCase>
{
};

// Positions are compared exactly, so the text must read to the same double as the C++ literal.
TEST_P(LatLonTextKnown, ReadsAndNormalises)
{
    const LatLonCase &c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(velk::LatLonTextError(text), QString());
    LatLon position{-1, -1};
    QString normal;
    ASSERT_TRUE(velk::ParseLatLonText(text, position, &normal));
    EXPECT_EQ(position.latitude, c.position.latitude);
    EXPECT_EQ(position.longitude, c.position.longitude);
    EXPECT_EQ(normal, QString::fromLatin1(c.normal));
}

// "51. 7" reads as 51 and 7: a trailing point is allowed, and a single space can separate the
// numbers. The last latitude has over three hundred zeros before its 1, making it smaller than any
// positive double, so it reads as 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, LatLonTextKnown,
    ::testing::ValuesIn(std::vector<LatLonCase>{
        {"51.4778, -0.0015", {51.4778, -0.0015}, "51.4778, -0.0015"},
        {"51.4778,-0.0015", {51.4778, -0.0015}, "51.4778, -0.0015"},
        {"  51.4778   -0.0015  ", {51.4778, -0.0015}, "51.4778, -0.0015"},
        {"51.4778 ,\t-0.0015", {51.4778, -0.0015}, "51.4778, -0.0015"},
        {"+51.47780, -.0015", {51.4778, -0.0015}, "51.4778, -0.0015"},
        {"51. 7", {51, 7}, "51, 7"},
        {"-90, 180", {-90, 180}, "-90, 180"},
        {"90 -180", {90, -180}, "90, -180"},
        {"-0, 0.000", {0, 0}, "0, 0"},
        {"-33.8567844, 151.213108", {-33.8567844, 151.213108}, "-33.8567844, 151.213108"},
        {"0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000001, 1",
         {0, 1},
         "0, 1"},
    }));

const char kLatLonForm[] =
    "Latitude and longitude must be two decimal numbers, latitude first: 51.4778, -0.0015";
const char kLatitudeRange[] = "Latitude must lie between -90 and 90";
const char kLongitudeRange[] = "Longitude must lie between -180 and 180";

class LatLonTextRefused : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(LatLonTextRefused, SaysWhy)
{
    const RefusalCase &c = GetParam();
    const QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(velk::LatLonTextError(text), QString::fromLatin1(c.message));
    LatLon position{7, 8};
    EXPECT_FALSE(velk::ParseLatLonText(text, position));
    EXPECT_EQ(position.latitude, 7);
}

// A 1 followed by 400 zeros, i.e. 10^400, beyond the largest double of about 1.8 × 10^308.
const std::string kHugeNumber = "1" + std::string(400, '0');

// Exponents, decimal commas, hemisphere letters, "inf" and doubled separators are all form errors.
// When both numbers are out of range, as in "91, 181", the latitude is reported.
INSTANTIATE_TEST_SUITE_P(
    Texts, LatLonTextRefused,
    ::testing::ValuesIn(std::vector<RefusalCase>{
        {"", kLatLonForm},
        {"51.4778", kLatLonForm},
        {"51.4778,", kLatLonForm},
        {"51.4778,,-0.0015", kLatLonForm},
        {"51.4778; -0.0015", kLatLonForm},
        {"51.4778, -0.0015, 3", kLatLonForm},
        {"5e1, 0", kLatLonForm},
        {"51,4778 -0,0015", kLatLonForm},
        {"51.5 N, 0.1 W", kLatLonForm},
        {"N51.5, W0.1", kLatLonForm},
        {"1.2.3, 0", kLatLonForm},
        {"--1, 0", kLatLonForm},
        {"., 0", kLatLonForm},
        {"inf, 0", kLatLonForm},
        {"90.0001, 0", kLatitudeRange},
        {"-91 0", kLatitudeRange},
        {"0, 180.5", kLongitudeRange},
        {"0, -181", kLongitudeRange},
        {"91, 181", kLatitudeRange},
    }));

// A number too large for a double is reported as out of range for its coordinate, not as a form
// error.
TEST(LatLonText, TooManyDigitsIsOutOfRange)
{
    EXPECT_EQ(velk::LatLonTextError(QString::fromStdString(kHugeNumber + ", 0")),
              QString::fromLatin1(kLatitudeRange));
    EXPECT_EQ(velk::LatLonTextError(QString::fromStdString("0, -" + kHugeNumber)),
              QString::fromLatin1(kLongitudeRange));
}

// --- The home location -----------------------------------------------------------

struct HomeCase
{
    const char *typed;
    HomeForm form;
    const char *stored;
};

void PrintTo(const HomeCase &c, std::ostream *os)
{
    *os << '"' << c.typed << '"';
}

class HomeAccepted : public ::testing::TestWithParam<HomeCase>
{
};

// The stored text must parse back to the same form, text and exact position, so a saved home reads
// back unchanged.
TEST_P(HomeAccepted, GivesFormAndTextToStore)
{
    const HomeCase &c = GetParam();
    const velk::HomeParse parsed = velk::ParseHome(QString::fromLatin1(c.typed));
    ASSERT_TRUE(parsed.ok) << parsed.error.toStdString();
    EXPECT_EQ(parsed.error, QString());
    EXPECT_EQ(parsed.home.form, c.form);
    EXPECT_EQ(parsed.home.text, QString::fromLatin1(c.stored));

    // The stored text reads back as the same home.
    const velk::HomeParse again = velk::ParseHome(parsed.home.text);
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.home.form, c.form);
    EXPECT_EQ(again.home.text, parsed.home.text);
    EXPECT_EQ(again.home.position.latitude, parsed.home.position.latitude);
    EXPECT_EQ(again.home.position.longitude, parsed.home.position.longitude);
}

// Grid references are upper-cased with their spaces removed. Locators lose their spaces and take
// ParseLocator's case. Latitude and longitude take ParseLatLonText's normal form.
INSTANTIATE_TEST_SUITE_P(
    Texts, HomeAccepted,
    ::testing::ValuesIn(std::vector<HomeCase>{
        {"SK123456", HomeForm::GridReference, "SK123456"},
        {"sk 123 456", HomeForm::GridReference, "SK123456"},
        {"IO81ed", HomeForm::Locator, "IO81ed"},
        {" io81 ED ", HomeForm::Locator, "IO81ed"},
        {"JN18", HomeForm::Locator, "JN18"},
        {"JN18EU47SM", HomeForm::Locator, "JN18eu47sm"},
        {"51.4778, -0.0015", HomeForm::LatLon, "51.4778, -0.0015"},
        {" 51.47780 -0.0015", HomeForm::LatLon, "51.4778, -0.0015"},
        {"51 0", HomeForm::LatLon, "51, 0"},
    }));

// A grid home keeps NgrToKm's kilometres as gridEasting and gridNorthing. A locator home's
// position is the centre of its square, as in the locator table.
TEST(ParseHome, GivesThePositionOfEachForm)
{
    const velk::HomeParse grid = velk::ParseHome(QStringLiteral("SK123456"));
    ASSERT_TRUE(grid.ok);
    double northing = 0, easting = 0;
    velk::NgrToKm(QStringLiteral("SK123456"), northing, easting);
    EXPECT_EQ(grid.home.gridEasting, easting);
    EXPECT_EQ(grid.home.gridNorthing, northing);

    const velk::HomeParse locator = velk::ParseHome(QStringLiteral("JN18eu"));
    ASSERT_TRUE(locator.ok);
    EXPECT_DOUBLE_EQ(locator.home.position.latitude, 48.854166666666664);
    EXPECT_DOUBLE_EQ(locator.home.position.longitude, 2.375);

    const velk::HomeParse latLon = velk::ParseHome(QStringLiteral("-33.85, 151.2"));
    ASSERT_TRUE(latLon.ok);
    EXPECT_EQ(latLon.home.position.latitude, -33.85);
    EXPECT_EQ(latLon.home.position.longitude, 151.2);
}

class HomeRefused : public ::testing::TestWithParam<RefusalCase>
{
};

// The message comes from the form the text is judged to be. A refused home is left with an empty
// text.
TEST_P(HomeRefused, SaysWhyInTheFormTheTextLooksLike)
{
    const RefusalCase &c = GetParam();
    const velk::HomeParse parsed = velk::ParseHome(QString::fromUtf8(c.text));
    EXPECT_FALSE(parsed.ok);
    EXPECT_EQ(parsed.error, QString::fromUtf8(c.message));
    EXPECT_TRUE(parsed.home.text.isEmpty());
}

// Only outcomes are pinned here. 1K123456 and 12345678 both start with a digit and are eight
// characters long, yet the first gets a grid message and the second the latitude-and-longitude
// one. In SK12I456, the letter-I rule is reported rather than the numeric rule.
INSTANTIATE_TEST_SUITE_P(
    Texts, HomeRefused,
    ::testing::ValuesIn(std::vector<RefusalCase>{
        // The grid reference's checks and messages, as the QTH dialog has
        // always shown them.
        {"", "NGR must be 8 characters"},
        {"   ", "NGR must be 8 characters"},
        {"SK1234567", "NGR must be 8 characters"},
        {"SK12345", "NGR must be 8 characters"},
        {"SI123456", "NGR cannot contain the letter 'I'"},
        {"SK12I456", "NGR cannot contain the letter 'I'"},
        {"1K123456", "First 2 characters of NGR must be alphabetic"},
        {"S1234567", "First 2 characters of NGR must be alphabetic"},
        {"SK12345A", "Last 6 characters of NGR must be numeric"},
        {"SK12.456", "Last 6 characters of NGR must be numeric"},
        {"home", "NGR must be 8 characters"},
        // Texts that start like a locator.
        {"IO81e", kLocatorLength},
        {"IO81ed4", kLocatorLength},
        {"ST12", kLocatorField},
        {"IO81ey", kLocatorSubsquare},
        {"IO81EZ45", kLocatorSubsquare},
        {"io81 ed 4y", "Characters 7 and 8 of a locator must be numeric"},
        // Texts that start like a latitude and longitude.
        {"51.4778", kLatLonForm},
        {"12345678", kLatLonForm},
        {"51.5N, 0.1W", kLatLonForm},
        {"-51 N", kLatLonForm},
        {"95, 0", kLatitudeRange},
        {"51.5, 190", kLongitudeRange},
    }));

// Lower-case letters fail the alphabetic check here, though ParseHome accepts "sk 123 456" above.
// I1234567 gets the letter-I message before its second character is judged.
TEST(GridReferenceError, ChecksInTheDialogsOrder)
{
    EXPECT_EQ(velk::GridReferenceError(QStringLiteral("SK123456")), QString());
    EXPECT_EQ(velk::GridReferenceError(QStringLiteral("sk123456")),
              QStringLiteral("First 2 characters of NGR must be alphabetic"));
    EXPECT_EQ(velk::GridReferenceError(QStringLiteral("I1234567")),
              QStringLiteral("NGR cannot contain the letter 'I'"));
}

// Only the squares within the grid's extent exist: the corners of the grid
// pass, a square beyond any edge is refused as a home.
TEST(GridReferenceError, RefusesSquaresOffTheGrid)
{
    // Each listed square must pass. For an off-grid square, the message quotes its two letters.
    // ParseHome is given the lower-cased text, yet it must give the same upper-case message.
    for (const char *onGrid : {"SV000000", "SK123456", "TG999999", "HP999999", "HL000000",
                               "JM999999", "OV500500", "NA000000", "SA123456"})
        EXPECT_EQ(velk::GridReferenceError(QString::fromLatin1(onGrid)), QString()) << onGrid;
    for (const char *offGrid : {"ZZ123456", "AA123456", "HA123456", "TX000000",
                                "JP123456", "XX123456", "OZ123456"}) {
        const QString text = QString::fromLatin1(offGrid);
        const QString expected = QStringLiteral("There is no square %1 on the British grid: NGR"
                                                " must start with one of its squares, such as SK"
                                                " or NY")
                                     .arg(text.left(2));
        EXPECT_EQ(velk::GridReferenceError(text), expected) << offGrid;
        const velk::HomeParse home = velk::ParseHome(text.toLower());
        EXPECT_FALSE(home.ok) << offGrid;
        EXPECT_EQ(home.error, expected) << offGrid;
    }
}

// --- Places and the distance rule -------------------------------------------------

Place HomeAt(const char *typed)
{
    // EXPECT is used rather than ASSERT, because gtest's ASSERT macros need a function returning
    // void. A refused text still yields a Place, built from its empty-text home.
    const velk::HomeParse parsed = velk::ParseHome(QString::fromLatin1(typed));
    EXPECT_TRUE(parsed.ok) << typed;
    return velk::HomePlace(parsed.home);
}

// Far from every grid reference below: a summit measured by its latitude
// and longitude when the grid rule was due would show at once.
const LatLon kSydney{-33.8567844, 151.213108};

struct GridPairCase
{
    const char *home;
    const char *summit;
};

void PrintTo(const GridPairCase &c, std::ostream *os)
{
    *os << c.home << " to " << c.summit;
}

class GridRule : public ::testing::TestWithParam<GridPairCase>
{
};

// When both home and summit have grid references, Measure must give exactly what GridDistance and
// BearingDegrees give. This holds whether the summit carries no position or one on the far side of
// the world.
TEST_P(GridRule, GivesTheVeryDoublesOfTheGridFunctions)
{
    const GridPairCase &c = GetParam();
    double homeNorthing = 0, homeEasting = 0, northing = 0, easting = 0;
    ASSERT_TRUE(velk::NgrToKm(QString::fromLatin1(c.home), homeNorthing, homeEasting));
    ASSERT_TRUE(velk::NgrToKm(QString::fromLatin1(c.summit), northing, easting));

    const Place home = HomeAt(c.home);
    // The cast gives both elements the type const LatLon *; without it, the braced list could not
    // deduce a single element type.
    for (const LatLon *position : {static_cast<const LatLon *>(nullptr), &kSydney}) {
        const Place summit = velk::SummitPlace(c.summit, position);
        velk::DistanceBearing d{-1, -1};
        ASSERT_TRUE(velk::Measure(home, summit, d));
        // The distance is GridDistance from summit to home, while the bearing below runs from home
        // to summit.
        EXPECT_EQ(d.km, velk::GridDistance(easting, northing, homeEasting, homeNorthing, false));
        // Miles are d.km divided by kKmPerMile, and must match the miles flag bit for bit.
        EXPECT_EQ(d.km / velk::kKmPerMile,
                  velk::GridDistance(easting, northing, homeEasting, homeNorthing, true));
        EXPECT_EQ(d.bearing, velk::BearingDegrees(homeEasting, homeNorthing, easting, northing));

        // Between two summits, as the neighbours measure.
        const Place centre = velk::SummitPlace(c.home, &kSydney);
        ASSERT_TRUE(velk::Measure(centre, summit, d));
        EXPECT_EQ(d.km, velk::GridDistance(homeEasting, homeNorthing, easting, northing, false));
        EXPECT_EQ(d.bearing, velk::BearingDegrees(homeEasting, homeNorthing, easting, northing));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, GridRule,
    ::testing::ValuesIn(std::vector<GridPairCase>{
        {"SK123456", "SK123456"},
        {"SK123456", "SK124457"},
        {"TQ306783", "SK540408"},
        {"NS563646", "TQ306783"},
        {"SV000000", "HP400100"},
        {"NN123456", "SV003004"},
    }));

// A grid home also carries the WGS84 centre of its 100 m square. A summit whose location is not an
// eight-character reference is measured by geodesic from that centre to the summit's position.
TEST(Measure, GridHomeToSummitWithOnlyAPositionIsTheGeodesicFromItsSquaresCentre)
{
    const Place home = HomeAt("TQ306783");
    ASSERT_TRUE(home.hasPosition);
    LatLon centre;
    ASSERT_TRUE(velk::GridReferenceToWgs84(QStringLiteral("TQ306783"), centre));
    EXPECT_EQ(home.position.latitude, centre.latitude);
    EXPECT_EQ(home.position.longitude, centre.longitude);

    const LatLon snowdon{53.0685, -4.0763};
    for (const char *location : {"", "SK12345", "SK1234567"}) {
        velk::DistanceBearing d{-1, -1};
        ASSERT_TRUE(velk::Measure(home, velk::SummitPlace(location, &snowdon), d)) << location;
        const velk::DistanceBearing expected = velk::GeodesicInverse(centre, snowdon);
        EXPECT_EQ(d.km, expected.km);
        EXPECT_EQ(d.bearing, expected.bearing);
    }
}

// A locator or latitude-and-longitude home is off the grid, so the geodesic is always used. It
// runs to the summit's own position when there is one, and otherwise to the centre of its grid
// square.
TEST(Measure, LocatorOrLatLonHomeIsAlwaysTheGeodesic)
{
    const LatLon summitPosition{53.0685, -4.0763};
    for (const char *typed : {"IO81ed", "51.4778, -0.0015"}) {
        const Place home = HomeAt(typed);
        ASSERT_FALSE(home.onGrid);
        const LatLon from = velk::ParseHome(QString::fromLatin1(typed)).home.position;

        // A summit with a position is measured to it, grid reference or not.
        for (const char *location : {"SH609543", ""}) {
            velk::DistanceBearing d{-1, -1};
            ASSERT_TRUE(velk::Measure(home, velk::SummitPlace(location, &summitPosition), d));
            const velk::DistanceBearing expected = velk::GeodesicInverse(from, summitPosition);
            EXPECT_EQ(d.km, expected.km) << typed << " to " << location;
            EXPECT_EQ(d.bearing, expected.bearing);
        }

        // A summit with only its grid reference: the centre of its square.
        LatLon square;
        ASSERT_TRUE(velk::GridReferenceToWgs84(QStringLiteral("SH609543"), square));
        velk::DistanceBearing d{-1, -1};
        ASSERT_TRUE(velk::Measure(home, velk::SummitPlace("SH609543", nullptr), d));
        EXPECT_EQ(d.km, velk::GeodesicInverse(from, square).km);
        EXPECT_EQ(d.bearing, velk::GeodesicInverse(from, square).bearing);
    }
}

TEST(Measure, GridAndGeodesicAgreeAcrossGreatBritain)
{
    // The grid is a map projection: its distances are within its scale
    // factor (0.9996 at the central meridian) of the true ones, and grid
    // north is within a few degrees of true north.
    const Place grid = HomeAt("TQ306783");
    // This home is close to TQ306783's point, so both homes measure from nearly the same place.
    const Place locator = HomeAt("51.4889, -0.1201");
    for (const char *location : {"SK540408", "NS563646", "SV912130", "NU123456"}) {
        Place summit = velk::SummitPlace(location, nullptr);
        velk::DistanceBearing byGrid, byGeodesic;
        ASSERT_TRUE(velk::Measure(grid, summit, byGrid));
        ASSERT_TRUE(velk::Measure(locator, summit, byGeodesic));
        EXPECT_NEAR(byGeodesic.km, byGrid.km, byGrid.km * 0.002) << location;
        EXPECT_NEAR(byGeodesic.bearing, byGrid.bearing, 4) << location;

        // A position filled once beforehand measures the same.
        ASSERT_TRUE(velk::FillPosition(summit));
        velk::DistanceBearing filled;
        ASSERT_TRUE(velk::Measure(locator, summit, filled));
        EXPECT_EQ(filled.km, byGeodesic.km);
    }
}

// Latitude 95, longitude 181 and NaN each count as no position. A summit with neither an
// eight-character reference nor a usable position cannot be measured, from either kind of home.
TEST(Measure, SummitWithoutGridReferenceOrPositionCannotBeMeasured)
{
    const LatLon outside[] = {{95, 0}, {0, 181}, {std::nan(""), 0}};
    for (const char *typed : {"SK123456", "IO81ed"}) {
        const Place home = HomeAt(typed);
        velk::DistanceBearing d{-1, -1};
        EXPECT_FALSE(velk::Measure(home, velk::SummitPlace("", nullptr), d));
        EXPECT_FALSE(velk::Measure(home, velk::SummitPlace("SK12345", nullptr), d));
        for (const LatLon &bad : outside)
            EXPECT_FALSE(velk::Measure(home, velk::SummitPlace("", &bad), d));
        // Failed measures leave the output as it was.
        EXPECT_EQ(d.km, -1); // untouched
    }
    // A position out of range counts as none: the grid reference is used.
    const Place summit = velk::SummitPlace("SK123456", &outside[0]);
    EXPECT_FALSE(summit.hasPosition);
    velk::DistanceBearing d;
    EXPECT_TRUE(velk::Measure(HomeAt("IO81ed"), summit, d));
}

TEST(SummitPlace, ReadsLocationAsNgrToKm)
{
    // 8 characters, one beyond ASCII: on the grid, as NgrToKm reads it.
    const QString text = QStringLiteral("SK\u00e9" "23456");
    double northing = 0, easting = 0;
    ASSERT_TRUE(velk::NgrToKm(text, northing, easting));
    const Place place = velk::SummitPlace(text.toStdString(), nullptr);
    EXPECT_TRUE(place.onGrid);
    EXPECT_EQ(place.gridEasting, easting);
    EXPECT_EQ(place.gridNorthing, northing);
    EXPECT_FALSE(place.hasPosition);
    EXPECT_FALSE(velk::SummitPlace("SK\xC3\xA9" "234567", nullptr).onGrid);
}

// A home to measure from is one the three forms read; no home, and the
// stand-ins the settings give for a stored text that is none, are not.
TEST(HomeIsSet, OnlyAHomeInItsNormalForm)
{
    // Each form's parsed home counts as set; a default HomeLocation does not.
    for (const char *typed : {"SK123456", "IO81ed", "51.4778, -0.0015"})
        EXPECT_TRUE(velk::HomeIsSet(velk::ParseHome(QString::fromLatin1(typed)).home)) << typed;
    EXPECT_FALSE(velk::HomeIsSet(velk::HomeLocation()));
    velk::HomeLocation standIn;  // as the settings read "nowhere" or "SK10040A"
    // Each text is either invalid or not its form's stored text. "sk 123 456" parses, but its
    // stored text is "SK123456", so none of these counts as set.
    for (const char *stored : {"nowhere", "SK10040A", "sk 123 456", " ", "95, 0"}) {
        standIn.text = QString::fromLatin1(stored);
        EXPECT_FALSE(velk::HomeIsSet(standIn)) << stored;
    }
    // The text of one form held as another is not that home either.
    velk::HomeLocation mixed = velk::ParseHome(QStringLiteral("IO81ed")).home;
    // Locator text held under the grid-reference form is refused, so the form and the text must
    // agree.
    mixed.form = HomeForm::GridReference;
    EXPECT_FALSE(velk::HomeIsSet(mixed));
}

} // namespace
