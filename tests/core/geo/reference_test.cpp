// SPDX-License-Identifier: GPL-3.0-or-later
// Summit reference splitting and blank clean-up.
#include "core/geo/geo.h"

#include <gtest/gtest.h>

namespace {

using TextFunction = QString (*)(const QString &);

struct TextCase
{
    const char *name;
    TextFunction function;
    const char *argument;
    const char *expected;
};

// gtest calls this to show a failing case, as TrimSpaces("  Pen y Fan  "), instead of the raw
// bytes of the struct.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.name << "(\"" << c.argument << "\")";
}

class ReferenceText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ReferenceText, GivesExpectedText)
{
    const TextCase &c = GetParam();
    const QString argument = QString::fromUtf8(c.argument);
    // The copy lets the second check prove the function returned a new text and left its argument
    // untouched.
    const QString copy = argument;
    EXPECT_EQ(c.function(argument), QString::fromUtf8(c.expected));
    EXPECT_EQ(argument, copy) << "argument changed";
}

// Read together, the rows require that TrimSpaces strips only plain spaces at the two ends (a tab
// or no-break space stays), that AssociationPart is the text before the first "/", that RegionPart
// runs from after "/" (or the start) to the next "-", and that SummitNumberPart keeps at most five
// characters after "-", or of the whole text when there is none: "G/LD-1234567" gives "12345",
// "ABCDEFG" gives "ABCDE".
const TextCase kTextCases[] = {
    {"TrimSpaces", velk::TrimSpaces, "  Pen y Fan  ", "Pen y Fan"},
    {"TrimSpaces", velk::TrimSpaces, " ", ""},
    {"TrimSpaces", velk::TrimSpaces, "    ", ""},
    {"TrimSpaces", velk::TrimSpaces, "", ""},
    {"TrimSpaces", velk::TrimSpaces, "\tABC", "\tABC"},
    {"TrimSpaces", velk::TrimSpaces, "ABC\t ", "ABC\t"},
    {"TrimSpaces", velk::TrimSpaces, "\xC2\xA0" "ABC", "\xC2\xA0" "ABC"}, // no-break space stays
    {"RemoveSpaces", velk::RemoveSpaces, "SK 123 456", "SK123456"},
    {"RemoveSpaces", velk::RemoveSpaces, " a  b ", "ab"},
    {"RemoveSpaces", velk::RemoveSpaces, "", ""},
    {"RemoveSpaces", velk::RemoveSpaces, "a\tb", "a\tb"},
    {"AssociationPart", velk::AssociationPart, "GW/NW-02", "GW"},
    {"AssociationPart", velk::AssociationPart, "/NW-02", ""},
    {"AssociationPart", velk::AssociationPart, "GW-NW-02", ""}, // no "/"
    {"AssociationPart", velk::AssociationPart, "", ""},
    {"AssociationPart", velk::AssociationPart, "G/LD/1", "G"},
    {"RegionPart", velk::RegionPart, "GW/NW-02", "NW"},
    {"RegionPart", velk::RegionPart, "NW-02", "NW"},
    {"RegionPart", velk::RegionPart, "GW/-02", ""},
    {"RegionPart", velk::RegionPart, "GW/NW", ""},        // no "-"
    {"RegionPart", velk::RegionPart, "GW-NW/02", ""},     // "-" before "/"
    {"RegionPart", velk::RegionPart, "", ""},
    {"RegionPart", velk::RegionPart, "VE2/ABC-123-4", "ABC"},
    {"SummitNumberPart", velk::SummitNumberPart, "GW/NW-02", "02"},
    {"SummitNumberPart", velk::SummitNumberPart, "G/LD-1234567", "12345"},
    {"SummitNumberPart", velk::SummitNumberPart, "GW/NW", "GW/NW"},
    {"SummitNumberPart", velk::SummitNumberPart, "ABCDEFG", "ABCDE"},
    {"SummitNumberPart", velk::SummitNumberPart, "GW/NW-", ""},
    {"SummitNumberPart", velk::SummitNumberPart, "", ""},
};

// Each row of kTextCases becomes one instance of GivesExpectedText, printed through PrintTo when
// it fails.
INSTANTIATE_TEST_SUITE_P(KnownValues, ReferenceText, ::testing::ValuesIn(kTextCases));

} // namespace
