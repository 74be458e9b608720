// The running totals of a bulletin, the day count of its period and the
// summary block that closes it.
#include "textwriter/report_totals.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "common/database/calendar.h"
#include "tests/unit/textwriter/report_harness.h"
#include "textwriter/report_encoding.h"
#include "textwriter/text_format.h"

namespace torv::testing {
namespace {

// Checks the arithmetic and the exact text of a bulletin's closing block. The day count and the
// per-day average are tested as plain functions and the counters through CountRow; the two block
// writers are then rendered into a string by ReportHarness. Their expected texts are written once,
// in ASCII, and the colour tests derive theirs by putting codes in at known columns, so a change
// of wording reaches both.
constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// Both the first and the last day count, so the result is the distance plus one: 10 March lies 280
// days before 15 December 1992 and gives 281.
TEST(PeriodDayCountTest, CountsBothEnds) {
  const DayNumber today = DateToDayNumber(15, 12, 1992);
  EXPECT_EQ(PeriodDayCount(today, today), 1);
  EXPECT_EQ(PeriodDayCount(DateToDayNumber(10, 3, 1992), today), 281);
  EXPECT_EQ(PeriodDayCount(DateToDayNumber(1, 12, 1992), today), 15);
  // A start in the future counts the distance all the same.
  EXPECT_EQ(PeriodDayCount(today + 2, today), 3);
}

TEST(PeriodDayCountTest, KeepsSixteenBits) {
  const DayNumber today = DateToDayNumber(15, 12, 1992);
  // 1 January 1600 lies 143,524 days back: 143,524 mod 65,536 is 12,452.
  EXPECT_EQ(today, 143524);
  EXPECT_EQ(PeriodDayCount(0, today), 12453);
  // A distance of 65,535 makes 65,536 days, which sixteen bits hold as 0; one day further back
  // makes 65,537, held as 1. The 0 is the case that PerDay has to take care of.
  EXPECT_EQ(PeriodDayCount(today - 65535, today), 0);
  EXPECT_EQ(PeriodDayCount(today - 65536, today), 1);
}

// A per-day value as the reports print it.
std::string PerDayText(std::int32_t sum, std::int32_t day_count) {
  return RealToText(PerDay(sum, day_count), 0, 2);
}

TEST(PerDayTest, RoundsHalvesAwayFromZero) {
  // 3 / 8 is 0.375, which binary holds exactly, so this is a true half and not a value already a
  // little off; the negative one must go to -0.38 and not up to -0.37.
  EXPECT_EQ(PerDayText(3, 8), "0.38");
  EXPECT_EQ(PerDayText(-3, 8), "-0.38");
  EXPECT_EQ(PerDayText(843, 281), "3.00");
  EXPECT_EQ(PerDayText(12, 281), "0.04");
  EXPECT_EQ(PerDayText(0, 5), "0.00");
  EXPECT_EQ(PerDayText(kMax32, 1), "2147483647.00");
  EXPECT_EQ(PerDayText(kMin32, 1), "-2147483648.00");
}

// A count of 0 days only comes from the 16-bit wrap; it stands for 65,536.
TEST(PerDayTest, DayCountZeroDividesBy65536) {
  EXPECT_EQ(PerDay(65536, 0), 1.0);
  EXPECT_EQ(PerDayText(98304, 0), "1.50");
  EXPECT_EQ(PerDayText(0, 0), "0.00");
  EXPECT_EQ(PerDayText(kMin32, 0), "-32768.00");
}

TEST(ReportTotalsTest, CountsRowsByClassAndWraps) {
  ReportTotals totals;
  // The arguments are the passthru flag, the messages and the dupes. Each row goes into the totals
  // and into one of the two classes: 10 + 7 = 17 messages outside passthru, 5 inside, 22 together.
  // The last row has no dupes but still counts as an area.
  totals.CountRow(false, 10, 1);
  totals.CountRow(true, 5, 2);
  totals.CountRow(false, 7, 0);
  EXPECT_EQ(totals.areas_with_mail, 3);
  EXPECT_EQ(totals.passthru_areas_with_mail, 1);
  EXPECT_EQ(totals.non_passthru_areas_with_mail, 2);
  EXPECT_EQ(totals.messages_total, 22);
  EXPECT_EQ(totals.passthru_messages, 5);
  EXPECT_EQ(totals.non_passthru_messages, 17);
  EXPECT_EQ(totals.dupes_total, 3);
  EXPECT_EQ(totals.passthru_dupes, 2);
  EXPECT_EQ(totals.non_passthru_dupes, 1);

  // The counters set here start at an edge, so one more row carries them over: messages go from
  // the highest 32-bit value to the lowest, dupes go the other way through a row of -1, and the
  // area counts, held in 16 bits, go from 32,767 to -32,768.
  ReportTotals full;
  full.messages_total = kMax32;
  full.non_passthru_messages = kMax32;
  full.dupes_total = kMin32;
  full.non_passthru_dupes = kMin32;
  full.areas_with_mail = 32767;
  full.non_passthru_areas_with_mail = 32767;
  full.CountRow(false, 1, -1);
  EXPECT_EQ(full.messages_total, kMin32);
  EXPECT_EQ(full.non_passthru_messages, kMin32);
  EXPECT_EQ(full.dupes_total, kMax32);
  EXPECT_EQ(full.areas_with_mail, -32768);
  EXPECT_EQ(full.non_passthru_areas_with_mail, -32768);
}

// Every field differs, so a line showing the wrong counter shows.
ReportTotals SampleTotals() {
  // The two classes add up to the totals, as 3 + 4 = 7. Over the 8 days of the Since block the
  // sums divide without a remainder beyond two decimals, such as 30 / 8 = 3.75, so these expected
  // texts do not hang on rounding.
  ReportTotals t;
  t.areas_with_mail = 7;
  t.passthru_areas_with_mail = 3;
  t.non_passthru_areas_with_mail = 4;
  t.messages_total = 1000;
  t.passthru_messages = 600;
  t.non_passthru_messages = 400;
  t.dupes_total = 80;
  t.passthru_dupes = 30;
  t.non_passthru_dupes = 50;
  return t;
}

// The For block closes a single day and has no averages; the Since block runs from a start date
// and adds the per-day lines.
enum class Block { kFor, kSince };

struct TotalsCase {
  const char* name;
  Block block;
  // Chooses the short form, which leaves the passthru lines out and shows the non-passthru
  // counters under the total labels: 4, 400 and 50 of the sample instead of 7, 1000 and 80.
  bool no_passthru;
  const char* expected;
};

// Names the case in test names and messages (not its bytes).
void PrintTo(const TotalsCase& c, std::ostream* os) { *os << c.name; }

class TotalsBlockTest : public ::testing::TestWithParam<TotalsCase> {
 protected:
  void SetUp() override {
    // The Yesterday block began on Monday, the Monthly one on 8 December.
    h_.SetStartDate(kPeriodYesterday, DateToDayNumber(14, 12, 1992));
    h_.SetStartDate(kPeriodMonthly, DateToDayNumber(8, 12, 1992));
  }
  std::string Write(const TotalsCase& c, OutputFlavour flavour) {
    return h_.Render(flavour, [&](ReportFile& file) {
      if (c.block == Block::kFor) {
        WriteTotalsFor(file, SampleTotals(),
                       h_.header.StartDate(kPeriodYesterday), c.no_passthru);
      } else {
        // 8 to 15 December is 8 days with both ends; the count is handed over beside the date and
        // has to agree with it.
        WriteTotalsSince(file, SampleTotals(),
                         h_.header.StartDate(kPeriodMonthly), 8, c.no_passthru);
      }
    });
  }
  ReportHarness h_;
};

TEST_P(TotalsBlockTest, AsciiLinesAreTheNumberFieldAndTheLabel) {
  const std::string text = Write(GetParam(), kFlavourAscii);
  EXPECT_EQ(text, GetParam().expected) << text;
}

// The colour flavours write the same text with a colour change before the
// heading (and its date in the For block), each number and each label.
TEST_P(TotalsBlockTest, ColourFlavoursAddCodesAtTheSamePlaces) {
  const TotalsCase& c = GetParam();
  const bool dated = c.block == Block::kFor;
  for (OutputFlavour flavour : {kFlavourAnsi, kFlavourAvatar}) {
    const std::string red = ColourCode(flavour, 12);
    const std::string white = ColourCode(flavour, 15);
    const std::string yellow = ColourCode(flavour, 14);
    const std::string cyan = ColourCode(flavour, 3);
    std::string expected;
    // The text ends in a line end, so the split gives an empty last piece; the loop leaves it out,
    // or one line end too many would be expected.
    const std::vector<std::string> lines = SplitCrLf(c.expected);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (i == 0) {
        // Column where the date begins: 14 after "for ", 16 after "since ". Only the For heading
        // changes colour there.
        const std::size_t date =
            line.find(dated ? "for " : "since ") + (dated ? 4 : 6);
        expected += red + line.substr(0, date) + (dated ? white : "") +
                    line.substr(date);
      } else if (!line.empty()) {
        // The number field is 13 columns wide, so the label's colour comes before the space that
        // parts them. This holds while the numbers fit the field, as those of the sample do.
        expected += yellow + line.substr(0, 13) + cyan + line.substr(13);
      }
      expected += "\r\n";
    }
    EXPECT_EQ(Write(c, flavour), expected) << flavour;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TotalsBlockTest,
    ::testing::Values(
        TotalsCase{"ForFull", Block::kFor, false,
                   "   Totals for Mon Dec 14, 1992\r\n"
                   "\r\n"
                   "            7 total areas with mail.\r\n"
                   "            3 passthru areas with mail.\r\n"
                   "            4 non-passthru areas with mail.\r\n"
                   "         1000 total messages processed.\r\n"
                   "          600 messages processed in passthru areas.\r\n"
                   "          400 messages processed in non-passthru areas.\r\n"
                   "           80 dupes received total.\r\n"
                   "           30 dupes received in passthru areas.\r\n"
                   "           50 dupes received in non-passthru areas.\r\n"},
        TotalsCase{"ForShort", Block::kFor, true,
                   "   Totals for Mon Dec 14, 1992\r\n"
                   "\r\n"
                   "            4 total areas with mail.\r\n"
                   "          400 total messages processed.\r\n"
                   "           50 dupes received total.\r\n"},
        TotalsCase{
            "SinceFull", Block::kSince, false,
            "   Totals since Tue Dec 08, 1992\r\n"
            "\r\n"
            "            7 total areas with mail.\r\n"
            "            3 passthru areas with mail.\r\n"
            "            4 non-passthru areas with mail.\r\n"
            "         1000 total messages processed.\r\n"
            "          600 messages processed in passthru areas.\r\n"
            "          400 messages processed in non-passthru areas.\r\n"
            "           80 dupes received total.\r\n"
            "           30 dupes received in passthru areas.\r\n"
            "           50 dupes received in non-passthru areas.\r\n"
            "       125.00 total average messages processed per day.\r\n"
            "        75.00 average messages processed per day in passthru "
            "areas.\r\n"
            "        50.00 average messages processed per day in non-passthru "
            "areas.\r\n"
            "        10.00 total average dupes processed per day.\r\n"
            "         3.75 average dupes processed per day in passthru "
            "areas.\r\n"
            "         6.25 average dupes processed per day in non-passthru "
            "areas.\r\n"},
        // The first number of the short block stands left in its field.
        TotalsCase{"SinceShort", Block::kSince, true,
                   "   Totals since Tue Dec 08, 1992\r\n"
                   "\r\n"
                   "4             total areas with mail.\r\n"
                   "          400 total messages processed.\r\n"
                   "           50 dupes received total.\r\n"
                   "        50.00 total average messages processed per day.\r\n"
                   "         6.25 total average dupes processed per day.\r\n"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(TotalsLineTest, AnsiCountLineBytes) {
  ReportHarness h;
  ReportTotals totals;
  // The other counters stay 0, and a line for a zero counter is written all the same.
  totals.areas_with_mail = 12;
  const std::string text = h.Render(kFlavourAnsi, [&](ReportFile& file) {
    WriteTotalsFor(file, totals, h.header.StartDate(kPeriodDaily), false);
  });
  const std::vector<std::string> lines = SplitCrLf(text);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "\x1b[1;31m   Totals for \x1b[1;37mTue Dec 15, 1992");
  EXPECT_EQ(lines[2],
            "\x1b[1;33m           12\x1b[0;36m total areas with mail.");
  EXPECT_EQ(lines[3],
            "\x1b[1;33m            0\x1b[0;36m passthru areas with "
            "mail.");
}

TEST(TotalsLineTest, WideNumbersPushTheLabelRight) {
  ReportHarness h;
  ReportTotals totals;
  // The day count of 1 passed below makes each average equal to its sum, which puts both limits
  // through the count lines and the average lines.
  totals.messages_total = kMin32;
  totals.dupes_total = kMax32;
  const std::string text = h.Render(kFlavourAscii, [&](ReportFile& file) {
    WriteTotalsSince(file, totals, h.header.StartDate(kPeriodTotal), 1, false);
  });
  const std::vector<std::string> lines = SplitCrLf(text);
  // A heading, a blank line, nine counts and six averages make 17 lines, and the split adds the
  // empty piece after the last line end.
  ASSERT_EQ(lines.size(), 18u);
  EXPECT_EQ(lines[5], "  -2147483648 total messages processed.");
  // The text is 14 characters long, one more than the field, so nothing is cut and the label moves
  // one column; the dupes' average below takes exactly 13.
  EXPECT_EQ(lines[11],
            "-2147483648.00 total average messages processed per day.");
  EXPECT_EQ(lines[14], "2147483647.00 total average dupes processed per day.");
  EXPECT_EQ(lines[12],
            "         0.00 average messages processed per day in passthru "
            "areas.");
}

// A Weekly block that never rolled over still starts on day 0.
TEST(TotalsLineTest, HeadingShowsAStartDateOfDayZero) {
  ReportHarness h;
  const std::string text = h.Render(kFlavourAscii, [&](ReportFile& file) {
    // 15 December 1992 gives this start a wrapped count of 12,453 days. Day 0 is a date like the
    // others here: it is printed, not taken for a missing date.
    WriteTotalsSince(file, ReportTotals(), h.header.StartDate(kPeriodWeekly),
                     PeriodDayCount(0, DateToDayNumber(15, 12, 1992)), true);
  });
  EXPECT_EQ(SplitCrLf(text)[0], "   Totals since Sat Jan 01, 1600");
}

}  // namespace
}  // namespace torv::testing
