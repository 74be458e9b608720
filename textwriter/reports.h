// The bulletins: each written whole from the loaded database, in the order
// of the dispatch table.
#ifndef TORV_TEXTWRITER_REPORTS_H_
#define TORV_TEXTWRITER_REPORTS_H_

#include <string_view>

#include "common/config.h"
#include "common/gecho_setup.h"
#include "common/periods.h"
#include "common/platform.h"
#include "common/program.h"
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

// Writes the body of the bulletin of the period into an open file: the
// area listing, the group table, the totals, the prompt and the reset code.
void WriteBulletin(ReportFile& file, ReportPeriod period,
                   const BulletinSource& source, Clock& clock);

// Announces the bulletin of the period in the flavour on the console and in
// the log, writes it beside its configured file and puts it in place.
// Periods outside 1 to 7 write nothing. A file that cannot be created
// (a missing folder, a read-only bulletin, a name the host refuses) ends
// the run with "■ Error Writing" and the stop sequence.
void WriteReport(ReportPeriod period, OutputFlavour flavour,
                 const BulletinSource& source, Platform& platform,
                 const StopContext& stop);

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORTS_H_
