/*
 * Checks the number, text and clock functions of basic:: against tables of inputs and expected
 * results. Halves are rounded by two rules: CLng and CInt go to the even neighbour, while Format
 * goes away from zero. Tests whose text depends on the decimal separator set it through a
 * Separator kept for their scope, since the setting is shared by the whole program. The Timer test
 * puts a FakeClock in place first, so its result is fixed.
 */
#include "platform/basic/Basic.h"

#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace cadrix;

namespace {

// The destructor sets a null QChar, not the separator that was there before, so when an inner
// Separator ends the outer one's character does not come back.
struct Separator {
    explicit Separator(QChar c) { basic::SetDecimalSeparator(c); }
    ~Separator() { basic::SetDecimalSeparator(QChar()); }
};

}  // namespace

TEST(Basic, IntegerConversionRoundsHalvesToEven) {
    // Values out of range stop at the nearest limit instead of wrapping: 1e12 gives 2147483647.
    // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int.
    const struct {
        double in;
        int32_t out;
    } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0}, {-1.5, -2}, {-2.5, -2},
                 {2.4999, 2}, {2.5001, 3}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
    for (const auto& c : cases) EXPECT_EQ(basic::CLng(c.in), c.out) << c.in;
    EXPECT_EQ(basic::CInt(40000), 32767);
    EXPECT_EQ(basic::CInt(-32768.4), -32768);
    EXPECT_EQ(basic::CLng(std::nan("")), 0);
    EXPECT_TRUE(basic::FitsInt16(32767.4));
    EXPECT_FALSE(basic::FitsInt16(32767.5));  // rounds to 32768
    EXPECT_FALSE(basic::FitsInt32(3e9));
}

TEST(Basic, ValReadsTheLeadingNumber) {
    // Blanks between digits are skipped, so "1 2 3" is 123, and a comma ends the number. Hex that
    // fits 16 bits is read as signed: &HFFFF is -1, but &H10000 is 65536.
    const struct {
        const char* in;
        double out;
    } cases[] = {
        {"", 0},         {"abc", 0},      {"12.5", 12.5},   {"  7.25 mm", 7.25}, {"1 2 3", 123},
        {"-4", -4},      {"+4", 4},       {"1.2.3", 1.2},   {"12,5", 12},        {"1E3", 1000},
        {"1d2", 100},    {"2E", 2},       {"5e-1x", 0.5},   {"\t-\n3", -3},      {"&H91", 145},
        {"&hff", 255},   {"&HFFFF", -1},  {"&H8000", -32768}, {"&H10000", 65536}, {"&O17", 15},
        {"&H", 0},       {"&HG", 0},      {".5", 0.5},      {"-", 0},
        {"007", 7},      {"-32768", -32768}, {"999999999999999", 999999999999999.0},
        {"123456789012345678", 123456789012345678.0}, {"12x", 12}, {"3E2", 300},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(basic::Val(QString::fromUtf8(c.in)), c.out) << c.in;
}

TEST(Basic, IsNumericWantsTheWholeText) {
    Separator s(',');
    for (const char* yes : {"1", " 20 ", "-3.5", "+4", "3,5", "1E5", ".5"})
        EXPECT_TRUE(basic::IsNumeric(QString::fromUtf8(yes))) << yes;
    for (const char* no : {"", " ", "abc", "12a", "1.2.3", "1E", "-", "&H10", "1 2"})
        EXPECT_FALSE(basic::IsNumeric(QString::fromUtf8(no))) << no;
}

TEST(Basic, FormatPatterns) {
    Separator s(',');
    // Rounding follows the decimal digits: 1.005 gives 1,01 although the double lies just below
    // it. 0.49999999999999994 must stay 0, which adding 0.5 and cutting off would turn into 1.
    const struct {
        double v;
        const char* pattern;
        const char* out;
    } cases[] = {
        {2.5, "#0", "3"},          {-2.5, "#0", "-3"},        {0.4, "#0", "0"},
        {-0.4, "#0", "0"},         {65535, "#0", "65535"},    {1.25, "#0.0", "1,3"},
        {1.005, "#0.00", "1,01"},  {-1.25, "#0.0", "-1,3"},   {3, "#0.000", "3,000"},
        {0.9996, "#0.000", "1,000"}, {5, "#00", "05"},        {123, "#00", "123"},
        {7, "#0000", "0007"},      {99.95, "#0.0", "100,0"},  {0.05, "#0.0", "0,1"},
        {0.4, "#", ""},            {0.5, "#", "1"},           {-0.5, "#0", "-1"},
        {0.49999999999999994, "#0", "0"}, {1234567.5, "#0", "1234568"}, {-9.5, "#000", "-010"},
        {4503599627370495.5, "#0", "4503599627370496"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(basic::Format(c.v, QString::fromUtf8(c.pattern)), QString::fromUtf8(c.out))
            << c.v << " " << c.pattern;
    Separator dot('.');
    EXPECT_EQ(basic::Format(1.25, "#0.00"), "1.25");
}

TEST(Basic, StrAndCStr) {
    // Str keeps the dot whatever the separator and puts a blank where a minus would stand; CStr
    // uses the separator and adds no blank.
    Separator s(',');
    EXPECT_EQ(basic::Str(5), " 5");
    EXPECT_EQ(basic::Str(-5), "-5");
    EXPECT_EQ(basic::Str(1.5), " 1.5");
    EXPECT_EQ(basic::Str(0), " 0");
    EXPECT_EQ(basic::CStr(10.4), "10,4");
    EXPECT_EQ(basic::CStr(1e15), "1E+15");
    EXPECT_EQ(basic::CStr(0.00001), "1E-05");
    EXPECT_EQ(basic::CStr(1.0 / 3), "0,333333333333333");
}

TEST(Basic, TimerReadsTheProgramClock) {
    test::FakeClock fake(QDateTime(QDate(2026, 3, 1), QTime(1, 2, 3, 250)));
    // 1 x 3600 + 2 x 60 + 3 seconds and 250 ms.
    EXPECT_DOUBLE_EQ(basic::Timer(), 3723.25);
}
