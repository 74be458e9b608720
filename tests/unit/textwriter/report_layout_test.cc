// Page pausing in the area bulletins: where the page breaks fall among the
// rows, between the sections and before the group table.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/unit/textwriter/report_harness.h"
#include "textwriter/report_run.h"

namespace torv::testing {
namespace {

// The shape of a bulletin up to its group table, one token per line of
// interest: "_" an empty line, "P" the prompt, "H" a column heading, "T"
// the passthru section's title, "Rn" a run of n rows, "G" the group table.
std::string Skeleton(const std::string& text) {
  std::vector<std::string> tokens;
  int rows = 0;
  auto flush_rows = [&] {
    if (rows > 0) {
      tokens.push_back("R" + std::to_string(rows));
    }
    rows = 0;
  };
  for (const std::string& line : SplitCrLf(text)) {
    if (line.find('[') != std::string::npos) {
      ++rows;
      continue;
    }
    flush_rows();
    if (line.find("Group Statistics for:") != std::string::npos) {
      tokens.push_back("G");
      break;
    }
    if (line.empty() || line == "\x0c") {
      tokens.push_back("_");
    } else if (line == "MORE") {
      tokens.push_back("P");
    } else if (line.find("Area#") != std::string::npos) {
      tokens.push_back("H");
    } else if (line.find(" Passthru Echomail Statistics for:") !=
               std::string::npos) {
      tokens.push_back("T");
    }
  }
  std::string joined;
  for (const std::string& token : tokens) {
    joined += (joined.empty() ? "" : " ") + token;
  }
  return joined;
}

struct PagingCase {
  const char* name;
  ReportPeriod period;
  int rows;           // non-passthru areas listed
  int passthru_rows;  // passthru areas listed
  bool no_passthru;
  bool page_pausing;
  const char* skeleton;
};

// Names the case in test names and messages (not its bytes).
void PrintTo(const PagingCase& c, std::ostream* os) { *os << c.name; }

class PagingTest : public ::testing::TestWithParam<PagingCase> {};

TEST_P(PagingTest, BreaksFallWhereThePageFills) {
  const PagingCase& c = GetParam();
  ReportHarness h;
  h.SelectAllGroups();
  h.config.page_pausing = c.page_pausing;
  h.config.no_passthru = c.no_passthru;
  h.config.press_enter_prompt = "MORE";
  for (int i = 0; i < c.rows; ++i) {
    h.AddArea("AREA" + std::to_string(i), 'A',
              static_cast<std::uint16_t>(i + 1), 0, c.period, 1, 0);
  }
  for (int i = 0; i < c.passthru_rows; ++i) {
    h.AddArea("PASS" + std::to_string(i), 'B', 0, 1, c.period, 1, 0);
  }
  h.SetFileName(c.period, kFlavourAscii, "out.txt");
  h.Report(c.period, kFlavourAscii);
  EXPECT_EQ(Skeleton(h.dir.Read("out.txt")), c.skeleton);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, PagingTest,
    ::testing::Values(
        // Daily: 9 heading lines, so the 13th row fills the first page.
        PagingCase{"Daily13Rows", kPeriodDaily, 13, 0, false, true,
                   "_ H R13 _ P _ H _ T H _ P _ G"},
        PagingCase{"Daily14Rows", kPeriodDaily, 14, 0, false, true,
                   "_ H R13 _ P _ H R1 _ T H _ P _ G"},
        // The passthru heading needs 7 lines: 5 rows (14 lines) leave room,
        // 6 rows (15 lines) do not.
        PagingCase{"DailyFiveRowsShareThePage", kPeriodDaily, 5, 0, false, true,
                   "_ H R5 _ T H _ P _ G"},
        PagingCase{"DailySixRowsBreakBeforeSection", kPeriodDaily, 6, 0, false,
                   true, "_ H R6 _ P _ T H _ P _ G"},
        // On a later page: 3 + 12 + 7 = 22.
        PagingCase{"DailyLaterPage11Rows", kPeriodDaily, 24, 0, false, true,
                   "_ H R13 _ P _ H R11 _ T H _ P _ G"},
        PagingCase{"DailyLaterPage12Rows", kPeriodDaily, 25, 0, false, true,
                   "_ H R13 _ P _ H R12 _ P _ T H _ P _ G"},
        // The passthru section starts at 7 lines: its 15th row fills it.
        PagingCase{"DailyPassthruRows", kPeriodYesterday, 0, 16, false, true,
                   "_ H _ T H R15 _ P _ H R1 _ P _ G"},
        // The test between the sections is made without a passthru section;
        // after its break nothing is on the page, so the closing writes an
        // empty line, not a second break.
        PagingCase{"NoPassthruBreakThenEmptyLine", kPeriodLastRun, 6, 3, true,
                   true, "_ H R6 _ P _ _ G"},
        PagingCase{"NoPassthruOpenPageEndsWithBreak", kPeriodLastRun, 5, 3,
                   true, true, "_ H R5 _ P _ G"},
        PagingCase{"DailyWithoutPausing", kPeriodDaily, 40, 2, false, false,
                   "_ H R40 _ T H R2 _ _ G"},
        // Long periods: 12 heading lines, so 10 rows on the first page.
        PagingCase{"Total10Rows", kPeriodTotal, 10, 0, false, true,
                   "_ H R10 _ P _ H _ T H _ P _ G"},
        // The first page always breaks before the passthru section.
        PagingCase{"TotalEmptyFirstPage", kPeriodTotal, 0, 0, false, true,
                   "_ H _ P _ T H _ P _ G"},
        PagingCase{"MonthlyNoPassthruEmpty", kPeriodMonthly, 0, 0, true, true,
                   "_ H _ P _ _ G"},
        // On a later page: 3 + 7 + 12 = 22.
        PagingCase{"WeeklyLaterPage6Rows", kPeriodWeekly, 16, 0, false, true,
                   "_ H R10 _ P _ H R6 _ T H _ P _ G"},
        PagingCase{"WeeklyLaterPage7Rows", kPeriodWeekly, 17, 0, false, true,
                   "_ H R10 _ P _ H R7 _ P _ T H _ P _ G"},
        // The long passthru section starts at 10 lines: 12 rows fill it.
        PagingCase{"YearlyPassthruRows", kPeriodYearly, 0, 13, false, true,
                   "_ H _ P _ T H R12 _ P _ H R1 _ P _ G"},
        PagingCase{"YearlyWithoutPausing", kPeriodYearly, 30, 0, false, false,
                   "_ H R30 _ T H _ _ G"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// With CLEARSCREEN every page break puts a form feed in front of the next
// line, and the file starts with one.
TEST(PagingClearScreenTest, FormFeedFollowsEveryBreak) {
  ReportHarness h;
  h.SelectAllGroups();
  h.config.page_pausing = true;
  h.config.clear_screen = true;
  h.config.press_enter_prompt = "MORE";
  for (int i = 0; i < 14; ++i) {
    h.AddArea("AREA" + std::to_string(i), 'A', 1, 0, kPeriodDaily, 1, 0);
  }
  h.SetFileName(kPeriodDaily, kFlavourAscii, "out.txt");
  h.Report(kPeriodDaily, kFlavourAscii);
  const std::string text = h.dir.Read("out.txt");
  EXPECT_EQ(text.substr(0, 3), "\x0c\r\n");
  std::size_t feeds = 0;
  for (std::size_t at = text.find('\x0c'); at != std::string::npos;
       at = text.find('\x0c', at + 1)) {
    ++feeds;
    if (at > 0) {
      EXPECT_EQ(text.substr(at - 6, 6), "MORE\r\n") << at;
    }
  }
  // The start, after the 13th row, before the group table, after it.
  EXPECT_EQ(feeds, 4u);
}

}  // namespace
}  // namespace torv::testing
