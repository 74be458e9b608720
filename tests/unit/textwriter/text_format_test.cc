// Tests of numbers as text and of texts fitted into columns.
#include "textwriter/text_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace torv {
namespace {

// Checks the text helpers against exact expected strings: numbers are turned into text, then
// fitted into columns by padding on either side or both. Most tests walk a table of cases, so a
// new case is usually one more row. A width is a minimum that never cuts a text, while a separate
// limit of 255 characters does. The appending forms are tested last, largely by comparing them
// with the text-returning forms that the earlier literal cases pin down.
TEST(TextFormatTest, LongToText) {
  EXPECT_EQ(LongToText(0), "0");
  EXPECT_EQ(LongToText(-7), "-7");
  EXPECT_EQ(LongToText(1234567), "1234567");
  // The minimum has no positive counterpart in 32 bits, so a conversion that simply negates the
  // value first would overflow here.
  EXPECT_EQ(LongToText(std::numeric_limits<std::int32_t>::min()),
            "-2147483648");
  EXPECT_EQ(LongToText(std::numeric_limits<std::int32_t>::max()), "2147483647");
}

// A width of 0 asks for no padding, and one that is too small leaves the number whole: 123456 in
// width 3 with 2 decimals is still "123456.00".
struct RealCase {
  double x;
  int width;
  int decimals;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RealCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const RealCase& c, std::ostream* os) {
  *os << c.x << " width " << c.width << " decimals " << c.decimals;
}

class RealToTextTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealToTextTest, Formats) {
  const RealCase& c = GetParam();
  EXPECT_EQ(RealToText(c.x, c.width, c.decimals), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RealToTextTest,
    ::testing::Values(
        RealCase{0, 0, 2, "0.00"}, RealCase{0.5, 0, 2, "0.50"},
        RealCase{12, 0, 2, "12.00"}, RealCase{7, 0, 0, "7"},
        // Halves round away from zero.
        RealCase{-0.125, 0, 2, "-0.13"}, RealCase{1.0 / 8, 0, 2, "0.13"},
        RealCase{5.0 / 8, 0, 2, "0.63"}, RealCase{2.5, 0, 0, "3"},
        RealCase{-2.5, 0, 0, "-3"}, RealCase{1.0 / 3, 0, 2, "0.33"},
        RealCase{2.0 / 3, 0, 2, "0.67"}, RealCase{0.4, 0, 0, "0"},
        RealCase{0.0001, 0, 2, "0.00"}, RealCase{0.005, 0, 2, "0.01"},
        // The carry can add a digit in front.
        RealCase{9.996, 0, 2, "10.00"}, RealCase{99.5, 0, 0, "100"},
        RealCase{0.999999999999999, 0, 2, "1.00"},
        RealCase{2.0 / 3, 0, 11, "0.66666666667"},
        // Digits beyond the twelfth significant one are dropped.
        RealCase{123456789012345.0, 0, 2, "123456789012000.00"},
        RealCase{1e20, 0, 0, "100000000000000000000"},
        // The sign is applied after rounding.
        RealCase{-0.001, 0, 2, "-0.00"}, RealCase{3.14159, 8, 3, "   3.142"},
        RealCase{-3.14159, 8, 3, "  -3.142"},
        RealCase{123456, 3, 2, "123456.00"},
        RealCase{std::numeric_limits<double>::infinity(), 5, 2, "  Inf"},
        RealCase{-std::numeric_limits<double>::infinity(), 0, 2, "-Inf"},
        RealCase{std::numeric_limits<double>::quiet_NaN(), 0, 2, "NaN"}));

// 1e300 has 301 digits before its point, so the cut removes the end: the point and both decimals
// are lost and only leading digits stay. In the second case "0." uses 2 of the 255 characters,
// which leaves room for 253 of the 255 decimals asked for.
TEST(TextFormatTest, RealToTextKeepsAtMost255Characters) {
  const std::string huge = RealToText(1e300, 0, 2);
  EXPECT_EQ(huge.size(), 255u);
  EXPECT_EQ(huge.substr(0, 13), "1000000000000");
  EXPECT_EQ(RealToText(4.9e-324, 0, 255), "0." + std::string(253, '0'));
}

// The three fill-character helpers share one signature, so a pointer lets one table drive them
// all. The name is there for the failure message, since a pointer would not tell which helper
// failed.
struct PadCase {
  const char* name;
  std::string (*pad)(std::string_view, char, int);
  std::string s;
  char ch;
  int width;
  std::string expected;
};

// The pages' numbers: a comma between groups of three, the decimals after
// the point, at least one digit before it.
TEST(TextFormatTest, GroupedNumbers) {
  // The sign is kept apart from an unsigned magnitude, so the whole 64-bit range fits. The
  // magnitude counts units of the last decimal: 123456789 with 2 decimals is 1,234,567.89, and 5
  // is filled up with zeros to 0.05.
  const struct {
    std::uint64_t magnitude;
    bool negative;
    int decimals;
    const char* text;
  } kCases[] = {
      {0, false, 0, "0"},
      {999, false, 0, "999"},
      {1000, false, 0, "1,000"},
      {1234567, false, 0, "1,234,567"},
      {1002003, false, 0, "1,002,003"},
      {2147483648u, true, 0, "-2,147,483,648"},
      {std::numeric_limits<std::uint64_t>::max(), false, 0,
       "18,446,744,073,709,551,615"},
      {0, false, 2, "0.00"},
      {5, true, 2, "-0.05"},
      {99999, false, 2, "999.99"},
      {100000, false, 2, "1,000.00"},
      {123456789, false, 2, "1,234,567.89"},
      {1000005, false, 2, "10,000.05"},
      {1234, false, 3, "1.234"},
  };
  for (const auto& c : kCases) {
    // PutGrouped is not told the size of the buffer, so the caller must provide the room. The
    // longest case here takes 26 characters: 20 digits and 6 commas.
    char buffer[40];
    // The returned pointer marks the end of the text; the string is built from that range and
    // relies on no terminating zero.
    char* const end = PutGrouped(buffer, c.magnitude, c.negative, c.decimals);
    EXPECT_EQ(std::string(buffer, end), c.text) << c.magnitude;
  }
}

// When the fill cannot be split evenly, centring puts the odd character on the right: 46
// characters in width 79 leave 33, so 16 go before and 17 after.
TEST(TextFormatTest, PaddingHelpers) {
  const std::string nine_digits = "123456789";
  const std::string text46(46, 'x');
  const std::string text30(30, 'y');
  const PadCase cases[] = {
      {"PadLeft", PadLeftWith, "123", ' ', 8, "     123"},
      {"PadLeft", PadLeftWith, nine_digits, ' ', 8, nine_digits},
      {"PadLeft", PadLeftWith, "ab", '0', 5, "000ab"},
      {"PadLeft", PadLeftWith, "ab", ' ', 0, "ab"},
      {"PadRight", PadRightWith, "", ' ', 26, std::string(26, ' ')},
      {"PadRight", PadRightWith, "ab", '.', 5, "ab..."},
      {"PadRight", PadRightWith, "abc", ' ', 0, "abc"},
      {"PadRight", PadRightWith, nine_digits, ' ', 8, nine_digits},
      {"Centre", CentreWith, text46, ' ', 79,
       std::string(16, ' ') + text46 + std::string(17, ' ')},
      {"Centre", CentreWith, text30, ' ', 77,
       std::string(23, ' ') + text30 + std::string(24, ' ')},
      {"Centre", CentreWith, text30, ' ', 30, text30},
      {"Centre", CentreWith, "ab", '*', 5, "*ab**"},
      {"Centre", CentreWith, "", '-', 3, "---"},
      {"Centre", CentreWith, nine_digits, ' ', 2, nine_digits},
  };
  for (const PadCase& c : cases) {
    EXPECT_EQ(c.pad(c.s, c.ch, c.width), c.expected)
        << c.name << "(\"" << c.s << "\", " << c.width << ")";
  }
  // The blank forms agree with the fill-character forms.
  EXPECT_EQ(PadLeft("123", 8), PadLeftWith("123", ' ', 8));
  EXPECT_EQ(PadRight("123", 8), PadRightWith("123", ' ', 8));
  EXPECT_EQ(Centre("123", 8), CentreWith("123", ' ', 8));
}

TEST(TextFormatTest, PaddingKeepsAtMost255Characters) {
  const std::string long_text(300, 'z');
  EXPECT_EQ(PadRight("", 255), std::string(255, ' '));
  EXPECT_EQ(PadLeft("a", 1000).size(), 255u);
  // The text is already wider than 10, so nothing is filled in, yet the 255 limit still applies to
  // it.
  EXPECT_EQ(PadRight(long_text, 10), std::string(255, 'z'));
  EXPECT_EQ(Centre(long_text, 10), std::string(255, 'z'));
  EXPECT_EQ(PadLeft("a", -3), "a");
}

TEST(TextFormatTest, RepeatChar) {
  EXPECT_EQ(RepeatChar('\xC4', 0), "");
  EXPECT_EQ(RepeatChar('\xC4', -1), "");
  // A negative count must be caught before it is used as an unsigned length, where it would become
  // huge.
  EXPECT_EQ(RepeatChar('\xC4', std::numeric_limits<std::int16_t>::min()), "");
  EXPECT_EQ(RepeatChar('\xC4', 77), std::string(77, '\xC4'));
  EXPECT_EQ(RepeatChar('=', 300), std::string(255, '='));
}

// The appending forms give what the text forms give, appended.
TEST(TextFormatTest, AppendingFormsMatchTheTextForms) {
  // Starting with text in place shows that each call adds to the string instead of replacing it.
  std::string out = "x";
  AppendLong(out, std::numeric_limits<std::int32_t>::min());
  AppendPadLeft(out, "ab", 4);
  AppendPadRight(out, "cd", 3);
  AppendLongPadLeft(out, 42, 5);
  // The limit holds for the piece appended, not for the whole string, which ends up 279 characters
  // long.
  AppendPadRight(out, std::string(300, 'z'), 3);
  EXPECT_EQ(out, "x-2147483648  abcd    42" + std::string(255, 'z'));
}

// AppendReal works the digits out of the binary value with integers where
// it can; its text must be RealToText's for every per-day value a bulletin
// prints: any 32-bit sum over any 16-bit day count (or the 65536 of a
// wrapped count), and the halves and near-halves around each rounding.
TEST(TextFormatTest, AppendRealMatchesRealToText) {
  std::vector<double> values = {0.0,
                                -0.0,
                                0.125,
                                -0.125,
                                0.375,
                                2.5e-7,
                                -1e-9,
                                12.345,
                                0.005,
                                0.015,
                                999999999.994999,
                                999999999.995,
                                1e9,
                                -2147483648.0,
                                2147483647.0,
                                1e-300};
  // The fixed seed makes a failure repeatable. It must not be zero, because shifts and
  // exclusive-ors would then yield zero forever.
  std::uint64_t state = 88172645463325252ULL;  // xorshift, fixed seed
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  // Even rounds use the full-range sum and odd rounds the small one, but both are drawn every
  // time.
  for (int i = 0; i < 200000; ++i) {
    const auto sum = static_cast<std::int32_t>(next());
    // Small sums are the common ones; keep many of them.
    const std::int32_t small =
        static_cast<std::int32_t>(next() % 20001) - 10000;
    // Adding 1 gives 1 to 65536, which rules out a division by zero and reaches the wrapped count.
    const std::uint64_t days = next() % 65536 + 1;
    // Both operands become double before the division; as integers they would lose the fraction,
    // and a negative sum would turn into a huge unsigned value.
    values.push_back(static_cast<double>(i % 2 == 0 ? sum : small) /
                     static_cast<double>(days));
  }
  for (double x : values) {
    for (int width : {0, 8, 9}) {
      std::string appended = "|";
      AppendReal(appended, x, width, 2);
      // ASSERT ends the test at the first mismatch, where EXPECT could report up to 600048 of
      // them.
      ASSERT_EQ(appended, "|" + RealToText(x, width, 2)) << x;
    }
  }
  // The loop above uses 2 decimals throughout, so other counts are tried here.
  for (int decimals : {0, 1, 3}) {
    std::string appended;
    AppendReal(appended, 2.675, 0, decimals);
    EXPECT_EQ(appended, RealToText(2.675, 0, decimals));
  }
}

}  // namespace
}  // namespace torv
