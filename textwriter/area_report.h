// The area listing of a bulletin: the title block and the listed areas of
// the period in one or two sections, breaking pages. The short periods
// (Daily, Yesterday, Last run) list areas with messages in the period; the
// long ones (Total, Monthly, Weekly, Yearly) list every selected area and
// add a date-range box and per-day columns.
#ifndef TORV_TEXTWRITER_AREA_REPORT_H_
#define TORV_TEXTWRITER_AREA_REPORT_H_

#include <string_view>
#include <vector>

#include "common/host/platform.h"
#include "textwriter/database.h"
#include "textwriter/period_numbers.h"
#include "textwriter/report_file.h"

namespace torv {

// What a listing shows besides the numbers of its period.
struct ListingTitles {
  std::string_view program_title;  // centred in the banner line
  std::string_view bbs_name;       // after each section's title
  bool one_report = false;         // the first section's title
};

// The title of the listing's first section, followed by the BBS name.
std::string_view FirstSectionTitle(const PeriodTexts& texts, bool one_report);

// Writes the title block and the listing of the period's rows; each row's
// area is `areas[row.area]`.
void WriteAreaListing(ReportFile& file, const PeriodNumbers& numbers,
                      const std::vector<ListedArea>& areas,
                      const ListingTitles& titles, Clock& clock);

}  // namespace torv

#endif  // TORV_TEXTWRITER_AREA_REPORT_H_
