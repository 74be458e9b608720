// The run of the report writer.
#include "textwriter/text_driver.h"

#include <vector>

#include "common/activity_log.h"
#include "common/cp437.h"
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

// The configured reports of the run in its order, and how they group:
// the reports of one period of the same kind (the three code page 437
// bulletins; the UTF-8 bulletin, the page and the JSON document) are made
// one after the other, sharing the row numbers of the period.
struct PlannedReports {
  std::vector<ReportJob> jobs;
  std::vector<std::size_t> group_sizes;
};

PlannedReports PlanReports(const ProgramConfig& config) {
  PlannedReports plan;
  auto group_of = [](const ReportJob& job) {
    return job.index ? -1
                     : job.period * 2 + (job.flavour > kCodePageFlavourCount);
  };
  int group = 0;
  for (const ReportJob& job : ReportOrder()) {
    if (job.FileName(config).empty()) {
      continue;
    }
    if (plan.jobs.empty() || group_of(job) != group) {
      plan.group_sizes.push_back(0);
      group = group_of(job);
    }
    plan.jobs.push_back(job);
    ++plan.group_sizes.back();
  }
  return plan;
}

// Writes the configured reports: made on every core, written, announced
// and put in place here, one after another.
void WriteReports(const Statistics& stats, const ProgramConfig& config,
                  const GroupNames& group_names, std::string_view program_title,
                  Platform& platform, const StopContext& stop) {
  const PlannedReports plan = PlanReports(config);
  const unsigned workers = ReportWorkers();
  // Each worker keeps the row numbers of the period in hand.
  std::vector<RowNumbers> numbers(workers);
  ReportPipeline pipeline(
      plan.group_sizes,
      [&](std::size_t report, unsigned worker, ByteSink& sink) {
        const BulletinSource source{stats, config, group_names, program_title,
                                    &numbers[worker]};
        MakeReport(plan.jobs[report], source, sink, platform.clock);
      },
      workers);
  for (std::size_t i = 0; i < plan.jobs.size(); ++i) {
    const ReportJob& job = plan.jobs[i];
    StopIfSignalled(platform.signals);
    AnnounceReport(job, config, stop);
    std::unique_ptr<Replacement> file =
        CreateReportFile(job, config, platform.files, stop);
    pipeline.Take(i,
                  [&](std::string_view piece) { file->WriteThrough(piece); });
    PutInPlace(*file, platform.signals);
  }
}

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

  Statistics stats = UpdateDatabase(
      platform, stop,
      DatabaseSettings{run.config.torv_path, run.config.lock_wait_seconds});

  if (write_area) {
    MarkSelectableAreas(stats.areas, ListingSettingsOf(run.config));
    WriteReports(stats, run.config, group_names, identity.title, platform,
                 stop);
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
