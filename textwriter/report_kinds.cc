// The table of report kinds, and the run's order read from it.
#include "textwriter/report_kinds.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "textwriter/bulletin.h"
#include "textwriter/dormant_list.h"
#include "textwriter/html_index.h"
#include "textwriter/html_report.h"
#include "textwriter/json_report.h"
#include "textwriter/period_texts.h"
#include "textwriter/trends_bulletin.h"
#include "textwriter/trends_html.h"
#include "textwriter/trends_json.h"

namespace torv {
namespace {

// The 21 code page 437 bulletins first, then period by period the UTF-8
// bulletin, the web page and the JSON document, then the index page, then
// the reports of the history.
constexpr ReportKind kKinds[] = {
    {"_ANSI_FILE", "Ansi", "", true, 1, &WriteAnsiBulletin},
    {"_AVATAR_FILE", "Avatar", "", true, 1, &WriteAvatarBulletin},
    {"_ASCII_FILE", "ASCII", "", true, 1, &WriteAsciiBulletin},
    {"_UTF8_FILE", "UTF-8 Ansi", "", true, 2, &WriteUtf8Bulletin},
    {"_HTML_FILE", "HTML", "", true, 2, &WriteHtmlReport, true,
     &HtmlReportPages},
    {"_JSON_FILE", "JSON", "", true, 2, &WriteJsonReport, true},
    {"HTML_INDEX_FILE", "Creating HTML Index ", "index", false, 3,
     &WriteHtmlIndex, true},
    // The reports that read the history, after the files of today's run.
    {"TRENDS_ANSI_FILE", "Creating Trends Ansi Report ", "", false, 4,
     &WriteTrendsAnsi},
    {"TRENDS_ASCII_FILE", "Creating Trends ASCII Report ", "", false, 4,
     &WriteTrendsAscii},
    {"TRENDS_HTML_FILE", "Creating Trends HTML Report ", "", false, 4,
     &WriteTrendsHtml, true},
    {"TRENDS_JSON_FILE", "Creating Trends JSON Report ", "trends", false, 4,
     &WriteTrendsJson, true},
    {"DORMANT_FILE", "Creating Dormant Area List ", "dormant", false, 4,
     &WriteDormantList},
};

// Goes through the table again for each stage and period and appends the rows that match, so
// reports of one period and stage keep the order of the table. The jobs point into kKinds, which
// lasts as long as the program.
std::vector<ReportJob> MakeRunOrder() {
  std::vector<ReportJob> order;
  // Read from the table (4 at present), so that a row added with a later stage still gets its
  // turn.
  const int last_stage = std::max_element(std::begin(kKinds), std::end(kKinds),
                                          [](const auto& a, const auto& b) {
                                            return a.stage < b.stage;
                                          })
                             ->stage;
  for (int stage = 1; stage <= last_stage; ++stage) {
    for (ReportPeriod period : kAllPeriods) {
      // Marks where this period's jobs begin, so that the reordering below leaves the earlier
      // periods alone.
      const std::size_t first = order.size();
      for (const ReportKind& kind : kKinds) {
        if (kind.per_period && kind.stage == stage) {
          order.push_back({&kind, period});
        }
      }
      // The table gives Ansi, Avatar, ASCII. The partition brings ASCII to the front and, being
      // stable, keeps Ansi before Avatar.
      if (period == kPeriodLastRun && stage == 1) {
        // ASCII first.
        std::stable_partition(
            order.begin() + static_cast<std::ptrdiff_t>(first), order.end(),
            [](const ReportJob& job) {
              return job.kind->key == "_ASCII_FILE";
            });
      }
    }
    for (const ReportKind& kind : kKinds) {
      if (!kind.per_period && kind.stage == stage) {
        // The period means nothing here, but it must be the one JobOfKey fills in, or the same
        // report would compare unequal.
        order.push_back({&kind, kPeriodTotal});
      }
    }
  }
  return order;
}

}  // namespace

std::string ReportJob::Announcement() const {
  if (!kind->per_period) {
    return std::string(kind->word);
  }
  return "Creating " + std::string(TextsOf(period).word) + " " +
         std::string(kind->word) + " Report ";
}

// Joins what JobOfKey takes apart: the period's key, then the kind's.
std::string ReportJob::Key() const {
  return kind->per_period
             ? std::string(TextsOf(period).key) + std::string(kind->key)
             : std::string(kind->key);
}

std::string_view ReportJob::JsonName() const {
  return kind->per_period ? TextsOf(period).json_name : kind->json_name;
}

std::span<const ReportKind> ReportKinds() { return kKinds; }

// The key is compared as it stands in the row, so one with its period in front, such as
// "TOTAL_HTML_FILE", throws.
const ReportKind& KindWithKey(std::string_view key) {
  for (const ReportKind& kind : kKinds) {
    if (kind.key == key) {
      return kind;
    }
  }
  throw std::logic_error("no report kind has the key " + std::string(key));
}

std::optional<ReportJob> JobOfKey(std::string_view keyword) {
  for (const ReportKind& kind : kKinds) {
    if (!kind.per_period) {
      if (keyword == kind.key) {
        return ReportJob{&kind, kPeriodTotal};
      }
      continue;
    }
    // A matching end is not enough: "TRENDS_ANSI_FILE" also ends with "_ANSI_FILE". When the front
    // is no period's key, the search goes on to the later rows, where the whole key can match.
    if (!keyword.ends_with(kind.key)) {
      continue;
    }
    // "TOTAL_ANSI_FILE" has 15 characters and "_ANSI_FILE" 10, which leaves "TOTAL". The length
    // cannot wrap below zero, as ends_with has held.
    const std::string_view front =
        keyword.substr(0, keyword.size() - kind.key.size());
    for (ReportPeriod period : kAllPeriods) {
      if (front == TextsOf(period).key) {
        return ReportJob{&kind, period};
      }
    }
  }
  return std::nullopt;
}

// Built on the first call and kept, so the reference stays valid and later calls cost nothing.
const std::vector<ReportJob>& RunOrder() {
  static const std::vector<ReportJob> order = MakeRunOrder();
  return order;
}

}  // namespace torv
