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

// The areas of one period.
struct AreaListing {
  ReportPeriod period;
  DayNumber start_date;  // the header's StartDate of the period
  DayNumber today;
  std::uint16_t day_count;               // PeriodDayCount
  const std::vector<ListedArea>& areas;  // marked selectable
};

// Writes the title block, centred under `program_title`, and the listing;
// gives what the rows counted.
ReportTotals WriteAreaListing(ReportFile& file, const AreaListing& listing,
                              const ListingSettings& settings,
                              std::string_view program_title, Clock& clock);

}  // namespace torv

#endif  // TORV_TEXTWRITER_AREA_REPORT_H_
