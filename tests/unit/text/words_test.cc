// Words of a line and whole numbers in text.
#include "common/text/words.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace torv {
namespace {

// Checks splitting a line into words and converting text to 16-bit integers, each from a table of
// inputs and results. Words and positions both count from 1, so a start of 0 means that there is
// no such word. NthWord and NthWordStart run on the same row and must agree about it.
struct WordCase {
  int n;
  std::string_view text;
  std::string_view delimiters;
  std::string_view word;
  int start;
};

TEST(NthWordTest, SplitsAtRunsOfDelimiters) {
  const WordCase kCases[] = {
      {1, "KEY value", " ", "KEY", 1},
      {2, "KEY value", " ", "value", 5},
      {2, "   KEY   value  rest", " ", "value", 10},
      {3, "   KEY   value  rest", " ", "rest", 17},
      {4, "   KEY   value  rest", " ", "", 0},
      {2, "KEY", " ", "", 0},
      {2, "KEY   ", " ", "", 0},
      {1, "", " ", "", 0},
      {1, "    ", " ", "", 0},
      {0, "KEY value", " ", "", 0},
      {2, "KEY\tvalue", " ", "", 0},  // a tab is not a blank
      {1, "KEY\tvalue", " ", "KEY\tvalue", 1},
      {2, "a,b;;c", ",;", "b", 3},
      {3, "a,b;;c", ",;", "c", 6},
  };
  for (const WordCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.n << " of \"" << c.text << "\"");
    EXPECT_EQ(NthWord(c.n, c.text, c.delimiters), c.word);
    EXPECT_EQ(NthWordStart(c.n, c.text, c.delimiters), c.start);
  }
}

struct IntegerCase {
  std::string_view text;
  bool success;
  std::uint16_t value;
};

// On success value holds the low 16 bits of the number: -70000 gives 65536 - 4464 = 61072. On
// failure it holds a position counted from 1, which may lie just past the end: "-$" lacks its
// digits at position 3.
TEST(TextToIntegerTest, ConvertsOrGivesThePositionOfTheFirstBadCharacter) {
  const IntegerCase kCases[] = {
      {"14", true, 14},
      {"$0E", true, 14},
      {"$0e", true, 14},
      {"$fFfF", true, 0xFFFF},
      {"  14  ", true, 14},
      {"+7", true, 7},
      {"-1", true, 0xFFFF},
      {"-$10", true, 0xFFF0},
      {"0", true, 0},
      {"-0", true, 0},
      {"70000", true, 70000 & 0xFFFF},
      {"$12345", true, 0x2345},
      // The low 16 bits of numbers beyond any integer type.
      {"123456789012345678901", true, 27701},
      {"-70000", true, 61072},
      {"red", false, 1},
      {"", false, 1},
      {"   ", false, 1},
      {"1x", false, 2},
      {"  1x", false, 2},  // counted after the blanks are dropped
      {"1 2", false, 2},
      {"+", false, 2},
      {"$", false, 2},
      {"-$", false, 3},
      {"$G", false, 2},
      {"14h", false, 3},
      {"0x0E", false, 2},
      {"+-1", false, 2},
      {"\t14", false, 1},
  };
  for (const IntegerCase& c : kCases) {
    SCOPED_TRACE(c.text);
    IntegerConversion result = TextToInteger(c.text);
    // Both fields are needed, since a value of 2 alone could be a number or a position.
    EXPECT_EQ(result.success, c.success);
    EXPECT_EQ(result.value, c.value);
  }
}

}  // namespace
}  // namespace torv
