// The keyword configuration file shared by the programs.
//
// Each line holds a keyword and its value, separated by blanks. Keys a
// program does not know, and lines whose first word is no key, are ignored,
// so one file serves every program. The keys every program reads are read
// here; a program adds its own (ProgramKeys).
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
#include "common/host/platform.h"

namespace torv {

// How long a run waits for TORV.DAT held by another, when LOCK_WAIT is not
// given.
inline constexpr int kDefaultLockWaitSeconds = 60;
// The days of daily rows the history keeps when HISTORY_DAYS is not given.
inline constexpr int kDefaultHistoryDays = 400;

// The settings every program reads. The member initialisers are the values
// of keys the file does not give.
struct ProgramConfig {
  // Directories, file names, BBSNAME and the prompt text keep at most this
  // many characters.
  static constexpr std::size_t kMaxNameLength = 80;

  std::string log_file;
  // Empty (the current directory) or ending in a directory separator.
  std::string gecho_path;
  std::string torv_path;
  // Seconds to wait for TORV.DAT while another program holds it; 0: none.
  int lock_wait_seconds = kDefaultLockWaitSeconds;
  // HISTORY_FILE: the SQLite file the roll-over records each area's days
  // and months in; empty: no history.
  std::string history_file;
  // HISTORY_DAYS: the days of daily rows kept; 0 keeps them all.
  int history_days = kDefaultHistoryDays;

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

// One line of the configuration file taken apart. Words are separated by
// blanks only; a tab is an ordinary character.
struct ConfigLine {
  explicit ConfigLine(std::string_view text);

  // The n-th word (1-based) as written; empty when there is none.
  std::string Word(int n) const;

  std::string_view text;
  std::string keyword;  // the first word, upper-cased
  std::string value;    // the second word as written
  // From the second word to the end of the line; without a second word
  // the whole line, keyword and leading blanks included.
  std::string_view rest;
};

// The keys of one program besides those every program reads. Every line
// is offered to it; it takes those whose keyword is one of its keys.
class ProgramKeys {
 public:
  virtual ~ProgramKeys() = default;
  virtual void Apply(const ConfigLine& line) = 0;
};

// A directory value: ending in a separator so that bare file names can be
// appended (the key alone on its line names the root directory), cut to
// kMaxNameLength.
std::string DirectoryValue(std::string_view word);

// A whole number of at most `max` written in decimal digits only; nullopt
// for anything else, which leaves a setting as it was.
std::optional<int> ConfigCount(std::string_view word, int max);

// Stores the value of one line of the configuration file when its keyword
// is a key every program knows, and offers the line to the program's own
// keys (when given).
void ApplyConfigLine(std::string_view line, ProgramConfig* config,
                     ProgramKeys* program_keys = nullptr);

// Reads the configuration file into *config (and the program's own keys),
// which hold the defaults on entry. Returns the failure to open the file;
// a read error throws IoFailure.
Status ReadConfig(FileSystem& files, const std::string& file_name,
                  ProgramConfig* config, ProgramKeys* program_keys = nullptr);

}  // namespace torv

#endif  // TORV_COMMON_RUN_CONFIG_H_
