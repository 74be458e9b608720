// The report writer's side of TORV.DAT: the database brought up to date
// with the calendar, written back, and held in memory for the bulletins.
#ifndef TORV_TEXTWRITER_DATABASE_H_
#define TORV_TEXTWRITER_DATABASE_H_

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/groups.h"
#include "common/database/periods.h"
#include "common/database/torv_dat.h"
#include "common/host/platform.h"
#include "common/run/database_session.h"
#include "common/run/program.h"
#include "common/run/roll_over_history.h"
#include "textwriter/history_summary.h"

namespace torv {

// The sums of one group in one period.
struct GroupSums {
  std::int32_t messages = 0;
  std::int32_t dupes = 0;
};

// Index [group][period]: the group by GroupIndex, the period by its code
// (entry 0 unused).
using GroupTotals =
    std::array<std::array<GroupSums, kPeriodCount + 1>, kGroupCount>;

// An area as the bulletins show it: the fields they read, decoded once
// from its rolled-over record.
struct ListedArea {
  char echo_tag[kMaxEchoTag];
  std::uint8_t echo_tag_length = 0;
  char group = '?';  // corrected: "A" to "Z" or "?"
  std::uint8_t passthru = 0;
  std::uint16_t area_number = 0;
  // The day its counting began: the Total block's StartDate.
  DayNumber counted_since = 0;
  // Indexed by the period's code; entry 0 unused.
  std::array<std::int32_t, kPeriodCount + 1> messages{};
  std::array<std::int32_t, kPeriodCount + 1> dupes{};
  // Whether the configuration lets the bulletins list it at all (its group
  // selected, its echotag not excluded); worked out once per run.
  bool selectable = true;

  std::string_view EchoTag() const {
    return std::string_view(echo_tag, echo_tag_length);
  }
};

// The area as the bulletins show it: Group corrected, counters decoded.
ListedArea ListedAreaOf(const AreaRecord& record);

// What the bulletins are written from.
struct Statistics {
  HeaderRecord header;            // rolled over this run
  std::vector<ListedArea> areas;  // file order, rolled over
  GroupTotals group_totals{};     // over every area, after the roll-over
  // What the reports that look back read of the history, when a report of
  // the run needs it; read after this run's roll-over was committed to it.
  std::shared_ptr<const HistorySummary> history;
};

// Brings TORV.DAT up to date and loads it into *stats in one session:
// reads the header and every area record, rolls each over to today, and
// puts the rolled database in place of the old one in one step (written
// beside it as TORV.###), while holding the lock on TORV.LCK. Every record
// on disk is thus either as it was or rolled over. A missing TORV.DAT gives
// a fresh header and no areas, and nothing is written. With a history file
// (`history`), what the roll-over finished is recorded in it and committed
// once the records are read, before `loaded` is called. The stop paths
// ("Error Opening", "No Data to list", "Error Reading", TORV.DAT in use)
// end the run with their lines and `down_line` (a failed read of the area
// records with kReportWriterDown). `loaded` is called with the statistics
// once they are whole, before the rolled database goes to the disk and into
// its place, so that work on them can begin while it does (the run stops
// as before should that fail).
using LoadedStatistics = std::function<void(const Statistics&)>;
// The report writer's own down line, after a failed read of the area
// records and after a report that cannot be written: "TORV", not the
// short name.
inline constexpr std::string_view kReportWriterDown = "\xFE TORV Down.";
void UpdateDatabase(Platform& platform, const StopContext& stop,
                    std::string_view down_line,
                    const DatabaseSettings& settings,
                    const HistorySettings& history, Statistics* stats,
                    const LoadedStatistics& loaded);

}  // namespace torv

#endif  // TORV_TEXTWRITER_DATABASE_H_
