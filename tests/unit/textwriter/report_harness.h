// A report writer's world for in-process bulletin tests: a temporary
// directory as file system, a recording console, a clock fixed at Tuesday
// 15 December 1992 15:07:09, and the settings and data a bulletin reads.
#ifndef TORV_TESTS_UNIT_TEXTWRITER_REPORT_HARNESS_H_
#define TORV_TESTS_UNIT_TEXTWRITER_REPORT_HARNESS_H_

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/torv_dat.h"
#include "common/files/replacement.h"
#include "common/host/posix_platform.h"
#include "common/run/activity_log.h"
#include "common/run/program.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"
#include "textwriter/database.h"
#include "textwriter/period_numbers.h"
#include "textwriter/report_config.h"
#include "textwriter/report_context.h"
#include "textwriter/report_file.h"
#include "textwriter/report_kinds.h"
#include "textwriter/report_run.h"

namespace torv::testing {

inline constexpr char kReportTitle[] =
    "TORV Textfile Writing Utility (TORVTWU) v1.10.\3421";

struct ReportHarness {
  // After the banner the console writes in colour 7.
  ReportHarness() { console.SetColour(7); }

  TempDir dir;
  PosixFileSystem files{dir.path()};
  // The bulletins' file system: counts operations and can fail one.
  FaultyFileSystem report_files{files};
  FakeConsole console;
  FixedClock clock{1992, 12, 15, 15, 7, 9};
  ActivityLog log{files, clock, "torv.log", 2, "TORVTWU", "TORVTWU 1.10.\3421"};
  ReportConfig config;
  GroupNames group_names;
  HeaderRecord header = FreshHeader(DateToDayNumber(15, 12, 1992));
  std::vector<AreaRecord> areas;
  GroupTotals group_totals{};
  FakeSignals signals;
  Platform platform{console, report_files, clock, signals};
  // The console was in colour 7 when the program started.
  StopContext stop{console, log, 7};

  // The loaded statistics of `areas`, marked as the driver marks them.
  Statistics Stats() const {
    Statistics stats{header, {}, group_totals, nullptr};
    for (const AreaRecord& area : areas) {
      stats.areas.push_back(ListedAreaOf(area));
    }
    MarkSelectableAreas(stats.areas, config);
    return stats;
  }

  // The whole bulletin of the period in the flavour, as the driver writes
  // it: made on a worker, announced, written to its configured file, put
  // in place.
  void Report(ReportPeriod period, OutputFlavour flavour) {
    const Statistics stats = Stats();
    ReportRun run(config, group_names, kReportTitle, clock, report_files,
                  std::vector<ReportJob>{BulletinJob(period, flavour)});
    run.Start(stats);
    run.Write(platform, stop);
  }

  // The groups of the period's table, over `day_count` days.
  std::vector<GroupRow> Groups(ReportPeriod period,
                               std::int32_t day_count = 1) const {
    return ListedGroups(group_totals, config.group_flags, group_names, period,
                        day_count);
  }

  // Selects every group, so that areas are listed unless a test says not.
  void SelectAllGroups() { config.group_flags.fill(true); }

  void SetStartDate(ReportPeriod period, DayNumber day) {
    PeriodCounters counters = header.Period(period);
    counters.start_date = day;
    header.SetPeriod(period, counters);
  }

  // An area with the given messages and dupes in one period.
  void AddArea(std::string tag, char group, std::uint16_t number,
               std::uint8_t passthru, ReportPeriod period,
               std::int32_t messages, std::int32_t dupes) {
    AreaSpec spec;
    spec.echotag = std::move(tag);
    spec.group = group;
    spec.area_number = number;
    spec.passthru = passthru;
    spec.periods[static_cast<std::size_t>(period)].messages = messages;
    spec.periods[static_cast<std::size_t>(period)].dupes = dupes;
    areas.push_back(MakeArea(spec));
  }

  // What `write` puts into a fresh report file of the flavour, paged as
  // the configuration says.
  std::string Render(OutputFlavour flavour,
                     const std::function<void(ReportFile&)>& write) {
    auto out =
        std::make_unique<Replacement>(report_files, "render.txt", "render.###");
    Check(out->Create());
    ReportFile report(*out, flavour, PagingOf(config));
    write(report);
    out->Commit(Durability::kWritten);
    return dir.Read("render.txt");
  }

  // Names the file of the bulletin of the period in the flavour.
  void SetFileName(ReportPeriod period, OutputFlavour flavour,
                   std::string name) {
    config.report_files.Set(BulletinJob(period, flavour), std::move(name));
  }

  static ReportJob BulletinJob(ReportPeriod period, OutputFlavour flavour) {
    const char* const kKeys[] = {"", "_ANSI_FILE", "_AVATAR_FILE",
                                 "_ASCII_FILE"};
    return ReportJob{&KindWithKey(kKeys[flavour]), period};
  }
};

// The lines of a bulletin, split at CR LF; a last piece without a line end
// (the reset code) is kept as the last element.
inline std::vector<std::string> SplitCrLf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

}  // namespace torv::testing

#endif  // TORV_TESTS_UNIT_TEXTWRITER_REPORT_HARNESS_H_
