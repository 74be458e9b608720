// The bulletins: the report of a period as text for the BBS to show its
// callers, in code page 437 with the colour codes of its flavour (ANSI,
// Avatar, ASCII), and the ANSI bulletin in UTF-8. A bulletin holds the
// area listing, the group table, the totals, the press-enter prompt and
// the flavour's reset code.
#ifndef TORV_TEXTWRITER_BULLETIN_H_
#define TORV_TEXTWRITER_BULLETIN_H_

#include "common/text/cp437.h"
#include "textwriter/report_context.h"
#include "textwriter/report_file.h"
#include "textwriter/report_kinds.h"
#include "textwriter/report_sink.h"

namespace torv {

// What turns the bytes of the ANSI bulletin into the UTF-8 bulletin's.
inline constexpr ReportSink::Transform kUtf8Bulletin = &PutCp437AsUtf8;

// Writes the body of the period's bulletin into an open file.
void WriteBulletin(ReportFile& file, ReportPeriod period,
                   const ReportContext& context);

// The writers of the report kinds.
void WriteAnsiBulletin(const ReportJob& job, const ReportContext& context,
                       ReportSink& out);
void WriteAvatarBulletin(const ReportJob& job, const ReportContext& context,
                         ReportSink& out);
void WriteAsciiBulletin(const ReportJob& job, const ReportContext& context,
                        ReportSink& out);
// The ANSI bulletin, its bytes from 0x80 on turned into UTF-8 by
// kUtf8Bulletin.
void WriteUtf8Bulletin(const ReportJob& job, const ReportContext& context,
                       ReportSink& out);

}  // namespace torv

#endif  // TORV_TEXTWRITER_BULLETIN_H_
