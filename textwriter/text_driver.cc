// The run of the report writer.
#include "textwriter/text_driver.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "common/run/activity_log.h"
#include "common/run/source_registry.h"
#include "common/text/cp437.h"
#include "textwriter/database.h"
#include "textwriter/history_reports.h"
#include "textwriter/period_numbers.h"
#include "textwriter/report_config.h"
#include "textwriter/report_run.h"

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

int Run(const std::vector<std::string>& args, Platform& platform) {
  const ProgramIdentity& identity = TextWriterIdentity();
  Console& console = platform.console;
  ReportConfig report_config;
  ReportKeys report_keys(&report_config);
  const StartUp run = StartProgram(args, platform, identity, &report_keys);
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
      StopOnSourceFailure(stop, failure, DownLine(identity));
    }
  }

  std::vector<ReportJob> plan;
  if (write_area) {
    plan = PlanReports(report_config);
  }
  HistorySettings history = HistorySettingsOf(run.config);
  history.read_by_reports =
      std::any_of(plan.begin(), plan.end(),
                  [](const ReportJob& job) { return ReadsHistory(*job.kind); });
  // The history file is closed while the reports are written.
  HistoryCloser history_closer;
  history.closer = &history_closer;

  // The statistics outlive the reports, whose workers read them.
  Statistics stats;
  std::optional<ReportRun> reports;
  UpdateDatabase(
      platform, stop, DownLine(identity),
      DatabaseSettings{run.config.torv_path, run.config.lock_wait_seconds},
      history, &stats, [&](const Statistics& loaded) {
        if (write_area) {
          // The areas are marked, and the history read, before any worker
          // reads them.
          MarkSelectableAreas(stats.areas, report_config);
          PrepareHistoryReports(&plan, run.config, report_config, platform,
                                stop, DownLine(identity), &stats);
          reports.emplace(report_config, group_names, identity.title,
                          platform.clock, platform.files, std::move(plan));
          reports->Start(loaded);
        }
      });
  if (reports) {
    reports->Write(platform, stop);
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
