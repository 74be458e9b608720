// The keyword configuration file.
#include "common/run/config.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "common/files/text_file.h"
#include "common/host/status.h"
#include "common/sources/area_source.h"
#include "common/text/cp437.h"
#include "common/text/text.h"
#include "common/text/words.h"

namespace torv {
namespace {

// Words of a configuration line are separated by blanks only; a tab is an
// ordinary character.
constexpr std::string_view kConfigDelimiters = " ";

struct ReportKey {
  std::string_view key;
  ReportPeriod period;
  OutputFlavour flavour;
};

// The report keys: the period's word, then the flavour's.
constexpr std::pair<std::string_view, ReportPeriod> kPeriodKeys[] = {
    {"TOTAL", kPeriodTotal},         {"TODAY", kPeriodDaily},
    {"MONTHLY", kPeriodMonthly},     {"WEEKLY", kPeriodWeekly},
    {"YESTERDAY", kPeriodYesterday}, {"YEARLY", kPeriodYearly},
    {"LAST_RUN", kPeriodLastRun},
};
constexpr std::pair<std::string_view, OutputFlavour> kFlavourKeys[] = {
    {"_ANSI_FILE", kFlavourAnsi},   {"_AVATAR_FILE", kFlavourAvatar},
    {"_ASCII_FILE", kFlavourAscii}, {"_UTF8_FILE", kFlavourUtf8Ansi},
    {"_HTML_FILE", kFlavourHtml},   {"_JSON_FILE", kFlavourJson},
};

// The report a key names, when it names one.
std::optional<ReportKey> ReportKeyOf(std::string_view keyword) {
  for (const auto& [period_word, period] : kPeriodKeys) {
    if (!keyword.starts_with(period_word)) {
      continue;
    }
    const std::string_view rest = keyword.substr(period_word.size());
    for (const auto& [flavour_word, flavour] : kFlavourKeys) {
      if (rest == flavour_word) {
        return ReportKey{keyword, period, flavour};
      }
    }
  }
  return std::nullopt;
}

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
                   std::array<bool, kGroupCount>* flags) {
  if (value.find('?') != std::string_view::npos) {
    (*flags)[0] = true;
  }
  for (char c : value) {
    if (c == '?') {
      continue;
    }
    // Letters give 1 to 26 and "@" gives 0. Any other character (a digit, a
    // national letter) falls outside the flags and is ignored.
    const int index = GroupIndex(UpperCaseChar(c));
    if (index >= 0 && index < kGroupCount) {
      (*flags)[index] = true;
    }
  }
}

// A whole number of at most `max` written in decimal digits only; nullopt
// for anything else, which leaves the setting as it was.
std::optional<int> Count(std::string_view word, int max) {
  if (word.empty() || word.size() > 9) {
    return std::nullopt;
  }
  int value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    value = value * 10 + (c - '0');
  }
  if (value > max) {
    return std::nullopt;
  }
  return value;
}

// The keys every program knows that say where the areas, the groups and the
// log style come from.
void ApplySourceLine(std::string_view line, const std::string& keyword,
                     const std::string& word2, ProgramConfig* config) {
  if (IsAreaSourceKey(keyword)) {
    std::erase_if(config->area_source_files,
                  [&](const auto& given) { return given.first == keyword; });
    config->area_source_files.emplace_back(keyword, CapText(word2));
  } else if (keyword == "LOG_STYLE") {
    if (const std::optional<int> style = Count(word2, 3)) {
      config->log_style = static_cast<std::uint8_t>(*style);
    }
  } else if (keyword == "GROUP_LETTER") {
    // GROUP_LETTER <group> <letter>: a letter A to Z in either case, or "?".
    const std::string letter =
        UpperCaseText(NthWord(3, line, kConfigDelimiters));
    if (!word2.empty() && letter.size() == 1 &&
        CorrectedGroup(letter[0]) == letter[0]) {
      config->group_letters.emplace_back(word2, letter[0]);
    }
  } else if (keyword == "GROUP_NAME") {
    // GROUP_NAME <letter> <text>: the text is the rest of the line.
    const std::string letter = UpperCaseText(word2);
    const int text_start = NthWordStart(3, line, kConfigDelimiters);
    if (letter.size() == 1 && letter[0] >= 'A' && letter[0] <= 'Z' &&
        text_start > 0) {
      config->group_names[static_cast<std::size_t>(GroupIndex(letter[0]))] =
          std::string(line.substr(static_cast<std::size_t>(text_start - 1)));
    }
  }
}

constexpr int kMaxLockWaitSeconds = 24 * 60 * 60;
constexpr int kMaxDupeDays = 3650;

}  // namespace

void ExcludeList::Add(std::string_view echotag) {
  std::string name = CapText(UpperCaseText(echotag), kMaxEntryLength);
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name);
  if (it != entries_.end() && *it == name) {
    return;
  }
  entries_.insert(it, std::move(name));
}

bool ExcludeList::IsExcluded(std::string_view echotag) const {
  if (entries_.empty()) {
    return false;
  }
  // An entry is at most kMaxEntryLength long, so a longer tag matches none.
  if (echotag.size() > kMaxEntryLength) {
    return false;
  }
  char upper[kMaxEntryLength];
  for (std::size_t i = 0; i < echotag.size(); ++i) {
    upper[i] = UpperCaseChar(echotag[i]);
  }
  return std::binary_search(entries_.begin(), entries_.end(),
                            std::string_view(upper, echotag.size()));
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
  } else if (keyword == "LOCK_WAIT") {
    config->lock_wait_seconds =
        Count(word2, kMaxLockWaitSeconds).value_or(config->lock_wait_seconds);
  } else if (keyword == "DUPE_DAYS" && kind == ProgramKind::kCounter) {
    config->dupe_days = Count(word2, kMaxDupeDays).value_or(config->dupe_days);
  } else {
    ApplySourceLine(line, keyword, word2, config);
  }
  if (kind != ProgramKind::kTextWriter) {
    return;
  }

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
  } else if (keyword == "HTML_INDEX_FILE") {
    config->html_index_file = CapText(word2, kName);
  } else if (const std::optional<ReportKey> report = ReportKeyOf(keyword)) {
    config->report_files.Set(report->period, report->flavour,
                             CapText(word2, kName));
  }
}

Status ReadConfig(FileSystem& files, const std::string& file_name,
                  ProgramKind kind, ProgramConfig* config) {
  std::unique_ptr<File> file;
  Status opened = files.Open(file_name, OpenMode::kRead, &file);
  if (!opened.ok()) {
    return opened;
  }
  TextFileReader reader(*file);
  std::string line;
  while (reader.ReadLine(&line)) {
    ApplyConfigLine(line, kind, config);
  }
  Check(file->Close());
  return Status::Ok();
}

}  // namespace torv
