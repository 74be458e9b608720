// Writing one bulletin from its start to its file in place.
#include "textwriter/reports.h"

#include <memory>
#include <string>

#include "common/cp437.h"
#include "common/replacement.h"
#include "textwriter/area_report.h"
#include "textwriter/group_tables.h"
#include "textwriter/report_encoding.h"
#include "textwriter/report_totals.h"

namespace torv {
namespace {

constexpr std::string_view kReportDown = "\xFE TORV Down.";

// The words of the announcing line, by flavour and by period code.
constexpr std::string_view kFlavourWords[] = {"", "Ansi", "Avatar", "ASCII"};
constexpr std::string_view kPeriodWords[] = {
    "",       "Total",   "Daily", "Monthly", "Weekly", "Yesterday's Daily",
    "Yearly", "Last Run"};

// The scratch file a bulletin is written to, beside it.
std::string ScratchLeaf(const std::string& name) {
  const std::size_t separator = name.find_last_of("/\\");
  return name.substr(separator == std::string::npos ? 0 : separator + 1) +
         ".###";
}

}  // namespace

std::string CreatingText(ReportPeriod period, OutputFlavour flavour) {
  return "Creating " +
         std::string(kPeriodWords[static_cast<std::size_t>(period)]) + " " +
         std::string(kFlavourWords[static_cast<std::size_t>(flavour)]) +
         " Report ";
}

void WriteBulletin(ReportFile& file, ReportPeriod period,
                   const BulletinSource& source, Clock& clock) {
  const ProgramConfig& config = source.config;
  const DayNumber today = Today(clock);
  const DayNumber start_date = source.stats.header.StartDate(period);
  const std::uint16_t day_count = PeriodDayCount(start_date, today);
  if (file.paging().clear_screen) {
    file.Write(ClearScreenCode(file.flavour()));
  }

  const AreaListing listing{period,    start_date,         today,
                            day_count, source.stats.areas, source.numbers};
  const ReportTotals totals = WriteAreaListing(
      file, listing, ListingSettingsOf(config), source.program_title, clock);

  if (file.paging().pausing && file.line_count() != 0) {
    WritePageBreak(file);
  } else {
    file.WriteLine("");
  }
  file.WriteLine("");
  const GroupTableInput groups{source.stats.group_totals, config.group_flags,
                               source.group_names, config.bbs_name};
  if (IsLongPeriod(period)) {
    GroupTable(file, groups, period, day_count, clock);
    WriteTotalsSince(file, totals, start_date, day_count, config.no_passthru);
  } else {
    DailyGroupTable(file, groups, period, clock);
    WriteTotalsFor(file, totals, start_date, config.no_passthru);
  }
  if (file.paging().prompt_given) {
    WritePressEnterPrompt(file);
  }
  file.Write(ResetCode(file.flavour()));
}

void WriteReport(ReportPeriod period, OutputFlavour flavour,
                 const BulletinSource& source, Platform& platform,
                 const StopContext& stop) {
  if (period < kPeriodTotal || period > kPeriodLastRun) {
    return;
  }
  const std::string& name = source.config.report_files.Get(period, flavour);
  const std::string creating = CreatingText(period, flavour);
  stop.console.WriteLine(std::string(kBullet) + creating + name);
  stop.log.LogLine(creating + name);

  auto out =
      std::make_unique<Replacement>(platform.files, name, ScratchLeaf(name));
  const Status created = out->Create();
  if (!created.ok()) {
    StopRun(stop, "Error Writing " + name, kReportDown, created.code());
  }
  ReportFile file(std::move(out), flavour, PagingOf(source.config));
  WriteBulletin(file, period, source, platform.clock);
  StopIfSignalled(platform.signals);
  file.Finish();
}

}  // namespace torv
