// What each report period is called: the word of its configuration keys,
// the word it is announced and titled with, its name in the JSON
// documents, and the titles of its sections and group table. One row per
// period, in one place.
#ifndef TORV_TEXTWRITER_PERIOD_TEXTS_H_
#define TORV_TEXTWRITER_PERIOD_TEXTS_H_

#include <string_view>

#include "common/database/periods.h"

namespace torv {

struct PeriodTexts {
  ReportPeriod period;
  // Front of its report keys: "TOTAL" in TOTAL_ANSI_FILE.
  std::string_view key;
  // In "Creating Total Ansi Report " and the pages' titles.
  std::string_view word;
  // "period" of its JSON document.
  std::string_view json_name;
  // Total, Monthly, Weekly and Yearly: every selected area listed, the
  // date-range box, the per-day columns and averages. The others are one
  // day (or one run) and list the areas with mail.
  bool long_period;
  // The sections' titles, followed by the BBS name: the first section
  // (without and with ONE_REPORT) and the passthru section.
  std::string_view first_section;
  std::string_view first_section_one_report;
  std::string_view passthru_section;
  // The group table's title, followed by the BBS name.
  std::string_view group_table;
};

// The texts of a period (1 to 7).
const PeriodTexts& TextsOf(ReportPeriod period);

// True for Total, Monthly, Weekly and Yearly.
inline bool IsLongPeriod(ReportPeriod period) {
  return TextsOf(period).long_period;
}

}  // namespace torv

#endif  // TORV_TEXTWRITER_PERIOD_TEXTS_H_
