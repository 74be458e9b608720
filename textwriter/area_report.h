// The area listing of a bulletin: the title block and the selected areas of
// the period in one or two sections, breaking pages. The short periods
// (Daily, Yesterday, Last run) list areas with messages in the period; the
// long ones (Total, Monthly, Weekly, Yearly) list every selected area and
// add a date-range box and per-day columns.
#ifndef TORV_TEXTWRITER_AREA_REPORT_H_
#define TORV_TEXTWRITER_AREA_REPORT_H_

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/calendar.h"
#include "common/config.h"
#include "common/groups.h"
#include "common/periods.h"
#include "common/platform.h"
#include "common/torv_dat.h"
#include "textwriter/database.h"
#include "textwriter/report_file.h"
#include "textwriter/report_totals.h"

namespace torv {

// True for Total, Monthly, Weekly and Yearly.
bool IsLongPeriod(ReportPeriod period);

// The settings that choose and title the listed areas.
struct ListingSettings {
  std::string_view bbs_name;
  const std::array<bool, kGroupCount>& group_flags;
  const ExcludeList& exclude_list;
  bool one_report = false;
  bool no_passthru = false;
};

ListingSettings ListingSettingsOf(const ProgramConfig& config);

// Marks each area that the group selection and the exclude list let the
// bulletins list: the same for every bulletin, so worked out once.
void MarkSelectableAreas(std::vector<ListedArea>& areas,
                         const ListingSettings& settings);

// The numbers that end the area rows of one period (messages, dupes and,
// for the long periods, the per-day values): the same text in every
// flavour, so made for the first bulletin of a period and copied into the
// other two.
class RowNumbers {
 public:
  // The longest such text: numbers that overflow their columns.
  static constexpr std::size_t kMaxLength = 63;

  // Forgets what it holds unless it was made for the same period, day
  // count and number of areas.
  void Prepare(ReportPeriod period, std::uint16_t day_count,
               std::size_t area_count);
  // The text of area i, made by `make` (which writes at most kMaxLength
  // bytes and returns the end) the first time it is asked for.
  template <typename Make>
  std::string_view Get(std::size_t i, Make&& make) {
    Entry& entry = entries_[i];
    if (!entry.made) {
      entry.length = static_cast<std::uint8_t>(make(entry.text) - entry.text);
      entry.made = true;
    }
    return std::string_view(entry.text, entry.length);
  }

 private:
  struct Entry {
    char text[kMaxLength];
    std::uint8_t length = 0;
    bool made = false;
  };
  ReportPeriod period_ = kPeriodTotal;
  std::uint16_t day_count_ = 0;
  std::vector<Entry> entries_;
};

// The areas of one period.
struct AreaListing {
  ReportPeriod period;
  DayNumber start_date;  // the header's StartDate of the period
  DayNumber today;
  std::uint16_t day_count;               // PeriodDayCount
  const std::vector<ListedArea>& areas;  // marked selectable
  // Kept across the bulletins of a run; none: every row makes its own.
  RowNumbers* numbers = nullptr;
};

// Writes the title block, centred under `program_title`, and the listing;
// gives what the rows counted.
ReportTotals WriteAreaListing(ReportFile& file, const AreaListing& listing,
                              const ListingSettings& settings,
                              std::string_view program_title, Clock& clock);

}  // namespace torv

#endif  // TORV_TEXTWRITER_AREA_REPORT_H_
