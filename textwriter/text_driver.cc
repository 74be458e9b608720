// The run of the report writer.
#include "textwriter/text_driver.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/run/activity_log.h"
#include "common/text/cp437.h"
#include "textwriter/area_report.h"
#include "textwriter/database.h"
#include "textwriter/report_pipeline.h"
#include "textwriter/reports.h"

namespace torv {

// "\342" is the byte 0xE2, the Γ of code page 437, in the version texts.
const ProgramIdentity& TextWriterIdentity() {
  static const ProgramIdentity identity{
      "TORV Textfile Writing Utility (TORVTWU) v1.10.\3421",
      "TORVTWU",
      "TORVTWU 1.10.\3421",
      "TORVTEXT",
      {"   /WRITEAREA      Write the Miecellaneous Area Reports"},
      " TORV down.",
  };
  return identity;
}

namespace {

// The order in which the reports are written: the 21 bulletins, the
// Last-run ones as ASCII, ANSI, Avatar, unlike all the others; then period
// by period the UTF-8 bulletin, the web page and the JSON document; the
// index page last.
std::vector<ReportJob> ReportOrder() {
  std::vector<ReportJob> jobs = {
      {kPeriodTotal, kFlavourAnsi},      {kPeriodTotal, kFlavourAvatar},
      {kPeriodTotal, kFlavourAscii},     {kPeriodDaily, kFlavourAnsi},
      {kPeriodDaily, kFlavourAvatar},    {kPeriodDaily, kFlavourAscii},
      {kPeriodMonthly, kFlavourAnsi},    {kPeriodMonthly, kFlavourAvatar},
      {kPeriodMonthly, kFlavourAscii},   {kPeriodWeekly, kFlavourAnsi},
      {kPeriodWeekly, kFlavourAvatar},   {kPeriodWeekly, kFlavourAscii},
      {kPeriodYesterday, kFlavourAnsi},  {kPeriodYesterday, kFlavourAvatar},
      {kPeriodYesterday, kFlavourAscii}, {kPeriodYearly, kFlavourAnsi},
      {kPeriodYearly, kFlavourAvatar},   {kPeriodYearly, kFlavourAscii},
      {kPeriodLastRun, kFlavourAscii},   {kPeriodLastRun, kFlavourAnsi},
      {kPeriodLastRun, kFlavourAvatar},
  };
  for (ReportPeriod period : kAllPeriods) {
    for (OutputFlavour flavour :
         {kFlavourUtf8Ansi, kFlavourHtml, kFlavourJson}) {
      jobs.push_back({period, flavour});
    }
  }
  jobs.push_back({kPeriodTotal, kFlavourHtml, true});
  return jobs;
}

// The configured reports of the run, in its order.
std::vector<ReportJob> PlanReports(const ProgramConfig& config) {
  std::vector<ReportJob> plan;
  for (const ReportJob& job : ReportOrder()) {
    if (!job.FileName(config).empty()) {
      plan.push_back(job);
    }
  }
  return plan;
}

// The configured reports of a run: made on every core from the moment the
// statistics are loaded, then written, announced and put in place here,
// one after another.
class RunReports {
 public:
  RunReports(const ProgramConfig& config, const GroupNames& group_names,
             std::string_view program_title, Clock& clock)
      : config_(config),
        group_names_(group_names),
        program_title_(program_title),
        clock_(clock),
        plan_(PlanReports(config)),
        numbers_(ReportWorkers() + 1) {}

  // Starts making the reports of the statistics, which must stay as they
  // are while they are made.
  void Start(const Statistics& stats) {
    // What is made ahead of the report being written takes 2 MiB at most.
    constexpr std::size_t kBytesAhead = std::size_t{2} << 20;
    pipeline_.emplace(
        plan_.size(),
        [this, &stats](std::size_t report, unsigned maker, ByteSink& sink) {
          // Each thread keeps the row numbers of the period in hand.
          const BulletinSource source{stats, config_, group_names_,
                                      program_title_, &numbers_[maker]};
          MakeReport(plan_[report], source, sink, clock_);
        },
        static_cast<unsigned>(numbers_.size() - 1), kBytesAhead);
  }

  void Write(Platform& platform, const StopContext& stop) {
    for (std::size_t i = 0; i < plan_.size(); ++i) {
      const ReportJob& job = plan_[i];
      StopIfSignalled(platform.signals);
      AnnounceReport(job, config_, stop);
      std::unique_ptr<Replacement> file =
          CreateReportFile(job, config_, platform.files, stop);
      pipeline_->Take(
          i, [&](std::string_view piece) { file->WriteThrough(piece); });
      PutInPlace(*file, platform.signals);
    }
  }

 private:
  const ProgramConfig& config_;
  const GroupNames& group_names_;
  const std::string_view program_title_;
  Clock& clock_;
  const std::vector<ReportJob> plan_;
  std::vector<RowNumbers> numbers_;
  std::optional<ReportPipeline> pipeline_;
};

int Run(const std::vector<std::string>& args, Platform& platform) {
  const ProgramIdentity& identity = TextWriterIdentity();
  Console& console = platform.console;
  const StartUp run =
      StartProgram(args, platform, identity, ProgramKind::kTextWriter);
  ActivityLog log(platform.files, platform.clock, run.config.log_file,
                  run.log_style, identity.short_name, identity.version,
                  platform.signals);
  const StopContext stop{console, log, run.start_colour};
  log.LogRunStart();
  ShowBanner(console, identity);

  if (run.option_words.empty()) {
    console.WriteLine(std::string(kBullet) + "Nothing to do");
    log.LogLine("Nothing to do");
    log.LogRunEnd();
    console.WriteLine(std::string(kBullet) + "TORVTWU Done.");
    return 0;
  }
  bool write_area = false;
  for (const std::string& word : run.option_words) {
    if (word == "WRITEAREA") {
      write_area = true;
    }
  }

  // The group names come before TORV.DAT is touched, so that a processor's
  // file that cannot be used stops the run with the database as it was.
  GroupNames group_names;
  if (write_area) {
    try {
      group_names =
          ChosenGroupNames(run.config, run.source->GroupDescriptions());
    } catch (const SourceFailure& failure) {
      StopOnSourceFailure(stop, failure, "\xFE TORVTWU Down.");
    }
  }

  // The statistics outlive the reports, whose workers read them.
  Statistics stats;
  RunReports reports(run.config, group_names, identity.title, platform.clock);
  UpdateDatabase(
      platform, stop,
      DatabaseSettings{run.config.torv_path, run.config.lock_wait_seconds},
      &stats, [&](const Statistics& loaded) {
        if (write_area) {
          // The areas are marked before any worker reads them.
          MarkSelectableAreas(stats.areas, ListingSettingsOf(run.config));
          reports.Start(loaded);
        }
      });
  if (write_area) {
    reports.Write(platform, stop);
  }

  StopIfSignalled(platform.signals);
  console.WriteLine(std::string(kBullet) + identity.version + " done.");
  console.SetColour(run.start_colour);
  log.LogRunEnd();
  console.WriteLine("");
  return 0;
}

}  // namespace

int RunTorvText(const std::vector<std::string>& args, Platform& platform) {
  return RunGuarded(platform.console, "torvtext",
                    [&] { return Run(args, platform); });
}

}  // namespace torv
