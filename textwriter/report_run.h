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
#include "textwriter/web_links.h"

namespace torv {

// The reports the configuration names a file for, in the run's order.
std::vector<ReportJob> PlanReports(const ReportConfig& config);

// The file of the job: the configured one, or its continuation page.
std::string ReportFileName(const ReportJob& job, const ReportConfig& config);

// Announces the report on the console and in the log.
void AnnounceReport(const ReportJob& job, const ReportConfig& config,
                    const StopContext& stop);

// The scratch file beside the report's file, created. A file that cannot
// be created (a missing folder, a read-only report, a folder in its place,
// a name the host refuses) ends the run with "■ Error Writing" and the
// stop sequence.
std::unique_ptr<Replacement> CreateReportFile(const std::string& name,
                                              FileSystem& files,
                                              const StopContext& stop);

// Puts the written report in its place, unless a signal came meanwhile,
// which ends the run first.
void PutInPlace(Replacement& file, Signals& signals);

class ReportRun {
 public:
  // The reports of `plan`, or those the configuration names (PlanReports).
  // The names of the web files are resolved in `files` here, for the links
  // between them.
  ReportRun(const ReportConfig& config, const GroupNames& group_names,
            std::string_view program_title, Clock& clock, FileSystem& files,
            std::optional<std::vector<ReportJob>> plan = std::nullopt);

  // Starts making the reports of the statistics, whose areas are marked
  // (MarkSelectableAreas) and which must stay as they are until the run is
  // over. A report of several files (a page and its continuation pages)
  // becomes a job for each.
  void Start(const Statistics& stats);

  // Writes the reports into their files, in order.
  void Write(Platform& platform, const StopContext& stop);

 private:
  // A UTF-8 bulletin written from its period's ANSI bulletin: the bytes of
  // the ANSI job, turned into UTF-8 as they are written, are its own.
  struct Conversion {
    std::size_t from;  // the ANSI bulletin's job
    std::size_t to;    // the UTF-8 bulletin's
  };

  // Deletes the continuation pages (and their copies) beyond the last one
  // of the job, left by a run of more pages.
  void RemoveStalePages(const ReportJob& job, FileSystem& files);

  const ReportConfig& config_;
  const GroupNames& group_names_;
  const std::string_view program_title_;
  Clock& clock_;
  std::vector<ReportJob> plan_;
  // For each job of the plan, how many files its report takes.
  std::vector<int> parts_;
  std::vector<Conversion> conversions_;
  WebLinks links_;
  // The numbers of the period in hand, one for each thread that makes
  // reports.
  std::vector<PeriodNumbersCache> numbers_;
  std::optional<ReportPipeline> pipeline_;
};

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_RUN_H_
