// The keyword configuration file and its text helpers.
#include "common/config.h"

#include <algorithm>
#include <memory>

#include "common/status.h"
#include "common/text.h"
#include "common/text_file.h"

namespace torv {
namespace {

// Words of a configuration line are separated by blanks only; a tab is an
// ordinary character.
constexpr std::string_view kConfigDelimiters = " ";

// Upper case of the bytes 0x80 to 0xA5 in the PC character set (code page
// 437); accented small letters without a capital form lose their accent.
// This host offers no country-dependent case mapping for these bytes, so
// the built-in table is always used; bytes above 0xA5 stay as they are.
constexpr unsigned char kUpperCaseTable[] = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80,  // 0x80
    0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,  // 0x88
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55,  // 0x90
    0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 0x98
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,              // 0xA0
};
constexpr unsigned char kUpperCaseTableFirst = 0x80;

struct ReportKey {
  std::string_view key;
  int period;
  int flavour;
};

constexpr ReportKey kReportKeys[] = {
    {"TOTAL_ANSI_FILE", 1, 1},      {"TOTAL_AVATAR_FILE", 1, 2},
    {"TOTAL_ASCII_FILE", 1, 3},     {"TODAY_ANSI_FILE", 2, 1},
    {"TODAY_AVATAR_FILE", 2, 2},    {"TODAY_ASCII_FILE", 2, 3},
    {"MONTHLY_ANSI_FILE", 3, 1},    {"MONTHLY_AVATAR_FILE", 3, 2},
    {"MONTHLY_ASCII_FILE", 3, 3},   {"WEEKLY_ANSI_FILE", 4, 1},
    {"WEEKLY_AVATAR_FILE", 4, 2},   {"WEEKLY_ASCII_FILE", 4, 3},
    {"YESTERDAY_ANSI_FILE", 5, 1},  {"YESTERDAY_AVATAR_FILE", 5, 2},
    {"YESTERDAY_ASCII_FILE", 5, 3}, {"YEARLY_ANSI_FILE", 6, 1},
    {"YEARLY_AVATAR_FILE", 6, 2},   {"YEARLY_ASCII_FILE", 6, 3},
    {"LAST_RUN_ANSI_FILE", 7, 1},   {"LAST_RUN_AVATAR_FILE", 7, 2},
    {"LAST_RUN_ASCII_FILE", 7, 3},
};

// A directory value ends in a separator so that bare file names can be
// appended; the key alone on its line names the root directory.
std::string DirectoryValue(std::string_view word) {
  std::string directory(word);
  if (directory.empty() ||
      (directory.back() != '/' && directory.back() != '\\')) {
    directory.push_back('/');
  }
  return CapText(directory, ProgramConfig::kMaxNameLength);
}

void SetGroupFlags(std::string_view value,
                   std::array<bool, kGroupFlagCount>* flags) {
  if (value.find('?') != std::string_view::npos) (*flags)[0] = true;
  for (char c : value) {
    if (c == '?') continue;
    // Letters give 1 to 26 and "@" gives 0. Any other character (a digit, a
    // national letter) falls outside the flags and is ignored.
    int index = static_cast<unsigned char>(UpperCaseChar(c)) - 64;
    if (index >= 0 && index < kGroupFlagCount) (*flags)[index] = true;
  }
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit, or -1.
int HexDigitValue(char c) {
  if (IsDecimalDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

char UpperCaseChar(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte >= 'a' && byte <= 'z') return static_cast<char>(byte - 'a' + 'A');
  if (byte >= kUpperCaseTableFirst) {
    const std::size_t index = byte - kUpperCaseTableFirst;
    if (index < std::size(kUpperCaseTable)) {
      return static_cast<char>(kUpperCaseTable[index]);
    }
  }
  return c;
}

std::string UpperCaseText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperCaseChar(c);
  return upper;
}

int NthWordStart(int n, std::string_view text, std::string_view delimiters) {
  std::size_t position = 0;
  for (int word = 1; word <= n; ++word) {
    position = text.find_first_not_of(delimiters, position);
    if (position == std::string_view::npos) return 0;
    if (word == n) return static_cast<int>(position) + 1;
    position = text.find_first_of(delimiters, position);
    if (position == std::string_view::npos) return 0;
  }
  return 0;
}

std::string NthWord(int n, std::string_view text, std::string_view delimiters) {
  int start = NthWordStart(n, text, delimiters);
  if (start == 0) return std::string();
  std::string_view rest = text.substr(static_cast<std::size_t>(start - 1));
  return std::string(rest.substr(0, rest.find_first_of(delimiters)));
}

IntegerConversion TextToInteger(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  text = last == std::string_view::npos ? std::string_view()
                                        : text.substr(0, last + 1);
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));

  // Digits accumulate modulo 2^16, which gives the low 16 bits of the
  // number however long it is.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  std::uint16_t number = 0;
  bool any_digit = false;
  for (; i < text.size(); ++i) {
    int digit = base == 16 ? HexDigitValue(text[i])
                           : (IsDecimalDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) break;
    number = static_cast<std::uint16_t>(number * base +
                                        static_cast<unsigned>(digit));
    any_digit = true;
  }
  if (i < text.size() || !any_digit) {
    return {false, static_cast<std::uint16_t>(i + 1)};
  }
  if (negative) number = static_cast<std::uint16_t>(0x10000u - number);
  return {true, number};
}

void ExcludeList::Add(std::string_view echotag) {
  std::string name = CapText(UpperCaseText(echotag), kMaxEntryLength);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name);
  if (it != entries_.end() && *it == name) return;
  entries_.insert(it, std::move(name));
}

bool ExcludeList::IsExcluded(std::string_view echotag) const {
  return std::binary_search(entries_.begin(), entries_.end(),
                            UpperCaseText(echotag));
}

void ApplyConfigLine(std::string_view line, ProgramKind kind,
                     ProgramConfig* config) {
  const std::string keyword =
      UpperCaseText(NthWord(1, line, kConfigDelimiters));
  const std::string word2 = NthWord(2, line, kConfigDelimiters);
  // Without a second word the rest of the line is the whole line, keyword
  // and leading blanks included.
  const int rest_start = NthWordStart(2, line, kConfigDelimiters);
  const std::string_view rest_of_line = line.substr(
      rest_start == 0 ? 0 : static_cast<std::size_t>(rest_start - 1));
  constexpr std::size_t kName = ProgramConfig::kMaxNameLength;

  if (keyword == "LOG_FILE") {
    config->log_file = CapText(word2);
  } else if (keyword == "GECHO_PATH") {
    config->gecho_path = DirectoryValue(word2);
  } else if (keyword == "TORV_PATH") {
    config->torv_path = DirectoryValue(word2);
  }
  if (kind != ProgramKind::kTextWriter) return;

  if (keyword == "BBSNAME") {
    config->bbs_name = CapText(rest_of_line, kName);
  } else if (keyword == "GROUPS") {
    SetGroupFlags(word2, &config->group_flags);
  } else if (keyword == "EXCLUDE") {
    config->exclude_list.Add(word2);
  } else if (keyword == "ONE_REPORT") {
    config->one_report = true;
  } else if (keyword == "NO_PASSTHRU") {
    config->no_passthru = true;
  } else if (keyword == "PAGE_PAUSING") {
    config->page_pausing = true;
  } else if (keyword == "CLEARSCREEN") {
    config->clear_screen = true;
  } else if (keyword == "PRESS_ENTER_PROMPT") {
    config->press_enter_prompt_given = true;
    config->press_enter_prompt = CapText(rest_of_line, kName);
  } else if (keyword == "PRESS_ENTER_COLOR") {
    // A value that is not a number still sets the colour: to the position
    // of its first bad character.
    config->press_enter_colour = TextToInteger(word2).value;
  } else if (keyword == "PRESS_ENTER_HILIGHT_COLOR") {
    config->press_enter_hilight_colour = TextToInteger(word2).value;
  } else {
    for (const ReportKey& report : kReportKeys) {
      if (keyword == report.key) {
        config->report_files[report.period - 1][report.flavour - 1] =
            CapText(word2, kName);
        break;
      }
    }
  }
}

bool ReadConfig(FileSystem& files, const std::string& file_name,
                ProgramKind kind, ProgramConfig* config) {
  std::unique_ptr<File> file;
  if (!files.Open(file_name, OpenMode::kRead, &file).ok()) return false;
  TextFileReader reader(*file);
  std::string line;
  while (reader.ReadLine(&line)) ApplyConfigLine(line, kind, config);
  Check(file->Close());
  return true;
}

}  // namespace torv
