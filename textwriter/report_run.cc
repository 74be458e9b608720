// The reports of a run, made ahead and written in order.
#include "textwriter/report_run.h"

#include "common/text/cp437.h"
#include "textwriter/report_context.h"

namespace torv {
namespace {

constexpr std::string_view kReportDown = "\xFE TORV Down.";

// The scratch file a report is written to, beside it.
std::string ScratchLeaf(const std::string& name) {
  const std::size_t separator = name.find_last_of("/\\");
  return name.substr(separator == std::string::npos ? 0 : separator + 1) +
         ".###";
}

}  // namespace

std::vector<ReportJob> PlanReports(const ReportConfig& config) {
  std::vector<ReportJob> plan;
  for (const ReportJob& job : RunOrder()) {
    if (!config.report_files.Get(job).empty()) {
      plan.push_back(job);
    }
  }
  return plan;
}

void AnnounceReport(const ReportJob& job, const ReportConfig& config,
                    const StopContext& stop) {
  const std::string announcement =
      job.Announcement() + config.report_files.Get(job);
  stop.console.WriteLine(std::string(kBullet) + announcement);
  stop.log.LogLine(announcement);
}

std::unique_ptr<Replacement> CreateReportFile(const ReportJob& job,
                                              const ReportConfig& config,
                                              FileSystem& files,
                                              const StopContext& stop) {
  const std::string& name = config.report_files.Get(job);
  auto file = std::make_unique<Replacement>(files, name, ScratchLeaf(name));
  const Status created = file->Create();
  if (!created.ok()) {
    StopRun(stop, "Error Writing " + name, kReportDown, created.code());
  }
  return file;
}

void PutInPlace(Replacement& file, Signals& signals) {
  StopIfSignalled(signals);
  // A report is written again by the next run, so it is not waited for on
  // the disk.
  file.Commit(Durability::kWritten);
}

ReportRun::ReportRun(const ReportConfig& config, const GroupNames& group_names,
                     std::string_view program_title, Clock& clock,
                     std::optional<std::vector<ReportJob>> plan)
    : config_(config),
      group_names_(group_names),
      program_title_(program_title),
      clock_(clock),
      plan_(plan ? std::move(*plan) : PlanReports(config)),
      numbers_(ReportWorkers() + 1) {}

void ReportRun::Start(const Statistics& stats) {
  // What is made ahead of the report being written takes 2 MiB at most.
  constexpr std::size_t kBytesAhead = std::size_t{2} << 20;
  pipeline_.emplace(
      plan_.size(),
      [this, &stats](std::size_t report, unsigned maker, ReportSink& sink) {
        const ReportJob& job = plan_[report];
        const ReportContext context{stats,          config_, group_names_,
                                    program_title_, clock_,  numbers_[maker]};
        job.kind->write(job, context, sink);
      },
      static_cast<unsigned>(numbers_.size() - 1), kBytesAhead);
}

void ReportRun::Write(Platform& platform, const StopContext& stop) {
  for (std::size_t i = 0; i < plan_.size(); ++i) {
    const ReportJob& job = plan_[i];
    StopIfSignalled(platform.signals);
    AnnounceReport(job, config_, stop);
    std::unique_ptr<Replacement> file =
        CreateReportFile(job, config_, platform.files, stop);
    pipeline_->Take(i,
                    [&](std::string_view piece) { file->WriteThrough(piece); });
    PutInPlace(*file, platform.signals);
  }
}

}  // namespace torv
