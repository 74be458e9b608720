// The area listings of the bulletins: titles, the areas they select, the
// columns of their rows, the totals they count and how the bulletins end.
#include "textwriter/area_report.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "common/database/calendar.h"
#include "common/host/status.h"
#include "tests/unit/textwriter/report_harness.h"
#include "textwriter/report_run.h"

namespace torv::testing {
namespace {

// Renders bulletins from areas, settings and start dates held in a ReportHarness and compares the
// text that comes out. Write names the output file, runs one report and reads the file back; Lines
// splits it, and Rows, ListedTags and Total pick out the parts a test looks at. The harness is
// shared by all reports of one test, so settings and areas stay in force until the test changes or
// clears them. Expected dates and day counts rest on a current date of December 15, 1992.
class AreaReportTest : public ::testing::Test {
 protected:
  AreaReportTest() {
    h_.config.bbs_name = "Example BBS";
    // Tests start with every group selected and switch off the ones they want left out.
    h_.SelectAllGroups();
  }

  std::string Write(ReportPeriod period, OutputFlavour flavour) {
    // The name belongs to one pair of period and flavour, so it is set for the same pair that is
    // reported next.
    h_.SetFileName(period, flavour, "out.txt");
    h_.Report(period, flavour);
    return h_.dir.Read("out.txt");
  }

  std::vector<std::string> Lines(ReportPeriod period,
                                 OutputFlavour flavour = kFlavourAscii) {
    // A text that ends in a line end yields a last empty element, which the line counts below
    // include.
    return SplitCrLf(Write(period, flavour));
  }

  // The rows of the bulletin, in order.
  std::vector<std::string> Rows(ReportPeriod period) {
    std::vector<std::string> rows;
    for (const std::string& line : Lines(period)) {
      // A bracket marks a row only in plain text, because ANSI colour codes contain '[' too. Lines
      // is therefore called with its default flavour.
      if (line.find('[') != std::string::npos) {
        rows.push_back(line);
      }
    }
    return rows;
  }

  // The echotags of the rows, with "|" where the passthru section begins.
  std::string ListedTags(ReportPeriod period) {
    std::string tags;
    for (const std::string& line : Lines(period)) {
      // The title of the other section, "Non-Passthru Echomail Statistics", contains the sought
      // words as well and has to be ruled out.
      if (line.find("Passthru Echomail Statistics") != std::string::npos &&
          line.find("Non-Passthru") == std::string::npos) {
        tags += "|";
      }
      const std::size_t bracket = line.find(']');
      if (line.find('[') == std::string::npos || bracket == std::string::npos) {
        continue;
      }
      // After ']' come three blanks, the group letter and more blanks. Five places on is just past
      // the letter, so the search cannot stop at it.
      const std::size_t tag = line.find_first_not_of(' ', bracket + 5);
      // A tag ends at the first blank, so the tags used with this helper must contain none.
      tags += line.substr(tag, line.find(' ', tag) - tag) + " ";
    }
    return tags;
  }

  // The number at the front of the totals line with the given label.
  std::string Total(const std::vector<std::string>& lines,
                    const std::string& label) {
    for (const std::string& line : lines) {
      // The number is right-aligned in 13 columns and the label follows. Comparing the whole rest
      // keeps " total areas with mail." apart from " passthru areas with mail.", and the length
      // check keeps substr from throwing on short lines.
      if (line.size() > 13 && line.substr(13) == label) {
        const std::size_t start = line.find_first_not_of(' ');
        return line.substr(start, line.find(' ', start) - start);
      }
    }
    // No number looks like this, so a totals line that is absent fails the comparison.
    return "(missing)";
  }

  ReportHarness h_;
};

TEST_F(AreaReportTest, DailyExampleTitleBlockAndRows) {
  h_.AddArea("SYSOP.CHAT", 'A', 1, 0, kPeriodDaily, 27, 0);
  h_.AddArea("LOCAL.TALK", 'B', 12, 0, kPeriodDaily, 5, 2);
  const std::vector<std::string> lines = Lines(kPeriodDaily);
  const std::vector<std::string> expected = {
      "",
      "               TORV Textfile Writing Utility (TORVTWU) v1.10.\3421      "
      "          ",
      "\xDA" + std::string(77, '\xC4') + "\xBF",
      "\xB3           Daily Non-Passthru Echomail Statistics for: Example BBS"
      "           \xB3",
      "\xB3                       on Tue Dec 15, 1992 at 03:07 pm"
      "                       \xB3",
      "\xC0" + std::string(77, '\xC4') + "\xD9",
      "            Area# Group Description (Echotag)      Messages     Dupes",
      "            " + std::string(57, '\xCD'),
      "            [  1]   A   SYSOP.CHAT                       27         0",
      "            [ 12]   B   LOCAL.TALK                        5         2",
      "",
  };
  // Checked first because the range below takes eleven lines without looking at the size.
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 11),
            expected);
}

// Both end days count: March 10 to December 15 is 280 days apart, so 281 in total. 843 / 281 gives
// 3.00 and 12 / 281 = 0.0427 gives 0.04. The area without messages is listed too, unlike in a
// daily report.
TEST_F(AreaReportTest, TotalExampleRangeBoxAndPerDayColumns) {
  h_.SetStartDate(kPeriodTotal, DateToDayNumber(10, 3, 1992));
  h_.AddArea("SYSOP.CHAT", 'A', 1, 0, kPeriodTotal, 843, 12);
  h_.AddArea("LOCAL.TALK", 'B', 12, 0, kPeriodTotal, 0, 0);
  const std::vector<std::string> lines = Lines(kPeriodTotal);
  const std::vector<std::string> expected = {
      "\xB3              Non-Passthru Echomail Statistics for: Example BBS"
      "              \xB3",
      "\xB3                       on Tue Dec 15, 1992 at 03:07 pm"
      "                       \xB3",
      "\xC0" + std::string(77, '\xC4') + "\xD9",
      "\xDA" + std::string(77, '\xC4') + "\xBF",
      "\xB3             from Mar 10, 1992 to Dec 15, 1992 - 281 days total"
      "              \xB3",
      "\xC0" + std::string(77, '\xC4') + "\xD9",
      "  Area# Group Description (Echotag)      Messages     Dupes  Msgs/Day "
      "Dupes/Day",
      "  " + std::string(77, '\xCD'),
      "  [  1]   A   SYSOP.CHAT                      843        12      3.00"
      "      0.04",
      "  [ 12]   B   LOCAL.TALK                        0         0      0.00"
      "      0.00",
      "",
  };
  ASSERT_GE(lines.size(), 14u);
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 14),
            expected);
}

// The colour codes of the rows stand at the places the row layouts give.
TEST_F(AreaReportTest, RowColourCodes) {
  // One report puts both kinds of area into a single listing, so their rows stand on neighbouring
  // lines.
  h_.config.one_report = true;
  h_.AddArea("SYSOP.CHAT", 'A', 1, 0, kPeriodDaily, 27, 0);
  h_.AddArea("PASS.THRU", 'C', 7, 1, kPeriodDaily, 3, 1);
  const std::vector<std::string> daily = Lines(kPeriodDaily, kFlavourAnsi);
  // Eight lines precede the first row of a daily report; the range box of the yearly one adds
  // three, hence 11 below.
  EXPECT_EQ(daily[8],
            "            \x1b[0;36m[\x1b[1;31m  1\x1b[0;36m]   A   \x1b[1;32m"
            "SYSOP.CHAT                \x1b[1;35m       27         0");
  // A passthru row shows N/A in place of its area number 7 and sets its first colour before the
  // indent, not after it.
  EXPECT_EQ(daily[9],
            "\x1b[0;36m            [\x1b[1;31mN/A\x1b[0;36m]   C   \x1b[1;32m"
            "PASS.THRU                 \x1b[1;35m        3         1");

  // A yearly report also lists areas without messages, so the daily areas would otherwise take up
  // rows.
  h_.areas.clear();
  h_.AddArea("SYSOP.CHAT", 'A', 1, 0, kPeriodYearly, 27, 0);
  h_.AddArea("PASS.THRU", 'C', 7, 1, kPeriodYearly, 3, 1);
  // The Yearly period began today: one day.
  const std::vector<std::string> yearly = Lines(kPeriodYearly, kFlavourAnsi);
  EXPECT_EQ(yearly[11],
            "  \x1b[0;36m[\x1b[1;31m  1\x1b[0;36m]   A\x1b[1;32m   "
            "SYSOP.CHAT                \x1b[1;35m       27         0     27.00"
            "      0.00");
  EXPECT_EQ(yearly[12],
            "\x1b[0;36m  [\x1b[1;31mN/A\x1b[0;36m]   C   \x1b[1;32m"
            "PASS.THRU                 \x1b[1;35m        3         1      3.00"
            "      1.00");
}

TEST_F(AreaReportTest, TitleBlockColourCodes) {
  const std::vector<std::string> lines = Lines(kPeriodWeekly, kFlavourAvatar);
  // AVATAR sets a colour with the bytes 0x16 0x01 and an attribute. A line that starts without
  // one, such as the title's left bar, keeps the colour of the line before.
  const std::string c3 = "\x16\x01\x03";
  const std::string c15 = "\x16\x01\x0f";
  EXPECT_EQ(lines[1].substr(0, 4), "\x16\x01\x0e ");
  EXPECT_EQ(lines[2], c3 + "\xDA" + std::string(77, '\xC4') + "\xBF");
  EXPECT_EQ(lines[3].substr(0, 4), "\xB3" + c15);
  EXPECT_EQ(lines[3].substr(lines[3].size() - 4), c3 + "\xB3");
  EXPECT_EQ(lines[5], "\xC0" + std::string(77, '\xC4') + "\xD9");
  EXPECT_EQ(lines[6], "\xDA" + std::string(77, '\xC4') + "\xBF");
  EXPECT_EQ(lines[7].substr(0, 4), "\xB3" + c15);
  // The range box's last corner has a colour change of its own.
  EXPECT_EQ(lines[8], "\xC0" + std::string(77, '\xC4') + c3 + "\xD9");
  EXPECT_EQ(lines[9].substr(0, 5), "\x16\x01\x0b  ");
  EXPECT_EQ(lines[10], c3 + "  " + std::string(77, '\xCD'));
  // The passthru section's range box has none.
  EXPECT_EQ(lines[12], c3 + "\xDA" + std::string(77, '\xC4') + "\xBF");
  EXPECT_EQ(lines[18], "\xC0" + std::string(77, '\xC4') + "\xD9");
}

// Each area fails at most one condition: an excluded tag, whatever its case, no messages, an
// unselected group, or a count in another period. Dupes alone do not list an area, and a Passthru
// byte of 2 fits neither section.
TEST_F(AreaReportTest, DailySelection) {
  h_.config.exclude_list.Add("ex.cluded");
  h_.config.group_flags.fill(false);
  h_.config.group_flags[1] = true;  // A
  h_.config.group_flags[2] = true;  // B
  h_.AddArea("PLAIN", 'A', 1, 0, kPeriodDaily, 1, 0);
  h_.AddArea("PASS", 'B', 2, 1, kPeriodDaily, 2, 0);
  h_.AddArea("Ex.Cluded", 'A', 3, 0, kPeriodDaily, 5, 0);
  h_.AddArea("NO.MAIL", 'A', 4, 0, kPeriodDaily, 0, 9);
  h_.AddArea("NEGATIVE", 'A', 5, 0, kPeriodDaily, -1, 0);
  h_.AddArea("OTHER.GROUP", 'C', 6, 0, kPeriodDaily, 5, 0);
  h_.AddArea("NO.GROUP", '?', 7, 0, kPeriodDaily, 5, 0);
  h_.AddArea("ODD.FLAG", 'A', 8, 2, kPeriodDaily, 5, 0);
  h_.AddArea("YESTERDAY", 'A', 9, 0, kPeriodYesterday, 5, 0);
  h_.AddArea("PASS.TWO", 'A', 10, 1, kPeriodDaily, 1, 0);
  // The passthru areas follow in a section of their own, so PASS comes after the bar.
  EXPECT_EQ(ListedTags(kPeriodDaily), "PLAIN |PASS PASS.TWO ");

  // Flag 0 stands for the group '?', as flags 1 and 2 do for A and B.
  h_.config.group_flags[0] = true;
  h_.config.one_report = true;
  // Under ONE_REPORT a Passthru byte other than 0 or 1 is a numbered row.
  EXPECT_EQ(ListedTags(kPeriodDaily), "PLAIN PASS NO.GROUP ODD.FLAG PASS.TWO ");
  const std::vector<std::string> rows = Rows(kPeriodDaily);
  EXPECT_EQ(rows[1].substr(12, 5), "[N/A]");
  EXPECT_EQ(rows[2].substr(12, 12), "[  7]   ?   ");
  EXPECT_EQ(rows[3].substr(12, 5), "[  8]");

  h_.config.one_report = false;
  h_.config.no_passthru = true;
  // The missing "|" shows that the passthru heading is gone along with its rows.
  EXPECT_EQ(ListedTags(kPeriodDaily), "PLAIN NO.GROUP ");
}

// Outside the daily reports an area needs no messages to be listed, but its group must still be
// selected.
TEST_F(AreaReportTest, PeriodReportListsAreasWithoutMessages) {
  h_.config.group_flags[3] = false;  // C
  h_.AddArea("NO.MAIL", 'A', 4, 0, kPeriodWeekly, 0, 0);
  h_.AddArea("NEGATIVE", 'A', 5, 0, kPeriodWeekly, -4, 1);
  h_.AddArea("OTHER.GROUP", 'C', 6, 0, kPeriodWeekly, 5, 0);
  h_.AddArea("PASS.IDLE", 'B', 7, 1, kPeriodWeekly, 0, 0);
  EXPECT_EQ(ListedTags(kPeriodWeekly), "NO.MAIL NEGATIVE |PASS.IDLE ");
  const std::vector<std::string> lines = Lines(kPeriodWeekly);
  // The count follows the rows, not the mail: three areas are listed and none has a positive
  // number of messages.
  EXPECT_EQ(Total(lines, " total areas with mail."), "3");
  EXPECT_EQ(Total(lines, " passthru areas with mail."), "1");
  // Negative counts enter the sum as they are: 0 - 4 + 0.
  EXPECT_EQ(Total(lines, " total messages processed."), "-4");
}

// December 8 to 15 is eight days, so the averages are 3 / 8 = 0.375 and 5 / 8 = 0.625. Both are
// exact in binary, so the rounding rule alone decides: rounding halves to even would turn the
// second into 0.62.
TEST_F(AreaReportTest, AveragesRoundHalvesUp) {
  h_.SetStartDate(kPeriodMonthly, DateToDayNumber(8, 12, 1992));
  h_.AddArea("EIGHT.DAYS", 'A', 1, 0, kPeriodMonthly, 3, 5);
  const std::vector<std::string> rows = Rows(kPeriodMonthly);
  ASSERT_EQ(rows.size(), 1u);
  // Columns 60 to 79: two blanks, 8 and 9 characters with a blank between.
  EXPECT_EQ(rows[0].substr(59), "      0.38      0.63");
}

TEST_F(AreaReportTest, WideValuesPushTheRowRight) {
  h_.AddArea("A.VERY.LONG.ECHOTAG.OF.35.LETTERS.X", 'A', 65535, 0, kPeriodTotal,
             123456789, 123456);
  // The same area again with daily counts. The total listing shows this entry as well, with zeros,
  // which is why only the first row is compared.
  h_.AddArea("A.VERY.LONG.ECHOTAG.OF.35.LETTERS.X", 'A', 65535, 0, kPeriodDaily,
             123456789, 123456);
  EXPECT_EQ(Rows(kPeriodTotal)[0],
            "  [65535]   A   A.VERY.LONG.ECHOTAG.OF.35.LETTERS.X 123456789"
            "     123456  123456789.00 123456.00");
  // The first entry has no daily messages, so the first row here is the second entry.
  EXPECT_EQ(Rows(kPeriodDaily)[0],
            "            [65535]   A   A.VERY.LONG.ECHOTAG.OF.35.LETTERS.X "
            "123456789     123456");
  // The heading stays where it is.
  EXPECT_EQ(Lines(kPeriodTotal)[9],
            "  Area# Group Description (Echotag)      Messages     Dupes  "
            "Msgs/Day Dupes/Day");
}

TEST_F(AreaReportTest, SectionTitles) {
  auto title = [&](ReportPeriod period, int line) {
    const std::string text = Lines(period)[static_cast<std::size_t>(line)];
    // The search starts at 1 to skip the box's left bar. The title then ends where the board's
    // name begins.
    const std::size_t start = text.find_first_not_of(' ', 1);
    return text.substr(start, text.find(" Example BBS") - start);
  };
  EXPECT_EQ(title(kPeriodYesterday, 3),
            "Daily Non-Passthru Echomail Statistics for:");
  EXPECT_EQ(title(kPeriodYesterday, 10),
            "Daily Passthru Echomail Statistics for:");
  EXPECT_EQ(title(kPeriodLastRun, 3),
            "Last Run Non-Passthru Echomail Statistics for:");
  EXPECT_EQ(title(kPeriodLastRun, 10),
            "Last Run Passthru Echomail Statistics for:");
  EXPECT_EQ(title(kPeriodYearly, 3), "Non-Passthru Echomail Statistics for:");
  EXPECT_EQ(title(kPeriodYearly, 13), "Passthru Echomail Statistics for:");
  h_.config.one_report = true;
  EXPECT_EQ(title(kPeriodDaily, 3), "Daily Echomail Statistics for:");
  // The combined title of the last run drops "Echomail", which the other combined titles keep.
  EXPECT_EQ(title(kPeriodLastRun, 3), "Last Run Statistics for:");
  EXPECT_EQ(title(kPeriodTotal, 3), "Echomail Statistics for:");
  // Leaving out the passthru section does not shorten the title of the one that remains.
  h_.config.one_report = false;
  h_.config.no_passthru = true;
  EXPECT_EQ(title(kPeriodDaily, 3),
            "Daily Non-Passthru Echomail Statistics for:");
}

// No area with mail: the title block, the passthru heading, the closing
// sequence with the group table and the totals at zero.
TEST_F(AreaReportTest, EmptyListing) {
  const std::vector<std::string> lines = Lines(kPeriodDaily);
  ASSERT_EQ(lines.size(), 38u);
  EXPECT_EQ(lines[8], "");
  // The title is centred in the 77 columns between the bars: 51 characters leave 26 blanks, 13 on
  // each side, and the bar makes the position 14.
  EXPECT_EQ(lines[10].find("Daily Passthru Echomail"), 14u);
  EXPECT_EQ(lines[14], "            " + std::string(57, '\xCD'));
  EXPECT_EQ(lines[15], "");
  EXPECT_EQ(lines[16], "");
  EXPECT_EQ(lines[17], "\xDA" + std::string(77, '\xC4') + "\xBF");
  EXPECT_EQ(lines[26], "   Totals for Tue Dec 15, 1992");
  EXPECT_EQ(lines[28], "            0 total areas with mail.");
  EXPECT_EQ(lines[36], "            0 dupes received in non-passthru areas.");
  EXPECT_EQ(lines[37], "");  // ASCII: nothing after the last line end
}

TEST_F(AreaReportTest, TotalsCountTheRowsByClass) {
  h_.config.one_report = true;
  h_.config.no_passthru = true;
  h_.AddArea("PLAIN", 'A', 1, 0, kPeriodLastRun, 10, 1);
  h_.AddArea("PASS", 'B', 2, 1, kPeriodLastRun, 20, 2);
  const std::vector<std::string> lines = Lines(kPeriodLastRun);
  // The short block shows only the non-passthru counters.
  EXPECT_EQ(Total(lines, " total areas with mail."), "1");
  EXPECT_EQ(Total(lines, " total messages processed."), "10");
  EXPECT_EQ(Total(lines, " dupes received total."), "1");
  // The short block has three lines, so a blank line is fifth from the end once the empty last
  // element is counted.
  EXPECT_EQ(lines[lines.size() - 5], "");

  h_.config.no_passthru = false;
  // The same areas with the passthru counters shown: the total of 2 is one area of each class.
  const std::vector<std::string> full = Lines(kPeriodLastRun);
  EXPECT_EQ(Total(full, " total areas with mail."), "2");
  EXPECT_EQ(Total(full, " passthru areas with mail."), "1");
  EXPECT_EQ(Total(full, " messages processed in passthru areas."), "20");
  EXPECT_EQ(Total(full, " dupes received in non-passthru areas."), "1");
}

// December 1 to 15 counts as 15 days, so 30 messages make 2.00 a day.
TEST_F(AreaReportTest, RangeBoxOfAMonthAndOfAWrappedDayCount) {
  h_.SetStartDate(kPeriodMonthly, DateToDayNumber(1, 12, 1992));
  h_.AddArea("THIRTY", 'A', 1, 0, kPeriodMonthly, 30, 0);
  std::vector<std::string> lines = Lines(kPeriodMonthly);
  EXPECT_NE(lines[7].find("from Dec 01, 1992 to Dec 15, 1992 - 15 days total"),
            std::string::npos);
  EXPECT_EQ(Rows(kPeriodMonthly)[0].substr(59), "      2.00      0.00");

  // 65535 days back the 16-bit count wraps to 0; the averages divide by
  // 65536 and stay finite.
  h_.SetStartDate(kPeriodMonthly, DateToDayNumber(15, 12, 1992) - 65535);
  h_.areas.clear();
  // 131072 / 65536 = 2.00 for this area; with the 65536 of the next one the total average is
  // 196608 / 65536 = 3.00.
  h_.AddArea("WRAPPED", 'A', 1, 0, kPeriodMonthly, 131072, 0);
  h_.AddArea("MORE", 'A', 2, 0, kPeriodMonthly, 65536, 0);
  lines = Lines(kPeriodMonthly);
  EXPECT_NE(lines[7].find("from Jul 12, 1813 to Dec 15, 1992 - 0 days total"),
            std::string::npos)
      << lines[7];
  EXPECT_EQ(Rows(kPeriodMonthly)[0].substr(59), "      2.00      0.00");
  EXPECT_EQ(Total(lines, " total average messages processed per day."), "3.00");
}

// ANSI clears the screen with an escape sequence, while AVATAR and ASCII use a form feed. At the
// end ANSI resets its attributes, AVATAR goes back to colour 3, and ASCII adds nothing after the
// last line end.
TEST_F(AreaReportTest, StartAndEndCodesPerFlavour) {
  h_.config.clear_screen = true;
  const std::string ansi = Write(kPeriodDaily, kFlavourAnsi);
  EXPECT_EQ(ansi.substr(0, 6), "\x1b[2J\r\n");
  EXPECT_EQ(ansi.substr(ansi.size() - 6), "\r\n\x1b[0m");
  const std::string avatar = Write(kPeriodTotal, kFlavourAvatar);
  EXPECT_EQ(avatar.substr(0, 3), "\x0c\r\n");
  EXPECT_EQ(avatar.substr(avatar.size() - 5), "\r\n\x16\x01\x03");
  const std::string ascii = Write(kPeriodLastRun, kFlavourAscii);
  EXPECT_EQ(ascii.substr(0, 3), "\x0c\r\n");
  EXPECT_EQ(ascii.substr(ascii.size() - 3), ".\r\n");
}

TEST_F(AreaReportTest, PromptClosesTheReportWhenGiven) {
  h_.config.press_enter_prompt_given = true;
  // Each caret switches the highlight and is not printed itself: "Enter" comes out in bright red
  // between stretches of bright white.
  h_.config.press_enter_prompt = "Press ^Enter^";
  const std::string ansi = Write(kPeriodMonthly, kFlavourAnsi);
  EXPECT_NE(ansi.find("non-passthru areas.\r\n\r\n\x1b[1;37mPress "
                      "\x1b[1;31mEnter\x1b[1;37m\r\n\x1b[0m"),
            std::string::npos);
  // The reset still comes last, after the prompt, so the prompt's colour does not carry over to
  // what is shown next.
  EXPECT_EQ(ansi.substr(ansi.size() - 4), "\x1b[0m");
}

}  // namespace
}  // namespace torv::testing
