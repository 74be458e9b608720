// The bulletins: each written whole from the loaded database, in the order
// of the dispatch table.
#ifndef TORV_TEXTWRITER_REPORTS_H_
#define TORV_TEXTWRITER_REPORTS_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/database/calendar.h"
#include "common/database/groups.h"
#include "common/database/periods.h"
#include "common/files/byte_sink.h"
#include "common/files/replacement.h"
#include "common/host/platform.h"
#include "common/run/config.h"
#include "common/run/program.h"
#include "textwriter/area_report.h"
#include "textwriter/database.h"
#include "textwriter/report_file.h"

namespace torv {

// What the bulletins are made from.
struct BulletinSource {
  const Statistics& stats;
  const ProgramConfig& config;
  const GroupNames& group_names;
  std::string_view program_title;  // centred in the banner line
  // Row numbers kept from one bulletin of a period to the next; optional.
  RowNumbers* numbers = nullptr;
};

// The line that announces a bulletin ("Creating Daily Ansi Report "),
// without the file name.
std::string CreatingText(ReportPeriod period, OutputFlavour flavour);

// The period's word in that line ("Total", "Yesterday's Daily").
std::string_view PeriodWord(ReportPeriod period);

// The dates of a period's report, as its bulletin shows them.
struct PeriodDates {
  DayNumber start;  // the header's StartDate of the period
  DayNumber today;
  std::uint16_t day_count;  // PeriodDayCount(start, today)
};
PeriodDates DatesOf(ReportPeriod period, const Statistics& stats, Clock& clock);

// Writes the body of the bulletin of the period into an open file: the
// area listing, the group table, the totals, the prompt and the reset code.
void WriteBulletin(ReportFile& file, ReportPeriod period,
                   const BulletinSource& source, Clock& clock);

// One report of a run: a period in a flavour, or the index page.
struct ReportJob {
  ReportPeriod period = kPeriodTotal;
  OutputFlavour flavour = kFlavourAnsi;
  bool index = false;  // HTML_INDEX_FILE; period and flavour unused

  // The file the configuration names for it.
  const std::string& FileName(const ProgramConfig& config) const;
  // The line that announces it, without the file name.
  std::string Announcement() const;
};

// What a period's web page and JSON document work from: the period, its
// dates, its area listing and the settings that choose the areas.
struct PeriodFrame {
  PeriodFrame(ReportPeriod period, const BulletinSource& source, Clock& clock);

  const ReportPeriod period;
  const bool long_period;  // Total, Monthly, Weekly, Yearly
  const PeriodDates dates;
  const AreaListing listing;
  const ListingSettings settings;
};

// Makes the bytes of the report into `out`.
void MakeReport(const ReportJob& job, const BulletinSource& source,
                ByteSink& out, Clock& clock);

// Announces the report on the console and in the log.
void AnnounceReport(const ReportJob& job, const ProgramConfig& config,
                    const StopContext& stop);

// The scratch file beside the report's file, created. A file that cannot
// be created (a missing folder, a read-only bulletin, a folder in its
// place, a name the host refuses) ends the run with "■ Error Writing" and
// the stop sequence.
std::unique_ptr<Replacement> CreateReportFile(const ReportJob& job,
                                              const ProgramConfig& config,
                                              FileSystem& files,
                                              const StopContext& stop);

// Puts the written report in its place, unless a signal came meanwhile,
// which ends the run first.
void PutInPlace(Replacement& file, Signals& signals);

// One report, written on this thread: announced, made into its scratch
// file and put in place. Periods outside 1 to 7 write nothing.
void WriteReport(ReportPeriod period, OutputFlavour flavour,
                 const BulletinSource& source, Platform& platform,
                 const StopContext& stop);

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORTS_H_
