// Tests of what the processors with a text file share: the group letters
// their group names become, and the lines of a text.
#include "common/sources/tosser_file.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace torv {
namespace {

TEST(GroupLettersTest, OneLetterIsItselfOtherNamesNeedAGroupLetterLine) {
  const GroupLetters letters(
      {{"Local", 'L'}, {"fidonet", 'F'}, {"LOCAL", 'M'}, {"1", 'N'}});
  struct Case {
    const char* group;
    char letter;
    bool mapped;
  } cases[] = {
      {"", '?', true},  // no group at all
      {"a", 'A', true},       {"Z", 'Z', true},
      {"local", 'M', true},  // without regard to case; the last line wins
      {"FidoNet", 'F', true}, {"1", 'N', true},
      {"2", '?', false},  // one character, but no letter
      {"Other", '?', false},  {"\x84", '?', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.group);
    bool mapped = false;
    EXPECT_EQ(letters.Of(c.group, &mapped), c.letter);
    EXPECT_EQ(mapped, c.mapped);
  }
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  TextLines reader(text);
  for (std::string_view line; reader.Next(&line);) {
    lines.push_back(line);
  }
  return lines;
}

TEST(TextLinesTest, EveryKindOfLineEnd) {
  EXPECT_EQ(Lines("a\r\nb\nc\rd"),
            (std::vector<std::string_view>{"a", "b", "c", "d"}));
  EXPECT_EQ(Lines("a\n\n\r\nb\n"),
            (std::vector<std::string_view>{"a", "", "", "b"}));
  EXPECT_EQ(Lines(""), std::vector<std::string_view>());
  EXPECT_EQ(Lines("\r\ra\r\nb\r"),
            (std::vector<std::string_view>{"", "", "a", "b"}));
}

}  // namespace
}  // namespace torv
