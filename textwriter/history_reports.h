// The reports that read the history file, readied for a run: what they
// need of the history read once, and those the history cannot give yet
// taken out of the run with a line that says why.
#ifndef TORV_TEXTWRITER_HISTORY_REPORTS_H_
#define TORV_TEXTWRITER_HISTORY_REPORTS_H_

#include <string_view>
#include <vector>

#include "common/host/platform.h"
#include "common/run/config.h"
#include "common/run/program.h"
#include "textwriter/database.h"
#include "textwriter/report_config.h"
#include "textwriter/report_kinds.h"

namespace torv {

// True for a kind that reads the history.
bool ReadsHistory(const ReportKind& kind);

// Reads into stats->history what the reports of *plan need, and takes out
// of *plan a dormant list that the history does not cover yet (and every
// report of the history when there is no HISTORY_FILE), with a console and
// a log line for each. A history that cannot be read stops the run with
// the file's name and SQLite's reason, and `down_line`.
void PrepareHistoryReports(std::vector<ReportJob>* plan,
                           const ProgramConfig& config,
                           const ReportConfig& report_config,
                           Platform& platform, const StopContext& stop,
                           std::string_view down_line, Statistics* stats);

}  // namespace torv

#endif  // TORV_TEXTWRITER_HISTORY_REPORTS_H_
