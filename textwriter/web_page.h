// What every web page of a run shares: the head with its style sheet, its
// description and an icon that needs no request, the header with the
// program, the title, the dates of the data and the moment it was
// written, and the navigation between the reports of the run. The pages
// stand alone: no script, nothing fetched from elsewhere; dark like the
// bulletins, light where the reader's system asks for it.
#ifndef TORV_TEXTWRITER_WEB_PAGE_H_
#define TORV_TEXTWRITER_WEB_PAGE_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/host/platform.h"
#include "textwriter/report_context.h"
#include "textwriter/report_kinds.h"
#include "textwriter/web_text.h"

namespace torv {

// The style sheet every page carries.
extern const char kPageStyle[];

// The head of a page and the start of its body; texts in code page 437.
void WritePageStart(WebWriter& page, std::string_view title,
                    std::string_view description);

// The header: the program, the heading, the line of the dates the data
// covers (none when empty) and the moment the page was written, with its
// offset from UTC.
void WritePageHeader(WebWriter& page, const ReportContext& context,
                     std::string_view heading, std::string_view dates);

// The navigation between the reports: the index, the page of each period
// and the other pages of the run, `here` named without a link, and
// the JSON document of `here`'s period when it has one.
void WriteReportNav(WebWriter& page, const ReportJob& here,
                    const ReportContext& context);

// The end of the page.
void WritePageEnd(WebWriter& page);

// "Nov 10, 2025 to Dec 15, 2026, 401 days" for a period of several days,
// "Dec 15, 2026" for one.
std::string PeriodDatesText(DayNumber start, DayNumber end, bool long_period,
                            int day_count);

}  // namespace torv

#endif  // TORV_TEXTWRITER_WEB_PAGE_H_
