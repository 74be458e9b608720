// Writing a bulletin's body.
#include "textwriter/bulletin.h"

#include "textwriter/area_report.h"
#include "textwriter/group_tables.h"
#include "textwriter/report_encoding.h"
#include "textwriter/report_layout.h"
#include "textwriter/report_totals.h"

namespace torv {
namespace {

// Turns one report job into a finished bulletin. The four report writers differ only in the
// flavour they pass here and, for UTF-8, in a transform set on the sink beforehand. A ReportFile
// is made for the one job, and WriteBulletin sends the parts through it in their fixed order, from
// the area listing to the reset code. The listing and the page break after it are linked by the
// file's line count.
void WriteIn(OutputFlavour flavour, const ReportJob& job,
             const ReportContext& context, ReportSink& out) {
  ReportFile file(out, flavour, PagingOf(context.config));
  WriteBulletin(file, job.period, context);
}

}  // namespace

void WriteBulletin(ReportFile& file, ReportPeriod period,
                   const ReportContext& context) {
  const ReportConfig& config = context.config;
  const PeriodNumbers& numbers = context.NumbersOf(period);
  const PeriodDates& dates = numbers.dates();
  if (file.paging().clear_screen) {
    file.Write(ClearScreenCode(file.flavour()));
  }
  WriteAreaListing(
      file, numbers, context.stats.areas,
      ListingTitles{context.program_title, config.bbs_name, config.one_report},
      context.clock);

  // A count of 0 means the listing has just broken the page itself, so another break here would
  // give the caller an empty page.
  if (file.paging().pausing && file.line_count() != 0) {
    WritePageBreak(file);
  } else {
    file.WriteLine("");
  }
  file.WriteLine("");
  // The table and the totals are chosen together: long periods get per-day averages and totals
  // that take the day count, short ones neither.
  if (numbers.long_period()) {
    GroupTable(file, numbers.Groups(), period, config.bbs_name, context.clock);
    WriteTotalsSince(file, numbers.totals(), dates.start, dates.day_count,
                     config.no_passthru);
  } else {
    DailyGroupTable(file, numbers.Groups(), period, config.bbs_name,
                    context.clock);
    WriteTotalsFor(file, numbers.totals(), dates.start, config.no_passthru);
  }
  if (file.paging().prompt_given) {
    WritePressEnterPrompt(file);
  }
  // Comes last, after the prompt, so that no colour set by the bulletin stays in force behind it.
  file.Write(ResetCode(file.flavour()));
}

void WriteAnsiBulletin(const ReportJob& job, const ReportContext& context,
                       ReportSink& out) {
  WriteIn(kFlavourAnsi, job, context, out);
}

void WriteAvatarBulletin(const ReportJob& job, const ReportContext& context,
                         ReportSink& out) {
  WriteIn(kFlavourAvatar, job, context, out);
}

void WriteAsciiBulletin(const ReportJob& job, const ReportContext& context,
                        ReportSink& out) {
  WriteIn(kFlavourAscii, job, context, out);
}

void WriteUtf8Bulletin(const ReportJob& job, const ReportContext& context,
                       ReportSink& out) {
  // Has to precede WriteIn, whose first bytes may already be the clear-screen code.
  out.SetTransform(kUtf8Bulletin);
  WriteIn(kFlavourAnsi, job, context, out);
}

}  // namespace torv
