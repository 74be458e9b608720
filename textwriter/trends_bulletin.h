// The trends bulletin for callers, in the bulletins' style: the title
// block, then the echoes that grew most and those that fell most, their
// last 30 days against the 30 before, each with a 30-day bar of code page
// 437 shades.
#ifndef TORV_TEXTWRITER_TRENDS_BULLETIN_H_
#define TORV_TEXTWRITER_TRENDS_BULLETIN_H_

namespace torv {

struct ReportContext;
struct ReportJob;
class ReportSink;

// TRENDS_ANSI_FILE and TRENDS_ASCII_FILE.
void WriteTrendsAnsi(const ReportJob& job, const ReportContext& context,
                     ReportSink& out);
void WriteTrendsAscii(const ReportJob& job, const ReportContext& context,
                      ReportSink& out);

}  // namespace torv

#endif  // TORV_TEXTWRITER_TRENDS_BULLETIN_H_
