// The control texts of the bulletin flavours and the prompt's caret
// expansion.
#include "textwriter/report_encoding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace torv {
namespace {

TEST(AnsiColourCodeTest, SixteenColoursFollowTheTable) {
  const char* const kExpected[16] = {
      "\x1b[0;30m", "\x1b[0;34m", "\x1b[0;32m", "\x1b[0;36m",
      "\x1b[0;31m", "\x1b[0;35m", "\x1b[0;33m", "\x1b[0;37m",
      "\x1b[1;30m", "\x1b[1;34m", "\x1b[1;32m", "\x1b[1;36m",
      "\x1b[1;31m", "\x1b[1;35m", "\x1b[1;33m", "\x1b[1;37m",
  };
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(AnsiColourCode(colour), kExpected[colour]) << colour;
    EXPECT_EQ(ColourCode(kFlavourAnsi, colour), kExpected[colour]) << colour;
  }
  EXPECT_EQ(AnsiColourCode(15), std::string("\x1B\x5B\x31\x3B\x33\x37\x6D"));
}

// Above 15 the attribute is shown as the Avatar flavour shows it:
// background from bits 4 to 6, blink from bit 7.
TEST(AnsiColourCodeTest, AttributeAboveFifteenAddsBackgroundAndBlink) {
  EXPECT_EQ(AnsiColourCode(0x1F), "\x1b[1;37;44m");  // white on blue
  EXPECT_EQ(AnsiColourCode(0x4E), "\x1b[1;33;41m");  // yellow on red
  EXPECT_EQ(AnsiColourCode(0x60), "\x1b[0;30;43m");  // black on brown
  EXPECT_EQ(AnsiColourCode(0x8C), "\x1b[1;31;40;5m");
  EXPECT_EQ(AnsiColourCode(0xF7), "\x1b[0;37;47;5m");
  // A colour is one byte: only the low 8 bits of a larger setting count.
  EXPECT_EQ(AnsiColourCode(256 + 15), "\x1b[1;37m");
}

TEST(AvatarColourCodeTest, PassesTheAttributeByteOn) {
  EXPECT_EQ(AvatarColourCode(14), std::string("\x16\x01\x0E"));
  EXPECT_EQ(AvatarColourCode(0), std::string("\x16\x01\x00", 3));
  EXPECT_EQ(AvatarColourCode(0x9F), std::string("\x16\x01\x9F"));
  EXPECT_EQ(ColourCode(kFlavourAvatar, 3), std::string("\x16\x01\x03"));
}

TEST(ColourCodeTest, AsciiHasNoControlText) {
  for (int colour : {0, 3, 15, 0x9F}) {
    EXPECT_EQ(ColourCode(kFlavourAscii, colour), "");
  }
}

TEST(ScreenCodesTest, ClearScreenAndResetPerFlavour) {
  EXPECT_EQ(ClearScreenCode(kFlavourAnsi), "\x1b[2J");
  EXPECT_EQ(ClearScreenCode(kFlavourAvatar), "\x0c");
  EXPECT_EQ(ClearScreenCode(kFlavourAscii), "\x0c");
  EXPECT_EQ(ResetCode(kFlavourAnsi), "\x1B\x5B\x30\x6D");
  EXPECT_EQ(ResetCode(kFlavourAvatar), "\x16\x01\x03");
  EXPECT_EQ(ResetCode(kFlavourAscii), "");
}

struct PromptCase {
  const char* text;
  OutputFlavour flavour;
  const char* expected;
};

// Names the case in test names and messages (not its bytes).
void PrintTo(const PromptCase& c, std::ostream* os) {
  *os << "flavour " << c.flavour << ": \"" << c.text << "\"";
}

class ExpandPromptTextTest : public ::testing::TestWithParam<PromptCase> {};

TEST_P(ExpandPromptTextTest, CaretsBecomeColourChanges) {
  const PromptCase& c = GetParam();
  EXPECT_EQ(ExpandPromptText(c.text, c.flavour, 15, 12), c.expected)
      << "prompt \"" << c.text << "\" flavour " << c.flavour;
}

// ESC[1;37m is the base colour 15, ESC[1;31m the highlight colour 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandPromptTextTest,
    ::testing::Values(
        PromptCase{"Press ^Enter^ to continue", kFlavourAnsi,
                   "Press \x1b[1;31mEnter\x1b[1;37m to continue"},
        PromptCase{"Press ^Enter^ to continue", kFlavourAvatar,
                   "Press \x16\x01\x0c"
                   "Enter\x16\x01\x0f to continue"},
        PromptCase{"Press ^Enter^ to continue", kFlavourAscii,
                   "Press Enter to continue"},
        PromptCase{"100^^% done", kFlavourAnsi, "100^% done"},
        PromptCase{"100^^% done", kFlavourAscii, "100^% done"},
        // After a pair the next character is taken unexamined in colour,
        // examined in ASCII.
        PromptCase{"^^^x", kFlavourAnsi, "^^x"},
        PromptCase{"^^^x", kFlavourAscii, "^x"},
        PromptCase{"^^^^", kFlavourAnsi, "^^\x1b[1;31m"},
        PromptCase{"^^^^", kFlavourAscii, "^^"},
        // The character after a switching caret is never a caret itself.
        PromptCase{"a^^^b", kFlavourAnsi, "a^^b"},
        PromptCase{"x^^y", kFlavourAvatar, "x^y"},
        PromptCase{"^a^b^c", kFlavourAnsi,
                   "\x1b[1;31m"
                   "a\x1b[1;37m"
                   "b\x1b[1;31m"
                   "c"},
        // A trailing lone caret still switches and ends the scan.
        PromptCase{"end^", kFlavourAnsi, "end\x1b[1;31m"},
        PromptCase{"^hi^", kFlavourAnsi, "\x1b[1;31mhi\x1b[1;37m"},
        PromptCase{"end^", kFlavourAscii, "end"},
        PromptCase{"", kFlavourAnsi, ""}));

TEST(ExpandPromptTextLimitTest, KeepsTheFirst255Characters) {
  std::string prompt;
  for (int i = 0; i < 40; ++i) {
    prompt += "^a";  // 80 characters
  }
  const std::string expanded = ExpandPromptText(prompt, kFlavourAnsi, 15, 12);
  ASSERT_EQ(expanded.size(), 255u);
  EXPECT_EQ(expanded.substr(0, 16),
            "\x1b[1;31m"
            "a\x1b[1;37m"
            "a");
  EXPECT_EQ(ExpandPromptText(prompt, kFlavourAscii, 15, 12),
            std::string(40, 'a'));
}

}  // namespace
}  // namespace torv
