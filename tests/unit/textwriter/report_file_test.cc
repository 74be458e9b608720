// The bulletin file: its prompt and page break, its creation, the fatal
// path when it cannot be created, and failures after that.
#include "textwriter/report_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/host/status.h"
#include "tests/unit/textwriter/report_harness.h"

namespace torv::testing {
namespace {

// Each test sets the prompt, colours and clear-screen flag in the harness's config, then compares
// the whole rendered file byte for byte.
class ReportFileTest : public ::testing::Test {
 protected:
  // Puts the prompt or page break between two plain rows, so the expected text shows where its
  // line ends fall and what reaches the line after it. Render derives the paging from the config
  // on each call, so settings must be made before calling this.
  std::string Prompted(OutputFlavour flavour, bool page_break) {
    return h_.Render(flavour, [&](ReportFile& file) {
      file.WriteLine("row");
      if (page_break) {
        WritePageBreak(file);
      } else {
        WritePressEnterPrompt(file);
      }
      file.WriteLine("next");
    });
  }
  ReportHarness h_;
};

TEST_F(ReportFileTest, PromptIsAnEmptyLineThenTheColouredPrompt) {
  h_.config.press_enter_prompt = "Press ^Enter^ to continue";
  // No colours are set here, so the defaults show: 15 (0x0f) as base and 12 (0x0c) as highlight.
  EXPECT_EQ(Prompted(kFlavourAnsi, false),
            "row\r\n\r\n\x1b[1;37mPress \x1b[1;31mEnter\x1b[1;37m to "
            "continue\r\nnext\r\n");
  EXPECT_EQ(Prompted(kFlavourAvatar, false),
            "row\r\n\r\n\x16\x01\x0fPress \x16\x01\x0c"
            "Enter\x16\x01\x0f to continue\r\nnext\r\n");
  EXPECT_EQ(Prompted(kFlavourAscii, false),
            "row\r\n\r\nPress Enter to continue\r\nnext\r\n");
}

TEST_F(ReportFileTest, PromptUsesTheConfiguredColours) {
  h_.config.press_enter_prompt = "a^b";
  h_.config.press_enter_colour = 0x1E;
  h_.config.press_enter_hilight_colour = 9;
  // 0x1E is above 15: its low digit 14 gives 1;33 and its bits 4 to 6 give background 44. The
  // highlight 9 has no background part, so its sequence is only 1;34.
  EXPECT_EQ(Prompted(kFlavourAnsi, false),
            "row\r\n\r\n\x1b[1;33;44ma\x1b[1;34mb\r\nnext\r\n");
  EXPECT_EQ(Prompted(kFlavourAvatar, false),
            "row\r\n\r\n\x16\x01\x1e"
            "a\x16\x01\x09"
            "b\r\nnext\r\n");
}

TEST_F(ReportFileTest, AbsentPromptLeavesOnlyTheBaseColour) {
  // The prompt line is still written when its text is empty; in ASCII, which has no colour codes,
  // that leaves two empty lines.
  EXPECT_EQ(Prompted(kFlavourAnsi, true), "row\r\n\r\n\x1b[1;37m\r\nnext\r\n");
  EXPECT_EQ(Prompted(kFlavourAscii, true), "row\r\n\r\n\r\nnext\r\n");
}

TEST_F(ReportFileTest, PageBreakWithClearScreenPutsTheCodeBeforeTheNextLine) {
  h_.config.press_enter_prompt = "More";
  h_.config.clear_screen = true;
  // The clear-screen code has no line end of its own, so it sits directly in front of "next".
  EXPECT_EQ(Prompted(kFlavourAscii, true), "row\r\n\r\nMore\r\n\x0cnext\r\n");
  EXPECT_EQ(Prompted(kFlavourAnsi, true),
            "row\r\n\r\n\x1b[1;37mMore\r\n\x1b[2Jnext\r\n");
  // Only the page break clears the screen.
  EXPECT_EQ(Prompted(kFlavourAscii, false), "row\r\n\r\nMore\r\nnext\r\n");
}

TEST_F(ReportFileTest, PromptLineKeepsItsFirst255Characters) {
  for (int i = 0; i < 40; ++i) {
    h_.config.press_enter_prompt += "^a";
  }
  // Each "^a" expands to 8 bytes in ANSI, so 40 of them would need 320. The limit includes the
  // 7-byte base colour: 7 + 31 * 8 = 255, so the line ends after the 31st "a".
  const std::string text = Prompted(kFlavourAnsi, false);
  const std::string prefix = "row\r\n\r\n";
  ASSERT_EQ(text.substr(0, prefix.size()), prefix);
  const std::size_t end = text.find("\r\n", prefix.size());
  EXPECT_EQ(end - prefix.size(), 255u);
  EXPECT_EQ(text.substr(prefix.size(), 15),
            "\x1b[1;37m\x1b[1;31m"
            "a");
  EXPECT_EQ(text.substr(end), "\r\nnext\r\n");
}

// Until it is finished the old bulletin stays whole; a failure on the way
// leaves it and no scratch file.
TEST_F(ReportFileTest, OldBulletinStaysUntilTheNewOneIsComplete) {
  h_.dir.Write("render.txt", "yesterday's bulletin");
  h_.Render(kFlavourAscii, [&](ReportFile& file) {
    file.WriteLine("new");
    // Render commits only after this callback returns, so the old text must still be readable
    // here.
    EXPECT_EQ(h_.dir.Read("render.txt"), "yesterday's bulletin");
  });
  EXPECT_EQ(h_.dir.Read("render.txt"), "new\r\n");
  EXPECT_FALSE(h_.dir.Exists("render.###"));

  for (FsOp op : {FsOp::kWrite, FsOp::kClose, FsOp::kReplace}) {
    SCOPED_TRACE(FsOpName(op));
    // The count already includes the earlier successful render, so adding one fails the next
    // operation of this kind.
    h_.report_files.FailOn(op, h_.report_files.Count(op) + 1, kDosWriteFault);
    EXPECT_EQ(ExitStatusOf([&] {
                h_.Render(kFlavourAscii,
                          [](ReportFile& file) { file.WriteLine("newer"); });
              }),
              kDosWriteFault);
    EXPECT_EQ(h_.dir.Read("render.txt"), "new\r\n");
    EXPECT_FALSE(h_.dir.Exists("render.###"));
  }
}

TEST_F(ReportFileTest, LargeReportIsWrittenInFewLargePieces) {
  const std::string line(78, 'x');
  std::string expected;
  const std::string text = h_.Render(kFlavourAscii, [&](ReportFile& file) {
    for (int i = 0; i < 20000; ++i) {
      file.WriteLine(line);
      expected += line + "\r\n";
    }
  });
  EXPECT_EQ(text, expected);
  // 1.6 MB in large pieces, not one write per line.
  EXPECT_LT(h_.report_files.Count(FsOp::kWrite), 50);
}

}  // namespace
}  // namespace torv::testing
