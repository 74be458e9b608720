// The report writer's own keys of the configuration file: the BBS name,
// which groups and areas the reports show, the page pausing of the
// bulletins, and the file of each report (one key per kind of report and
// period, from the table of report kinds).
#ifndef TORV_TEXTWRITER_REPORT_CONFIG_H_
#define TORV_TEXTWRITER_REPORT_CONFIG_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/groups.h"
#include "common/run/config.h"
#include "textwriter/report_kinds.h"

namespace torv {

inline constexpr int kDefaultDormantDays = 90;

// Echotags left out of the reports: upper-cased, cut to kMaxEntryLength,
// in ascending byte order, without duplicates.
class ExcludeList {
 public:
  static constexpr std::size_t kMaxEntryLength = 35;

  void Add(std::string_view echotag);
  // True when the echotag, upper-cased, equals an entry.
  bool IsExcluded(std::string_view echotag) const;
  const std::vector<std::string>& entries() const { return entries_; }

 private:
  std::vector<std::string> entries_;
};

// The file of every report; empty: that report is not written.
class ReportFiles {
 public:
  ReportFiles();
  const std::string& Get(const ReportJob& job) const {
    return names_[Index(job)];
  }
  void Set(const ReportJob& job, std::string name) {
    names_[Index(job)] = std::move(name);
  }
  bool operator==(const ReportFiles&) const = default;

 private:
  static std::size_t Index(const ReportJob& job);
  std::vector<std::string> names_;
};

// The member initialisers are the values of keys the file does not give.
struct ReportConfig {
  static constexpr std::size_t kMaxNameLength = ProgramConfig::kMaxNameLength;

  std::string bbs_name;
  ReportFiles report_files;
  // GROUPS, indexed by GroupIndex: 0 for the no-group mark "?", 1 to 26 for
  // the groups "A" to "Z".
  std::array<bool, kGroupCount> group_flags{};
  ExcludeList exclude_list;
  bool one_report = false;
  bool no_passthru = false;
  bool page_pausing = false;
  bool clear_screen = false;
  bool press_enter_prompt_given = false;
  std::string press_enter_prompt;
  std::uint16_t press_enter_colour = 15;
  std::uint16_t press_enter_hilight_colour = 12;
  // HTML_ROWS: the most table rows a web page holds; the further area rows
  // go on continuation pages. At least kMinHtmlRows, so that the first page
  // holds the totals and the groups and some areas.
  static constexpr int kDefaultHtmlRows = 1000;
  static constexpr int kMinHtmlRows = 50;
  int html_rows = kDefaultHtmlRows;
  // WEB_GZIP YES: a gzip copy beside each page and JSON document.
  bool web_gzip = false;
  // DORMANT_DAYS: an area without a message in so many days is dormant.
  int dormant_days = kDefaultDormantDays;

  // Whether the reports may list an area of this group letter (corrected:
  // "A" to "Z" or "?") and echotag: its group selected, its echotag not
  // excluded.
  bool Selectable(char group, std::string_view echotag) const {
    return group_flags[static_cast<std::size_t>(GroupIndex(group))] &&
           !exclude_list.IsExcluded(echotag);
  }
};

// Reads the report writer's keys into a ReportConfig.
class ReportKeys : public ProgramKeys {
 public:
  explicit ReportKeys(ReportConfig* config) : config_(config) {}
  void Apply(const ConfigLine& line) override;

 private:
  ReportConfig* config_;
};

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_CONFIG_H_
