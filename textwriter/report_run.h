// The reports of a run, from the configuration to their files in place:
// the configured reports in the run's order, made on the machine's cores
// from the moment the statistics are loaded (ReportPipeline), then, one
// after another on the run's own thread, announced, written to a scratch
// file beside their file and put in its place.
#ifndef TORV_TEXTWRITER_REPORT_RUN_H_
#define TORV_TEXTWRITER_REPORT_RUN_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/groups.h"
#include "common/files/replacement.h"
#include "common/host/platform.h"
#include "common/run/program.h"
#include "textwriter/database.h"
#include "textwriter/period_numbers.h"
#include "textwriter/report_config.h"
#include "textwriter/report_kinds.h"
#include "textwriter/report_pipeline.h"

namespace torv {

// The reports the configuration names a file for, in the run's order.
std::vector<ReportJob> PlanReports(const ReportConfig& config);

// Announces the report on the console and in the log.
void AnnounceReport(const ReportJob& job, const ReportConfig& config,
                    const StopContext& stop);

// The scratch file beside the report's file, created. A file that cannot
// be created (a missing folder, a read-only report, a folder in its place,
// a name the host refuses) ends the run with "■ Error Writing" and the
// stop sequence.
std::unique_ptr<Replacement> CreateReportFile(const ReportJob& job,
                                              const ReportConfig& config,
                                              FileSystem& files,
                                              const StopContext& stop);

// Puts the written report in its place, unless a signal came meanwhile,
// which ends the run first.
void PutInPlace(Replacement& file, Signals& signals);

class ReportRun {
 public:
  // The reports of `plan`, or those the configuration names (PlanReports).
  ReportRun(const ReportConfig& config, const GroupNames& group_names,
            std::string_view program_title, Clock& clock,
            std::optional<std::vector<ReportJob>> plan = std::nullopt);

  // Starts making the reports of the statistics, whose areas are marked
  // (MarkSelectableAreas) and which must stay as they are until the run is
  // over.
  void Start(const Statistics& stats);

  // Writes the reports into their files, in order.
  void Write(Platform& platform, const StopContext& stop);

 private:
  const ReportConfig& config_;
  const GroupNames& group_names_;
  const std::string_view program_title_;
  Clock& clock_;
  const std::vector<ReportJob> plan_;
  // The numbers of the period in hand, one for each thread that makes
  // reports.
  std::vector<PeriodNumbersCache> numbers_;
  std::optional<ReportPipeline> pipeline_;
};

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_RUN_H_
