// The table of report kinds as the run reads it: the order of a run's
// reports and the line that announces each.
#include "textwriter/report_kinds.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace torv {
namespace {

// The 21 bulletins period by period (the Last-run ones ASCII first), then
// period by period the UTF-8 bulletin, the page and the document, then the
// index page, then the reports of the history.
TEST(ReportKindsTest, RunOrderIsTheBulletinsThenTheWebReportsThenTheIndex) {
  std::vector<std::string> keys;
  for (const ReportJob& job : RunOrder()) {
    keys.push_back(job.Key());
  }
  std::vector<std::string> expected;
  for (const char* period :
       {"TOTAL", "TODAY", "MONTHLY", "WEEKLY", "YESTERDAY", "YEARLY"}) {
    for (const char* kind : {"_ANSI_FILE", "_AVATAR_FILE", "_ASCII_FILE"}) {
      expected.push_back(std::string(period) + kind);
    }
  }
  for (const char* kind : {"_ASCII_FILE", "_ANSI_FILE", "_AVATAR_FILE"}) {
    expected.push_back(std::string("LAST_RUN") + kind);
  }
  for (const char* period : {"TOTAL", "TODAY", "MONTHLY", "WEEKLY", "YESTERDAY",
                             "YEARLY", "LAST_RUN"}) {
    for (const char* kind : {"_UTF8_FILE", "_HTML_FILE", "_JSON_FILE"}) {
      expected.push_back(std::string(period) + kind);
    }
  }
  expected.push_back("HTML_INDEX_FILE");
  for (const char* key :
       {"TRENDS_ANSI_FILE", "TRENDS_ASCII_FILE", "TRENDS_HTML_FILE",
        "TRENDS_JSON_FILE", "DORMANT_FILE"}) {
    expected.push_back(key);
  }
  EXPECT_EQ(keys, expected);
}

TEST(ReportKindsTest, AnnouncementsAndJsonNames) {
  struct Case {
    const char* key;
    const char* announcement;
    const char* json_name;
  };
  const Case kCases[] = {
      {"YESTERDAY_AVATAR_FILE", "Creating Yesterday's Daily Avatar Report ",
       "yesterday"},
      {"LAST_RUN_UTF8_FILE", "Creating Last Run UTF-8 Ansi Report ",
       "last_run"},
      {"TODAY_HTML_FILE", "Creating Daily HTML Report ", "daily"},
      {"MONTHLY_JSON_FILE", "Creating Monthly JSON Report ", "monthly"},
      {"HTML_INDEX_FILE", "Creating HTML Index ", "index"},
      {"TRENDS_JSON_FILE", "Creating Trends JSON Report ", "trends"},
      {"DORMANT_FILE", "Creating Dormant Area List ", "dormant"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.key);
    const std::optional<ReportJob> job = JobOfKey(c.key);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->Announcement(), c.announcement);
    EXPECT_EQ(job->JsonName(), c.json_name);
    EXPECT_NE(job->kind->write, nullptr);
  }
}

}  // namespace
}  // namespace torv
