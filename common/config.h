// The keyword configuration file shared by both programs, and the small text
// helpers it is built on (word splitting, upper-casing, number conversion).
//
// Each line holds a keyword and its value, separated by blanks. Keys a
// program does not know, and lines whose first word is no key, are ignored,
// so one file serves both programs.
#ifndef TORV_COMMON_CONFIG_H_
#define TORV_COMMON_CONFIG_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform.h"

namespace torv {

// Upper-cases one code page 437 byte: "a" to "z" and the accented small
// letters of the PC character set.
char UpperCaseChar(char c);
// UpperCaseChar applied to every byte.
std::string UpperCaseText(std::string_view text);

// The n-th word (1-based) of text, where words are runs of characters not in
// delimiters; empty when text has fewer than n words.
std::string NthWord(int n, std::string_view text, std::string_view delimiters);
// The 1-based position of the first character of the n-th word, 0 when
// there is none.
int NthWordStart(int n, std::string_view text, std::string_view delimiters);

struct IntegerConversion {
  bool success;
  // On success the low 16 bits of the number, else the 1-based position of
  // the first character that could not be used.
  std::uint16_t value;
};

// Converts a whole number: an optional "+" or "-", then decimal digits or
// "$" and hexadecimal digits. Blanks around the number are dropped first;
// a failure position counts in the text without them.
IntegerConversion TextToInteger(std::string_view text);

enum class ProgramKind {
  kTextWriter,  // knows every key
  kUtility,     // knows only LOG_FILE, GECHO_PATH and TORV_PATH
};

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

inline constexpr int kReportPeriodCount = 7;
inline constexpr int kOutputFlavourCount = 3;
inline constexpr int kGroupFlagCount = 27;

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
  // Bulletin file names, indexed [period - 1][flavour - 1]: periods 1 Total,
  // 2 Daily, 3 Monthly, 4 Weekly, 5 Yesterday, 6 Yearly, 7 LastRun; flavours
  // 1 ANSI, 2 Avatar, 3 ASCII. Empty: that bulletin is not written.
  std::array<std::array<std::string, kOutputFlavourCount>, kReportPeriodCount>
      report_files;
  // Index 0 for the no-group mark "?", 1 to 26 for the groups "A" to "Z".
  std::array<bool, kGroupFlagCount> group_flags{};
  ExcludeList exclude_list;
  bool one_report = false;
  bool no_passthru = false;
  bool page_pausing = false;
  bool clear_screen = false;
  bool press_enter_prompt_given = false;
  std::string press_enter_prompt;
  std::uint16_t press_enter_colour = 15;
  std::uint16_t press_enter_hilight_colour = 12;
};

// Takes one line of the configuration file apart and stores its value when
// its keyword is a key the program knows.
void ApplyConfigLine(std::string_view line, ProgramKind kind,
                     ProgramConfig* config);

// Reads the configuration file into *config, which holds the defaults on
// entry. Returns false when the file cannot be opened; a read error throws
// IoFailure.
bool ReadConfig(FileSystem& files, const std::string& file_name,
                ProgramKind kind, ProgramConfig* config);

}  // namespace torv

#endif  // TORV_COMMON_CONFIG_H_
