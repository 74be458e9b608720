// The keyword configuration file shared by the programs.
//
// Each line holds a keyword and its value, separated by blanks. Keys a
// program does not know, and lines whose first word is no key, are ignored,
// so one file serves both programs.
#ifndef TORV_COMMON_RUN_CONFIG_H_
#define TORV_COMMON_RUN_CONFIG_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/database/groups.h"
#include "common/database/periods.h"
#include "common/host/platform.h"

namespace torv {

// Every program knows LOG_FILE, GECHO_PATH, TORV_PATH and LOCK_WAIT.
enum class ProgramKind {
  kTextWriter,  // and the keys of the bulletins
  kUtility,     // nothing else
  kCounter,     // and DUPE_DAYS
};

// How long a run waits for TORV.DAT held by another, when LOCK_WAIT is not
// given; and how many days dupes are remembered without DUPE_DAYS.
inline constexpr int kDefaultLockWaitSeconds = 60;
inline constexpr int kDefaultDupeDays = 7;

// Echotags left out of the bulletins: upper-cased, cut to kMaxEntryLength,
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

// The bulletin file names, one per period and flavour. Empty: that bulletin
// is not written.
class ReportFiles {
 public:
  const std::string& Get(ReportPeriod period, OutputFlavour flavour) const {
    return names_[Index(period, flavour)];
  }
  void Set(ReportPeriod period, OutputFlavour flavour, std::string name) {
    names_[Index(period, flavour)] = std::move(name);
  }
  bool operator==(const ReportFiles&) const = default;

 private:
  static std::size_t Index(ReportPeriod period, OutputFlavour flavour) {
    return static_cast<std::size_t>((period - 1) * kFlavourCount +
                                    (flavour - 1));
  }
  std::array<std::string, kPeriodCount * kFlavourCount> names_;
};

// The settings of the configuration file. The member initialisers are the
// values of keys the file does not give.
struct ProgramConfig {
  // Directories, file names, BBSNAME and the prompt text keep at most this
  // many characters.
  static constexpr std::size_t kMaxNameLength = 80;

  std::string bbs_name;
  std::string log_file;
  // Empty (the current directory) or ending in a directory separator.
  std::string gecho_path;
  std::string torv_path;
  ReportFiles report_files;
  // HTML_INDEX_FILE: the page that links the period pages; empty: none.
  std::string html_index_file;
  // Indexed by GroupIndex: 0 for the no-group mark "?", 1 to 26 for the
  // groups "A" to "Z".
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
  // Seconds to wait for TORV.DAT while another program holds it; 0: none.
  int lock_wait_seconds = kDefaultLockWaitSeconds;
  // Days a message key or a counted packet is remembered.
  int dupe_days = kDefaultDupeDays;

  // Where the areas come from when it is not GEcho: the keys that name a
  // processor's file (CRASHMAIL_PREFS, FIDOCONFIG) with the file, in the
  // order of the configuration, each key once (the last line wins).
  std::vector<std::pair<std::string, std::string>> area_source_files;
  // LOG_STYLE, 0 to 3: the layout of the log lines, over the processor's.
  std::optional<std::uint8_t> log_style;
  // GROUP_LETTER lines: a processor's group name and the letter it gets.
  std::vector<std::pair<std::string, char>> group_letters;
  // GROUP_NAME lines, indexed by GroupIndex (1 to 26).
  std::array<std::optional<std::string>, kGroupCount> group_names;
};

// Takes one line of the configuration file apart and stores its value when
// its keyword is a key the program knows.
void ApplyConfigLine(std::string_view line, ProgramKind kind,
                     ProgramConfig* config);

// Reads the configuration file into *config, which holds the defaults on
// entry. Returns the failure to open the file; a read error throws
// IoFailure.
Status ReadConfig(FileSystem& files, const std::string& file_name,
                  ProgramKind kind, ProgramConfig* config);

}  // namespace torv

#endif  // TORV_COMMON_RUN_CONFIG_H_
