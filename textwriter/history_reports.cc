// The reports of the history, readied for a run.
#include "textwriter/history_reports.h"

#include <algorithm>
#include <memory>
#include <string>

#include "common/database/history.h"
#include "common/text/cp437.h"
#include "textwriter/dormant_list.h"
#include "textwriter/history_summary.h"

namespace torv {
namespace {

// Settles which history reports of the plan can be made, and reads the history once for all of
// them. The plan is edited in place, so the jobs that remain after PrepareHistoryReports are the
// ones to run. It works out from the plan which parts of the history to ask for, reads them into
// one shared summary, and hands that to the statistics last. The console and the log get the same
// text, the console's with a bullet in front.
void Say(const StopContext& stop, const std::string& line) {
  stop.console.WriteLine(std::string(kBullet) + line);
  stop.log.LogLine(line);
}

bool IsDormantList(const ReportJob& job) {
  return job.kind->key == "DORMANT_FILE";
}

}  // namespace

bool ReadsHistory(const ReportKind& kind) {
  return kind.key == "DORMANT_FILE" || kind.key.starts_with("TRENDS_");
}

void PrepareHistoryReports(std::vector<ReportJob>* plan,
                           const ProgramConfig& config,
                           const ReportConfig& report_config,
                           Platform& platform, const StopContext& stop,
                           std::string_view down_line, Statistics* stats) {
  const auto reads = [](const ReportJob& job) {
    return ReadsHistory(*job.kind);
  };
  if (std::none_of(plan->begin(), plan->end(), reads)) {
    return;
  }
  // The lines are written before the jobs are erased, as each one names its job's key.
  if (config.history_file.empty()) {
    for (const ReportJob& job : *plan) {
      if (reads(job)) {
        Say(stop, "No " + std::string(job.Key()) + " without HISTORY_FILE");
      }
    }
    std::erase_if(*plan, reads);
    return;
  }

  const DayNumber today = Today(platform.clock);
  const int dormant_days = report_config.dormant_days;
  // A need left at kNoDate is not read, so a run without a trends report skips that work.
  HistoryNeeds needs;
  // The dormant list, and the trends page that shows the dormant areas.
  if (std::any_of(plan->begin(), plan->end(), [](const ReportJob& job) {
        return IsDormantList(job) || job.kind->key == "TRENDS_HTML_FILE";
      })) {
    needs.active_since = DormantWindowStart(today, dormant_days);
  }
  if (std::any_of(plan->begin(), plan->end(), [](const ReportJob& job) {
        return job.kind->key.starts_with("TRENDS_");
      })) {
    needs.trends_today = today;
  }
  std::string host;
  auto summary = std::make_shared<HistorySummary>();
  try {
    // A name that cannot be turned into a host path is thrown as a HistoryFailure, so that it ends
    // in the same StopRun as a failed read.
    if (!platform.files.HostPath(config.history_file, &host).ok()) {
      throw HistoryFailure(kDosOtherFailure, "not a name this host can hold");
    }
    *summary = ReadHistorySummary(host, config.lock_wait_seconds, needs,
                                  report_config);
  } catch (const HistoryFailure& failure) {
    StopRun(stop, "History file " + config.history_file + ": " + failure.what(),
            down_line, failure.status());
  }
  if (!HistoryCoversWindow(*summary, today, dormant_days)) {
    // An empty history counts as 0 days covered. A first day after today gives a negative number,
    // which the message shows as 0.
    const int covered =
        summary->first_day == kNoDate ? 0 : today - summary->first_day;
    // With 30 dormant days and a history begun 10 days ago the line says 10 of the last 29 days. A
    // plan without a dormant list passes through here unchanged, and its trends reports stay.
    for (const ReportJob& job : *plan) {
      if (IsDormantList(job)) {
        Say(stop, "No dormant list yet: the history covers " +
                      std::to_string(std::max(covered, 0)) + " of the last " +
                      std::to_string(dormant_days - 1) + " days");
      }
    }
    std::erase_if(*plan, IsDormantList);
  }
  stats->history = std::move(summary);
}

}  // namespace torv
