// What the bulletins are written from: the loaded database, the settings,
// and the services a report needs.
#ifndef TORV_TEXTWRITER_REPORT_CONTEXT_H_
#define TORV_TEXTWRITER_REPORT_CONTEXT_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common/activity_log.h"
#include "common/config.h"
#include "common/groups.h"
#include "common/periods.h"
#include "common/platform.h"
#include "common/torv_dat.h"

namespace torv {

// The sums of one group in one period.
struct GroupSums {
  std::int32_t messages = 0;
  std::int32_t dupes = 0;
};

// Index [group][period]: group 0 is "?", 1 to 26 are "A" to "Z"; period 1
// to 7 is the ReportPeriod (entry 0 unused).
using GroupTotals = std::array<std::array<GroupSums, 8>, kGroupCount>;

// Everything a report reads. The driver fills it before the first report.
struct ReportContext {
  Console& console;
  FileSystem& files;
  Clock& clock;
  ActivityLog& log;
  int start_colour;           // for the stop sequence
  std::string program_title;  // centred in the banner
  const ProgramConfig& config;
  const std::array<std::string, kGroupCount>& group_names;
  const HeaderRecord& header;            // rolled over this run
  const std::vector<AreaRecord>& areas;  // Group corrected
  const GroupTotals& group_totals;
};

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_CONTEXT_H_
