// Writing one bulletin from its start to its file in place.
#include "textwriter/reports.h"

#include <memory>
#include <string>

#include "common/files/replacement.h"
#include "common/text/cp437.h"
#include "textwriter/area_report.h"
#include "textwriter/group_tables.h"
#include "textwriter/html_index.h"
#include "textwriter/html_report.h"
#include "textwriter/json_report.h"
#include "textwriter/report_encoding.h"
#include "textwriter/report_totals.h"

namespace torv {
namespace {

// Takes one report from its job to its finished file. WriteReport announces it, creates the
// scratch file, has MakeReport fill it and then puts it in place. MakeReport hands the index, HTML
// and JSON to their own writers and the other flavours to WriteBulletin, which writes the area
// listing, the group table and the totals in that order.
constexpr std::string_view kReportDown = "\xFE TORV Down.";

// The words of the announcing line, by flavour and by period code.
constexpr std::string_view kFlavourWords[] = {
    "", "Ansi", "Avatar", "ASCII", "UTF-8 Ansi", "HTML", "JSON"};
// Indexed by the period code itself, so the order must follow the codes; the empty first entry
// keeps the place of code 0.
constexpr std::string_view kPeriodWords[] = {
    "",       "Total",   "Daily", "Monthly", "Weekly", "Yesterday's Daily",
    "Yearly", "Last Run"};

// The scratch file a bulletin is written to, beside it.
std::string ScratchLeaf(const std::string& name) {
  // Only the last part of the name is kept: "out/daily.ans" gives "daily.ans.###". A name without
  // a separator is used whole.
  const std::size_t separator = name.find_last_of("/\\");
  return name.substr(separator == std::string::npos ? 0 : separator + 1) +
         ".###";
}

}  // namespace

std::string_view PeriodWord(ReportPeriod period) {
  return kPeriodWords[static_cast<std::size_t>(period)];
}

// The clock is read once, so today and the day count agree even when midnight passes during the
// call.
PeriodDates DatesOf(ReportPeriod period, const Statistics& stats,
                    Clock& clock) {
  const DayNumber today = Today(clock);
  const DayNumber start = stats.header.StartDate(period);
  return PeriodDates{start, today, PeriodDayCount(start, today)};
}

// The listing is filled from dates, so dates has to be declared before it in the class, whatever
// the order written here.
PeriodFrame::PeriodFrame(ReportPeriod period_of, const BulletinSource& source,
                         Clock& clock)
    : period(period_of),
      long_period(IsLongPeriod(period_of)),
      dates(DatesOf(period_of, source.stats, clock)),
      listing{period_of,       dates.start,        dates.today,
              dates.day_count, source.stats.areas, source.numbers},
      settings(ListingSettingsOf(source.config)) {
  // Comes last, since it works on the listing the initialisers have filled.
  PrepareRowNumbers(listing);
}

// The daily ANSI bulletin gives "Creating Daily Ansi Report ". The blank at the end stays, because
// AnnounceReport puts the file name straight after it.
std::string CreatingText(ReportPeriod period, OutputFlavour flavour) {
  return "Creating " +
         std::string(kPeriodWords[static_cast<std::size_t>(period)]) + " " +
         std::string(kFlavourWords[static_cast<std::size_t>(flavour)]) +
         " Report ";
}

void WriteBulletin(ReportFile& file, ReportPeriod period,
                   const BulletinSource& source, Clock& clock) {
  const ProgramConfig& config = source.config;
  const auto [start_date, today, day_count] =
      DatesOf(period, source.stats, clock);
  if (file.paging().clear_screen) {
    file.Write(ClearScreenCode(file.flavour()));
  }

  const AreaListing listing{period,    start_date,         today,
                            day_count, source.stats.areas, source.numbers};
  // The listing has to be written before the closing block, since its rows are what the totals
  // count.
  const ReportTotals totals = WriteAreaListing(
      file, listing, ListingSettingsOf(config), source.program_title, clock);

  // With pausing on and a line count other than 0, the page break takes the place of the first
  // blank line; the second one follows either way.
  if (file.paging().pausing && file.line_count() != 0) {
    WritePageBreak(file);
  } else {
    file.WriteLine("");
  }
  file.WriteLine("");
  const GroupTableInput groups{source.stats.group_totals, config.group_flags,
                               source.group_names, config.bbs_name};
  // Only the long periods need the day count, for their averages per day.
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
  // Written last, after the prompt too, so that nothing of the bulletin follows the reset.
  file.Write(ResetCode(file.flavour()));
}

const std::string& ReportJob::FileName(const ProgramConfig& config) const {
  return index ? config.html_index_file
               : config.report_files.Get(period, flavour);
}

std::string ReportJob::Announcement() const {
  return index ? "Creating HTML Index " : CreatingText(period, flavour);
}

// The index is tested first because an index job's flavour and period do not matter.
void MakeReport(const ReportJob& job, const BulletinSource& source,
                ByteSink& out, Clock& clock) {
  if (job.index) {
    WriteHtmlIndex(out, source.config, source.program_title, clock);
  } else if (job.flavour == kFlavourHtml) {
    WriteHtmlReport(out, job.period, source, clock);
  } else if (job.flavour == kFlavourJson) {
    WriteJsonReport(out, job.period, source, clock);
  } else {
    OutputFlavour encoding = job.flavour;
    if (job.flavour == kFlavourUtf8Ansi) {
      // The ANSI bulletin, its bytes from 0x80 on turned into UTF-8.
      out.SetTransform(&PutCp437AsUtf8);
      // The bulletin is composed as ANSI and only its bytes change on the way out: 0xFE, the
      // square, becomes the three bytes E2 96 A0. The transform must be set before ReportFile
      // writes anything.
      encoding = kFlavourAnsi;
    }
    ReportFile file(out, encoding, PagingOf(source.config));
    WriteBulletin(file, job.period, source, clock);
  }
}

void AnnounceReport(const ReportJob& job, const ProgramConfig& config,
                    const StopContext& stop) {
  const std::string announcement = job.Announcement() + job.FileName(config);
  stop.console.WriteLine(std::string(kBullet) + announcement);
  stop.log.LogLine(announcement);
}

// The file is created before any of the report is made, so a name that cannot be written stops the
// run early, with the code of the failure.
std::unique_ptr<Replacement> CreateReportFile(const ReportJob& job,
                                              const ProgramConfig& config,
                                              FileSystem& files,
                                              const StopContext& stop) {
  const std::string& name = job.FileName(config);
  auto file = std::make_unique<Replacement>(files, name, ScratchLeaf(name));
  const Status created = file->Create();
  if (!created.ok()) {
    StopRun(stop, "Error Writing " + name, kReportDown, created.code());
  }
  return file;
}

// The signal is looked at before the commit, so a run that is stopped here does not replace the
// earlier report.
void PutInPlace(Replacement& file, Signals& signals) {
  StopIfSignalled(signals);
  // A report is written again by the next run, so it is not waited for on
  // the disk.
  file.Commit(Durability::kWritten);
}

void WriteReport(ReportPeriod period, OutputFlavour flavour,
                 const BulletinSource& source, Platform& platform,
                 const StopContext& stop) {
  // A period outside the codes is passed over without an announcement or a file, which also keeps
  // CreatingText within its table of period words.
  if (period < kPeriodTotal || period > kPeriodLastRun) {
    return;
  }
  const ReportJob job{period, flavour, false};
  AnnounceReport(job, source.config, stop);
  std::unique_ptr<Replacement> file =
      CreateReportFile(job, source.config, platform.files, stop);
  MakeReport(job, source, *file, platform.clock);
  PutInPlace(*file, platform.signals);
}

}  // namespace torv
