// The per-group tables: their boxes, headings, the groups they list, the
// per-day columns, page pausing and their endings.
#include "textwriter/group_tables.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/unit/textwriter/report_harness.h"

namespace torv::testing {
namespace {

// Renders the per-group statistics tables to text and compares the result with the exact bytes
// expected. Tests put message and dupe sums into the harness's group totals, then call Daily or
// Period, which hand one period's groups to the table writer and return what it wrote. That text
// is split at CR LF and single lines are picked by index: 0 to 3 are the box, 5 and 6 the column
// heading and its rule, and group lines start at 7. A line added above the groups would therefore
// shift nearly all the expectations.
const std::string kTop = "\xDA" + std::string(77, '\xC4') + "\xBF";
const std::string kBottom = "\xC0" + std::string(77, '\xC4') + "\xD9";
const std::string kDailyHeading =
    "                Group Description          Messages     Dupes";
// 16 blanks and 45 rule characters make 61 columns, the length of the heading and of a group line
// whose numbers fit their columns.
const std::string kDailyRule = std::string(16, ' ') + std::string(45, '\xCD');
const std::string kPeriodHeading =
    "       Group Description          Messages     Dupes  Msgs/Day "
    "Dupes/Day";
// The two per-day columns add 20 characters to the daily table's 45.
const std::string kPeriodRule = std::string(7, ' ') + std::string(65, '\xCD');

class GroupTableTest : public ::testing::Test {
 protected:
  GroupTableTest() {
    h_.config.bbs_name = "Example BBS";
    h_.group_names[0] = "Unsorted";
    h_.group_names[1] = "Sysop areas";
    // This name fills the 21 columns of the description exactly, so a message count of eight or
    // more digits follows it without a blank.
    h_.group_names[3] = "Twenty-one characters";
  }

  // The sums belong to one group and one period, but the selection flag belongs to the group
  // alone: a later call for the same group replaces the flag for all its periods.
  void SetSums(int group, ReportPeriod period, std::int32_t messages,
               std::int32_t dupes, bool selected = true) {
    h_.group_totals[static_cast<std::size_t>(group)]
                   [static_cast<std::size_t>(period)] = {messages, dupes};
    h_.config.group_flags[static_cast<std::size_t>(group)] = selected;
  }

  std::string Daily(OutputFlavour flavour, ReportPeriod period) {
    return h_.Render(flavour, [&](ReportFile& file) {
      DailyGroupTable(file, h_.Groups(period), period, h_.config.bbs_name,
                      h_.clock);
    });
  }

  std::string Period(OutputFlavour flavour, ReportPeriod period,
                     std::int32_t day_count) {
    // The day count reaches the table through Groups, as the divisor of the per-day columns;
    // GroupTable itself is not given it.
    return h_.Render(flavour, [&](ReportFile& file) {
      GroupTable(file, h_.Groups(period, day_count), period, h_.config.bbs_name,
                 h_.clock);
    });
  }

  ReportHarness h_;
};

// Index 0 prints as "?", 1 as "A" and 3 as "C". Messages take 8 columns and dupes 10, so the nine
// digits of group 3 push its line from 61 to 62 characters instead of being cut.
TEST_F(GroupTableTest, DailyTableListsSelectedGroupsWithMessages) {
  SetSums(0, kPeriodYesterday, 25, 3);
  SetSums(1, kPeriodYesterday, 1234, 56);
  SetSums(2, kPeriodYesterday, 0, 5);          // dupes only: not listed
  SetSums(3, kPeriodYesterday, 123456789, 0);  // widens its line
  SetSums(4, kPeriodYesterday, 10, 1, false);  // not selected
  SetSums(5, kPeriodDaily, 10, 1);             // another period
  SetSums(6, kPeriodYesterday, -4, 0);         // negative: not listed
  const std::vector<std::string> expected = {
      kTop,
      "\xB3                   Daily Group Statistics for: Example BBS"
      "                   \xB3",
      "\xB3                       on Tue Dec 15, 1992 at 03:07 pm"
      "                       \xB3",
      kBottom,
      "",
      kDailyHeading,
      kDailyRule,
      "                  ?   Unsorted                   25         3",
      "                  A   Sysop areas              1234        56",
      "                  C   Twenty-one characters123456789         0",
      "",
      "",
      "",
  };
  EXPECT_EQ(SplitCrLf(Daily(kFlavourAscii, kPeriodYesterday)), expected);
}

// The title has 42 characters, which leaves 35 of the 77 inside the box: 17 blanks go to the left
// and the odd one to the right, 18.
TEST_F(GroupTableTest, LastRunTableHasItsOwnTitle) {
  EXPECT_EQ(SplitCrLf(Daily(kFlavourAscii, kPeriodLastRun))[1],
            "\xB3                 Last Run Group Statistics for: Example BBS"
            "                  \xB3");
}

// Over 10 days, 25 messages give 2.50 and 3 dupes give 0.30. A per-day value is two blanks and a
// number at least 8 wide, so 12345678.90 with its 11 characters keeps the two blanks and widens
// the line.
TEST_F(GroupTableTest, PeriodTableAddsPerDayColumns) {
  SetSums(0, kPeriodMonthly, 25, 3);
  SetSums(3, kPeriodMonthly, 123456789, 0);
  const std::vector<std::string> expected = {
      kTop,
      "\xB3                  Monthly Group Statistics for: Example BBS"
      "                  \xB3",
      // This date picture has no comma.
      "\xB3                        on Tue Dec 15 1992 at 03:07 pm"
      "                       \xB3",
      kBottom,
      "",
      kPeriodHeading,
      kPeriodRule,
      "         ?   Unsorted                   25         3      2.50      "
      "0.30",
      "         C   Twenty-one characters123456789         0  12345678.90"
      "      0.00",
      "",
      "",
      "",
  };
  EXPECT_EQ(SplitCrLf(Period(kFlavourAscii, kPeriodMonthly, 10)), expected);
}

TEST_F(GroupTableTest, PeriodTitles) {
  const std::pair<ReportPeriod, const char*> kTitles[] = {
      {kPeriodTotal, "Total Group Statistics for: Example BBS"},
      {kPeriodWeekly, "Weekly Group Statistics for: Example BBS"},
      {kPeriodYearly, "Yearly Group Statistics for: Example BBS"},
  };
  for (const auto& [period, title] : kTitles) {
    const std::string line = SplitCrLf(Period(kFlavourAscii, period, 1))[1];
    EXPECT_NE(line.find(title), std::string::npos) << line;
    // The borders and the 77 characters between them: the padding has to make up for the different
    // title lengths.
    EXPECT_EQ(line.size(), 79u);
  }
}

// A day count of 0 must not end in a division by zero. With 65536 as the divisor, 65536 messages
// give 1.00 and 32768 dupes give 0.50.
TEST_F(GroupTableTest, DayCountZeroDividesBy65536) {
  SetSums(1, kPeriodTotal, 65536, 32768);
  EXPECT_EQ(SplitCrLf(Period(kFlavourAscii, kPeriodTotal, 0))[7],
            "         A   Sysop areas             65536     32768      1.00"
            "      0.50");
}

// The colour codes stand at fixed places; in the daily line the blanks after
// the letter come before the colour change, in the period line after it.
TEST_F(GroupTableTest, ColourCodesOfTheLines) {
  SetSums(1, kPeriodDaily, 7, 2);
  SetSums(1, kPeriodTotal, 7, 2);
  const std::vector<std::string> daily =
      SplitCrLf(Daily(kFlavourAnsi, kPeriodDaily));
  EXPECT_EQ(daily[0], "\x1b[0;36m" + kTop);
  EXPECT_EQ(daily[1],
            "\xB3\x1b[1;37m                   Daily Group Statistics for: "
            "Example BBS                   \x1b[0;36m\xB3");
  // No code stands before the bottom line, because the title lines end by going back to the colour
  // of the box.
  EXPECT_EQ(daily[3], kBottom);
  EXPECT_EQ(daily[5], "\x1b[1;36m" + kDailyHeading);
  EXPECT_EQ(daily[6], "\x1b[0;36m" + kDailyRule);
  EXPECT_EQ(daily[7],
            "\x1b[0;36m                  A   \x1b[1;32mSysop areas          "
            "\x1b[1;35m       7         2");
  // Avatar sets a colour with 0x16 0x01 and an attribute byte. 0x03, 0x0A and 0x0D are the cyan,
  // bright green and bright magenta that the ANSI line above asks for with 0;36, 1;32 and 1;35.
  // Two days turn 7 and 2 into 3.50 and 1.00.
  const std::vector<std::string> period =
      SplitCrLf(Period(kFlavourAvatar, kPeriodTotal, 2));
  EXPECT_EQ(period[7],
            "\x16\x01\x03         A\x16\x01\x0a   Sysop areas          "
            "\x16\x01\x0d       7         2      3.50      1.00");
}

TEST_F(GroupTableTest, AsciiIsTheColourTextWithoutCodes) {
  SetSums(0, kPeriodWeekly, 3, 1);
  // Index 26 is the last group, "Z".
  SetSums(26, kPeriodWeekly, 8, 0);
  const std::regex ansi_code("\x1b\\[[0-9;]*m");
  EXPECT_EQ(
      std::regex_replace(Period(kFlavourAnsi, kPeriodWeekly, 8), ansi_code, ""),
      Period(kFlavourAscii, kPeriodWeekly, 8));
  EXPECT_EQ(
      std::regex_replace(Daily(kFlavourAnsi, kPeriodDaily), ansi_code, ""),
      Daily(kFlavourAscii, kPeriodDaily));
}

TEST_F(GroupTableTest, NoGroupSelectedLeavesBoxAndHeadingOnly) {
  SetSums(1, kPeriodDaily, 7, 2, false);
  std::vector<std::string> lines =
      SplitCrLf(Daily(kFlavourAscii, kPeriodDaily));
  // The checks below index and slice the lines, so a wrong count has to stop the test here.
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[6], kDailyRule);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end()),
            (std::vector<std::string>{"", "", ""}));

  // With page pausing the table ends with a page break and one empty line.
  h_.config.page_pausing = true;
  h_.config.press_enter_prompt = "MORE";
  lines = SplitCrLf(Daily(kFlavourAscii, kPeriodDaily));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end()),
            (std::vector<std::string>{"", "MORE", "", ""}));
}

class GroupTablePagingTest : public GroupTableTest {
 protected:
  GroupTablePagingTest() {
    h_.config.page_pausing = true;
    h_.config.press_enter_prompt = "MORE";
  }
  // Groups ?, A, B ... with messages 1, 2, 3 ...
  void FillGroups(int count) {
    // Messages start at 1 because a group with none is not listed, which would leave the page one
    // line short.
    for (int g = 0; g < count; ++g) {
      SetSums(g, kPeriodDaily, g + 1, 0);
    }
  }
  // The column heading and its rule are 61 characters long too, but their text starts after 16
  // blanks, so the test for 18 blanks turns them down.
  static bool IsGroupLine(const std::string& line) {
    return line.size() == 61 && line.substr(0, 18) == std::string(18, ' ') &&
           line[18] != ' ';
  }
};

// The 15th group line fills the page (7 heading lines + 15): the page break
// and the column heading follow, and the next line counts as the 4th.
TEST_F(GroupTablePagingTest, FifteenthLineBreaksThePage) {
  FillGroups(16);
  const std::vector<std::string> lines =
      SplitCrLf(Daily(kFlavourAscii, kPeriodDaily));
  // 7 lines of box and heading, 15 groups, 3 of the page break, 2 of repeated heading, the 16th
  // group and 4 at the end make 32.
  ASSERT_EQ(lines.size(), 32u);
  for (int i = 7; i < 22; ++i) {
    EXPECT_TRUE(IsGroupLine(lines[i])) << i;
  }
  const std::vector<std::string> after(lines.begin() + 22, lines.end());
  ASSERT_EQ(after.size(), 10u);
  EXPECT_EQ(after[0], "");
  EXPECT_EQ(after[1], "MORE");
  EXPECT_EQ(after[2], "");
  EXPECT_EQ(after[3], kDailyHeading);
  EXPECT_EQ(after[4], kDailyRule);
  EXPECT_TRUE(IsGroupLine(after[5]));
  // The 16th group has index 15, and with "?" at 0 that is the letter O.
  EXPECT_EQ(after[5].substr(18, 1), "O");
  // Something was written since the break: the table ends with another.
  EXPECT_EQ(std::vector<std::string>(after.begin() + 6, after.end()),
            (std::vector<std::string>{"", "MORE", "", ""}));
}

// The break comes as soon as the 15th line is written, without looking whether a group follows, so
// the repeated heading stands here with nothing under it. The ending is then the three empty lines
// of a table without pausing.
TEST_F(GroupTablePagingTest, NoSecondBreakRightAfterABreak) {
  FillGroups(15);
  const std::vector<std::string> lines =
      SplitCrLf(Daily(kFlavourAscii, kPeriodDaily));
  const std::vector<std::string> after(lines.begin() + 22, lines.end());
  EXPECT_EQ(after, (std::vector<std::string>{"", "MORE", "", kDailyHeading,
                                             kDailyRule, "", "", ""}));
}

TEST_F(GroupTablePagingTest, ClearScreenComesAfterThePrompt) {
  h_.config.clear_screen = true;
  FillGroups(15);
  const std::string text = Daily(kFlavourAscii, kPeriodDaily);
  // The form feed takes the place of the empty third line of the break, so the heading still
  // starts on a line of its own.
  EXPECT_NE(text.find("\r\nMORE\r\n\x0c\r\n" + kDailyHeading + "\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace torv::testing
