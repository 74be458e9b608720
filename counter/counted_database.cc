// The changes a counting run makes to TORV.DAT.
#include "counter/counted_database.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "common/database/rollover.h"
#include "common/run/database_session.h"
#include "common/text/counters.h"

namespace torv {
namespace {

// The blocks a count goes to; Yesterday only ever receives a whole Daily
// block from the roll-over.
constexpr ReportPeriod kCountedPeriods[] = {kPeriodTotal,   kPeriodDaily,
                                            kPeriodMonthly, kPeriodWeekly,
                                            kPeriodYearly,  kPeriodLastRun};

std::int32_t AsCounter(std::uint32_t count) {
  return static_cast<std::int32_t>(count);  // modulo 2^32, as they wrap
}

// Period hands out a local copy, so the changed counters must go back through SetPeriod. The start
// date in the copy goes back unchanged.
void AddCounts(TorvRecord& record, std::uint32_t messages,
               std::uint32_t dupes) {
  for (ReportPeriod period : kCountedPeriods) {
    PeriodCounters counters = record.Period(period);
    counters.messages = WrapAdd(counters.messages, AsCounter(messages));
    counters.dupes = WrapAdd(counters.dupes, AsCounter(dupes));
    record.SetPeriod(period, counters);
  }
}

void StartLastRun(TorvRecord& record, DayNumber today) {
  PeriodCounters fresh;
  fresh.start_date = today;
  record.SetPeriod(kPeriodLastRun, fresh);
}

}  // namespace

CountedDatabase::CountedDatabase(std::string bytes)
    : bytes_(std::move(bytes)) {}

CountedDatabase CountedDatabase::Fresh(DayNumber today) {
  // A fresh database is one header record at offset 0, so Count treats it just like the header of
  // an existing file.
  return CountedDatabase(std::string(FreshHeader(today).bytes()));
}

// The order per record matters: the roll-over first, so that this run's counts land in the periods
// of today, then the new LastRun block, then the counts, which StartLastRun would otherwise wipe.
std::vector<int> CountedDatabase::Count(const RunTally& tally,
                                        const DatabaseSession& session) {
  const DayNumber today = session.today();
  std::vector<bool> matched(tally.areas().size(), false);
  for (std::size_t at = 0; at + kRecordSize <= bytes_.size();
       at += kRecordSize) {
    TorvRecord record(std::string_view(bytes_).substr(at, kRecordSize));
    const bool header = at == 0;
    session.RollOver(record, header ? RecordKind::kHeader : RecordKind::kArea);
    StartLastRun(record, today);
    if (header) {
      AddCounts(record, tally.messages(), tally.dupes());
    } else {
      // Taken from every area record, matched or not, because AddArea numbers onward from it.
      // Count must therefore run before AddArea.
      highest_area_number_ =
          std::max(highest_area_number_, record.AreaNumber());
      const int area = tally.Find(record.EchoTagView());
      // When two records carry the same echotag, only the first gets the counts. The second is
      // still rolled over, but adding there too would count the area twice.
      if (area >= 0 && !matched[static_cast<std::size_t>(area)]) {
        matched[static_cast<std::size_t>(area)] = true;
        const TalliedArea& counts =
            tally.areas()[static_cast<std::size_t>(area)];
        AddCounts(record, counts.messages, counts.dupes);
      }
    }
    // Written back even without a match, since the roll-over and LastRun touch every record. The
    // length stays the same, so later offsets hold.
    bytes_.replace(at, kRecordSize, record.bytes());
  }
  std::vector<int> unmatched;
  for (std::size_t i = 0; i < matched.size(); ++i) {
    if (!matched[i]) {
      unmatched.push_back(static_cast<int>(i));
    }
  }
  return unmatched;
}

std::uint16_t CountedDatabase::AddArea(const NewAreaFields& fields,
                                       const TalliedArea& area,
                                       DayNumber today) {
  // Past 65,535 there is no higher number: later areas share the highest.
  if (highest_area_number_ < 0xFFFF) {
    // With 41 as the highest number the new area gets 42, and the next call gives 43.
    ++highest_area_number_;
  }
  TorvRecord record;
  record.SetEchoTag(fields.echo_tag);
  record.SetGroup(fields.group);
  record.SetAreaNumber(highest_area_number_);
  record.SetPassthru(fields.passthru);
  PeriodCounters fresh;
  fresh.start_date = today;
  // Yesterday gets its start date here too, though AddCounts skips it. Five messages thus show in
  // six blocks. The counts must follow this loop, which overwrites whole blocks.
  for (ReportPeriod period : kAllPeriods) {
    record.SetPeriod(period, fresh);
  }
  record.SetFirstDate(today);
  record.SetRunDate(today);
  AddCounts(record, area.messages, area.dupes);
  bytes_.append(record.bytes());
  return highest_area_number_;
}

}  // namespace torv
