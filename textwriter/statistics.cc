// The period roll-over and the loading of the area records.
#include "textwriter/statistics.h"

#include <memory>

#include "common/calendar.h"
#include "common/counters.h"
#include "common/program.h"

namespace torv {

namespace {

void StartPeriod(TorvRecord& record, ReportPeriod period, DayNumber today) {
  PeriodCounters fresh;
  fresh.start_date = today;
  record.SetPeriod(period, fresh);
}

// The stop path of the loader: the error line in colour 12, its log twin,
// then the stop sequence.
[[noreturn]] void LoadFailure(Console& console, ActivityLog& log,
                              const std::string& message, int start_colour) {
  console.SetColour(kColourLightRed);
  console.WriteLine(std::string(kBullet) + message);
  log.LogLine(message);
  AbortRun(console, log, start_colour, std::string(kBullet) + "TORV Down.");
}

}  // namespace

void RollOverDaily(TorvRecord& record, DayNumber today) {
  record.SetPeriod(kPeriodYesterday, record.Period(kPeriodDaily));
  StartPeriod(record, kPeriodDaily, today);
}

void RollOverMonthly(TorvRecord& record, DayNumber today) {
  StartPeriod(record, kPeriodMonthly, today);
}

void RollOverWeekly(TorvRecord& record, DayNumber today) {
  StartPeriod(record, kPeriodWeekly, today);
}

void RollOverYearly(TorvRecord& record, DayNumber today) {
  StartPeriod(record, kPeriodYearly, today);
}

void CheckRollOver(TorvRecord& record, RecordKind kind, DayNumber today) {
  CalendarDate now = DayNumberToDate(today);

  // Any difference of the day counts, in either direction, starts a new
  // day; the distance is a 16-bit day count, as it always was.
  DateTimeSpan since_daily =
      DateTimeDistance({today, 0}, {record.Period(kPeriodDaily).start_date, 0});
  if (since_daily.days != 0) RollOverDaily(record, today);

  if (DayNumberToDate(record.Period(kPeriodYearly).start_date).year !=
      now.year) {
    RollOverYearly(record, today);
  }

  CalendarDate month_start =
      DayNumberToDate(record.Period(kPeriodMonthly).start_date);
  bool new_month = month_start.month != now.month;
  // The header's month test ignores the year: a header last rolled in
  // March keeps its Monthly block in March of the next year. Kept, as the
  // database has always been kept that way.
  if (kind == RecordKind::kArea && month_start.year != now.year) {
    new_month = true;
  }
  if (new_month) RollOverMonthly(record, today);

  if (DayOfWeek(today) == 0 &&
      record.Period(kPeriodWeekly).start_date != today) {
    RollOverWeekly(record, today);
  }
}

LoadedAreas LoadAreas(Platform& platform, ActivityLog& log,
                      const std::string& database_name, int start_colour) {
  Console& console = platform.console;
  const std::string reading = "Reading Statistical Information from Disk.";
  console.WriteLine(std::string(kBullet) + reading);
  log.LogLine(reading);

  std::unique_ptr<File> file;
  if (!platform.files.Open(database_name, OpenMode::kReadWrite, &file).ok()) {
    LoadFailure(console, log, "Error Opening " + database_name, start_colour);
  }
  TorvDatFile database(std::move(file));
  std::uint64_t size = 0;
  Check(database.Size(&size));
  std::uint64_t whole_records = size / kRecordSize;
  std::string of_n =
      " of " + std::to_string(whole_records == 0 ? 0 : whole_records - 1);

  LoadedAreas loaded;
  console.StartProgress(std::string(kBullet) + "Reading Record: ");
  console.UpdateProgress("1" + of_n);
  // The end test looks at bytes, so a trailing piece shorter than a record
  // is read, found short, and stops the run.
  for (std::uint64_t r = 1; size > kRecordSize * r; ++r) {
    TorvRecord record;
    bool complete = false;
    if (!database.ReadRecord(r, &record, &complete).ok() || !complete) {
      console.EndProgress();
      LoadFailure(console, log, "Error Reading " + database_name, start_colour);
    }
    console.UpdateProgress(std::to_string(r) + of_n);
    CheckRollOver(record, RecordKind::kArea, Today(platform.clock));
    Check(database.WriteRecord(r, record));

    record.SetGroup(CorrectedGroup(record.Group()));
    std::array<GroupSums, 8>& sums =
        loaded.group_totals[GroupIndex(record.Group())];
    for (ReportPeriod period : kAllPeriods) {
      PeriodCounters counters = record.Period(period);
      sums[period].messages = WrapAdd(sums[period].messages, counters.messages);
      sums[period].dupes = WrapAdd(sums[period].dupes, counters.dupes);
    }
    loaded.areas.push_back(record);
  }
  Check(database.Close());
  console.EndProgress();
  return loaded;
}

}  // namespace torv
