// The keyword configuration file.
#include "common/run/config.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/files/text_file.h"
#include "common/host/status.h"
#include "common/run/source_registry.h"
#include "common/sources/area_source.h"
#include "common/text/cp437.h"
#include "common/text/text.h"
#include "common/text/words.h"

namespace torv {
namespace {

// Words of a configuration line are separated by blanks only; a tab is an
// ordinary character.
constexpr std::string_view kConfigDelimiters = " ";

}  // namespace

// Either kind of slash counts as the ending separator, and just a missing one is added: "C:\TORV\"
// stays as it is, "C:\TORV" becomes "C:\TORV/".
std::string DirectoryValue(std::string_view word) {
  std::string directory(word);
  if (directory.empty() ||
      (directory.back() != '/' && directory.back() != '\\')) {
    directory.push_back('/');
  }
  return CapText(directory, ProgramConfig::kMaxNameLength);
}

// Signs, points and blanks all fail the digit test, so "-1", "+5" and "1.5" give nullopt rather
// than part of a number. Leading zeros are accepted: "007" gives 7.
std::optional<int> ConfigCount(std::string_view word, int max) {
  // Nine digits make at most 999999999, which fits a 32-bit int, so the sum below cannot overflow
  // before it is compared with max. Leading zeros count towards the nine.
  if (word.empty() || word.size() > 9) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    // "365" builds up as 3, 36, 365.
    value = value * 10 + (c - '0');
  }
  if (value > max) {
    return std::nullopt;
  }
  return value;
}

namespace {

// The keys every program knows that say where the areas, the groups and the
// log style come from.
void ApplySourceLine(const ConfigLine& line, ProgramConfig* config) {
  const std::string& keyword = line.keyword;
  const std::string& word2 = line.value;
  if (IsAreaSourceKey(keyword)) {
    // The earlier entry is removed before the new one is appended, so a repeated key also moves to
    // the end of the order: CRASHMAIL_PREFS, FIDOCONFIG, CRASHMAIL_PREFS leaves FIDOCONFIG first.
    std::erase_if(config->area_source_files,
                  [&](const auto& given) { return given.first == keyword; });
    config->area_source_files.emplace_back(keyword, CapText(word2));
  } else if (keyword == "LOG_STYLE") {
    // A number above 3 or a word that is no number leaves the style of an earlier line, or none,
    // in force. The range check makes the narrowing cast lossless.
    if (const std::optional<int> style = ConfigCount(word2, 3)) {
      config->log_style = static_cast<std::uint8_t>(*style);
    }
  } else if (keyword == "GROUP_LETTER") {
    // GROUP_LETTER <group> <letter>: a letter A to Z in either case, or "?".
    const std::string letter = UpperCaseText(line.Word(3));
    // A letter is taken only when CorrectedGroup leaves it unchanged. A group named twice adds a
    // second pair; the first is not replaced.
    if (!word2.empty() && letter.size() == 1 &&
        CorrectedGroup(letter[0]) == letter[0]) {
      config->group_letters.emplace_back(word2, letter[0]);
    }
  } else if (keyword == "GROUP_NAME") {
    // GROUP_NAME <letter> <text>: the text is the rest of the line.
    const std::string letter = UpperCaseText(word2);
    // Positions count from 1, with 0 for no such word, hence the test and the subtraction below.
    // In "GROUP_NAME a My areas" the third word starts at 14, so substr(13) yields "My areas" with
    // its inner blank.
    const int text_start = NthWordStart(3, line.text, kConfigDelimiters);
    if (letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z' &&
        text_start > 0) {
      // The A to Z test comes first because the index must lie within the array; "?" is therefore
      // refused here although GROUP_LETTER takes it.
      config->group_names[static_cast<std::size_t>(GroupIndex(letter[0]))] =
          std::string(
              line.text.substr(static_cast<std::size_t>(text_start - 1)));
    }
  }
}

// One day, 86400 seconds. A larger LOCK_WAIT is ignored, not reduced to this.
constexpr int kMaxLockWaitSeconds = 24 * 60 * 60;
constexpr int kMaxHistoryDays = 100 * 366;

}  // namespace

// text and rest are views into the caller's line, so that line must outlive this object; keyword
// and value are copies of their own.
ConfigLine::ConfigLine(std::string_view line)
    : text(line),
      keyword(UpperCaseText(NthWord(1, line, kConfigDelimiters))),
      value(NthWord(2, line, kConfigDelimiters)) {
  const int rest_start = NthWordStart(2, line, kConfigDelimiters);
  // For "LOG_FILE  my log.txt" the second word starts at 11, so rest is "my log.txt" while value
  // is just "my".
  rest = line.substr(
      rest_start == 0 ? 0 : static_cast<std::size_t>(rest_start - 1));
}

std::string ConfigLine::Word(int n) const {
  return NthWord(n, text, kConfigDelimiters);
}

// Program keys see the line after the shared settings have taken it, even when its keyword was
// recognised here. The ConfigLine lives only for this call, so Apply must copy whatever it keeps
// from text or rest.
void ApplyConfigLine(std::string_view text, ProgramConfig* config,
                     ProgramKeys* program_keys) {
  const ConfigLine line(text);
  const std::string& keyword = line.keyword;
  const std::string& word2 = line.value;
  if (keyword == "LOG_FILE") {
    config->log_file = CapText(word2);
  } else if (keyword == "GECHO_PATH") {
    config->gecho_path = DirectoryValue(word2);
  } else if (keyword == "TORV_PATH") {
    config->torv_path = DirectoryValue(word2);
  } else if (keyword == "LOCK_WAIT") {
    // Falling back to the current value keeps an earlier good line: "LOCK_WAIT 90" followed by
    // "LOCK_WAIT 1m" stays at 90.
    config->lock_wait_seconds = ConfigCount(word2, kMaxLockWaitSeconds)
                                    .value_or(config->lock_wait_seconds);
  } else if (keyword == "HISTORY_FILE") {
    config->history_file = CapText(word2, ProgramConfig::kMaxNameLength);
  } else if (keyword == "HISTORY_DAYS") {
    config->history_days =
        ConfigCount(word2, kMaxHistoryDays).value_or(config->history_days);
  } else {
    ApplySourceLine(line, config);
  }
  if (program_keys != nullptr) {
    program_keys->Apply(line);
  }
}

// Lines are applied in file order, so a later line overrides an earlier one for the single-valued
// keys. When the open fails, *config is left untouched.
Status ReadConfig(FileSystem& files, const std::string& file_name,
                  ProgramConfig* config, ProgramKeys* program_keys) {
  std::unique_ptr<File> file;
  Status opened = files.Open(file_name, OpenMode::kRead, &file);
  if (!opened.ok()) {
    return opened;
  }
  TextFileReader reader(*file);
  std::string line;
  while (reader.ReadLine(&line)) {
    ApplyConfigLine(line, config, program_keys);
  }
  Check(file->Close());
  return Status::Ok();
}

}  // namespace torv
