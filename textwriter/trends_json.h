// The trends as a JSON document for scripts: the board's messages of each
// kept day, each group's of each month, and the rising and falling echoes
// with their 30 days (docs/torv-trends.schema.json, torv-json(5)).
#ifndef TORV_TEXTWRITER_TRENDS_JSON_H_
#define TORV_TEXTWRITER_TRENDS_JSON_H_

namespace torv {

struct ReportContext;
struct ReportJob;
class ReportSink;

// TRENDS_JSON_FILE.
void WriteTrendsJson(const ReportJob& job, const ReportContext& context,
                     ReportSink& out);

}  // namespace torv

#endif  // TORV_TEXTWRITER_TRENDS_JSON_H_
