// The report writer's keys of the configuration file.
#include "textwriter/report_config.h"

#include <algorithm>
#include <optional>

#include "common/text/cp437.h"
#include "common/text/text.h"
#include "common/text/words.h"

namespace torv {
namespace {

// Letters give 1 to 26 and "@" gives 0 ("?" too). Any other character (a
// digit, a national letter) falls outside the flags and is ignored.
void SetGroupFlags(std::string_view value,
                   std::array<bool, kGroupCount>* flags) {
  if (value.find('?') != std::string_view::npos) {
    (*flags)[0] = true;
  }
  for (char c : value) {
    if (c == '?') {
      continue;
    }
    const int index = GroupIndex(UpperCaseChar(c));
    if (index >= 0 && index < kGroupCount) {
      (*flags)[static_cast<std::size_t>(index)] = true;
    }
  }
}

constexpr int kMaxHtmlRows = 10'000'000;

// Room for a file name of every kind in every period (index 0 unused).
constexpr std::size_t kSlotsPerKind = kPeriodCount + 1;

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

ReportFiles::ReportFiles() : names_(ReportKinds().size() * kSlotsPerKind) {}

std::size_t ReportFiles::Index(const ReportJob& job) {
  const auto kind = static_cast<std::size_t>(job.kind - ReportKinds().data());
  return kind * kSlotsPerKind +
         (job.kind->per_period ? static_cast<std::size_t>(job.period) : 0);
}

void ReportKeys::Apply(const ConfigLine& line) {
  constexpr std::size_t kName = ReportConfig::kMaxNameLength;
  const std::string& keyword = line.keyword;
  const std::string& word2 = line.value;
  if (keyword == "BBSNAME") {
    config_->bbs_name = CapText(line.rest, kName);
  } else if (keyword == "GROUPS") {
    SetGroupFlags(word2, &config_->group_flags);
  } else if (keyword == "EXCLUDE") {
    config_->exclude_list.Add(word2);
  } else if (keyword == "ONE_REPORT") {
    config_->one_report = true;
  } else if (keyword == "NO_PASSTHRU") {
    config_->no_passthru = true;
  } else if (keyword == "PAGE_PAUSING") {
    config_->page_pausing = true;
  } else if (keyword == "CLEARSCREEN") {
    config_->clear_screen = true;
  } else if (keyword == "PRESS_ENTER_PROMPT") {
    config_->press_enter_prompt_given = true;
    config_->press_enter_prompt = CapText(line.rest, kName);
  } else if (keyword == "PRESS_ENTER_COLOR") {
    // A value that is not a number still sets the colour: to the position
    // of its first bad character.
    config_->press_enter_colour = TextToInteger(word2).value;
  } else if (keyword == "PRESS_ENTER_HILIGHT_COLOR") {
    config_->press_enter_hilight_colour = TextToInteger(word2).value;
  } else if (keyword == "HTML_ROWS") {
    if (const std::optional<int> rows = ConfigCount(word2, kMaxHtmlRows)) {
      config_->html_rows = std::max(*rows, ReportConfig::kMinHtmlRows);
    }
  } else if (keyword == "WEB_GZIP") {
    config_->web_gzip = UpperCaseText(word2) == "YES";
  } else if (keyword == "DORMANT_DAYS") {
    // At least one day: today's Daily block is always in the window.
    const std::optional<int> days = ConfigCount(word2, 36600);
    if (days && *days > 0) {
      config_->dormant_days = *days;
    }
  } else if (const std::optional<ReportJob> job = JobOfKey(keyword)) {
    config_->report_files.Set(*job, CapText(word2, kName));
  }
}

}  // namespace torv
