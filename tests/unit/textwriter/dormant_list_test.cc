// The dormant list at its edges: a history that covers the window just
// long enough or a day too short, areas whose counting began on the
// window's first day or a day later, a last message on the window's first
// or last day or the day before it, mail today, areas that never had mail.
#include "textwriter/dormant_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/database/history.h"
#include "common/database/rollover.h"
#include "tests/support/fixtures.h"
#include "tests/support/history_days.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

constexpr int kDays = 90;
const DayNumber kToday = DateToDayNumber(15, 12, 1992);
// The window: today and the 89 days before it.
const DayNumber kFirst = kToday - kDays + 1;

// An area of TORV.DAT as the loader left it: counted since `since`, with
// `today_messages` today.
ListedArea Listed(const std::string& tag, DayNumber since,
                  std::int32_t today_messages = 0) {
  AreaSpec spec;
  spec.echotag = tag;
  spec.periods[kPeriodTotal].start_date = since;
  spec.periods[kPeriodDaily] = {kToday, {}, today_messages, 0};
  return ListedAreaOf(MakeArea(spec));
}

// A history whose board days run from `first_day` to yesterday, with one
// message of each echotag on its day.
std::string HistoryWith(
    const TempDir& dir, DayNumber first_day,
    const std::vector<std::pair<std::string, DayNumber>>& messages) {
  std::string file = dir.File("HIST.DB");
  for (DayNumber day = first_day; day < kToday; ++day) {
    HistoryWriter writer(file, 0);
    const RollOver roll_over(day + 1);
    AreaSpec header;
    header.periods[kPeriodDaily].start_date = day;
    TorvRecord record = MakeArea(header);
    const TorvRecord before = record;
    writer.Add(before, roll_over.Apply(record, RecordKind::kHeader),
               RecordKind::kHeader);
    for (const auto& [tag, when] : messages) {
      if (when != day) {
        continue;
      }
      AddAreaDay(writer, tag, day, 1);
    }
    writer.Commit(day + 1, 0);
  }
  return file;
}

HistorySummary Summary(const std::string& file) {
  HistoryNeeds needs;
  needs.active_since = DormantWindowStart(kToday, kDays);
  return ReadHistorySummary(file, 0, needs, ReportConfig{});
}

TEST(DormantListTest, HistoryMustCoverEveryFinishedDayOfTheWindow) {
  struct Case {
    DayNumber first_day;
    bool covered;
  };
  for (const Case& c :
       {Case{kFirst, true}, Case{kFirst - 30, true}, Case{kFirst + 1, false}}) {
    SCOPED_TRACE(c.first_day - kFirst);
    TempDir dir;
    EXPECT_EQ(HistoryCoversWindow(Summary(HistoryWith(dir, c.first_day, {})),
                                  kToday, kDays),
              c.covered);
  }
  EXPECT_FALSE(HistoryCoversWindow(HistorySummary{}, kToday, kDays));
}

TEST(DormantListTest, ListsTheAreasWithoutAMessageInTheWindow) {
  TempDir dir;
  const std::string file = HistoryWith(dir, kFirst - 10,
                                       {{"LAST.DAY", kToday - 1},
                                        {"FIRST.DAY", kFirst},
                                        {"DAY.BEFORE", kFirst - 1},
                                        {"lower.case", kToday - 5}});
  const std::vector<ListedArea> areas = {
      Listed("NEVER.MAIL", kFirst - 400), Listed("LAST.DAY", kFirst - 400),
      Listed("FIRST.DAY", kFirst - 400),  Listed("DAY.BEFORE", kFirst - 400),
      Listed("LOWER.CASE", kFirst - 400), Listed("MAIL.TODAY", kFirst - 400, 1),
      Listed("NEW.IN.GRACE", kFirst + 1), Listed("JUST.OLD.ENOUGH", kFirst),
      Listed("never.mail", kFirst - 400),
  };
  EXPECT_EQ(DormantAreas(areas, Summary(file), kToday, kDays),
            (std::vector<std::string>{"NEVER.MAIL", "DAY.BEFORE",
                                      "JUST.OLD.ENOUGH"}));
}

}  // namespace
}  // namespace torv::testing
