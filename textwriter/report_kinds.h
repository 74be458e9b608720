// The kinds of report the report writer makes, as the rows of one table.
//
// A kind is either made for every period (a bulletin flavour, the web page,
// the JSON document: one report and one configuration key per period,
// "TOTAL" + "_ANSI_FILE") or made once (the index page). Each row carries
// its key, the word it is announced with, its JSON name where it has one,
// its place in the run's order and its writer. The configuration, the
// announcement, the order of the run and the making of each report all
// read this table: adding a kind is its writer and one row.
#ifndef TORV_TEXTWRITER_REPORT_KINDS_H_
#define TORV_TEXTWRITER_REPORT_KINDS_H_

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/periods.h"

namespace torv {

struct ReportContext;
struct ReportKind;
class ReportSink;

// One report of a run: a kind, and its period when the kind has one.
struct ReportJob {
  const ReportKind* kind = nullptr;
  ReportPeriod period = kPeriodTotal;  // unused by a kind without periods
  // Which of the report's files: 1 for the report itself, 2 on for its
  // continuation pages.
  int part = 1;

  // The line that announces it, without the file name: "Creating Total
  // Ansi Report ", "Creating HTML Index ".
  std::string Announcement() const;
  // Its configuration key: "TOTAL_ANSI_FILE", "HTML_INDEX_FILE".
  std::string Key() const;
  // Its name in a JSON document: the period's ("total"), or the kind's.
  std::string_view JsonName() const;

  bool operator==(const ReportJob&) const = default;
};

// Makes the bytes of a report.
using ReportWriter = void (*)(const ReportJob& job,
                              const ReportContext& context, ReportSink& out);
// How many files a report takes (its first page and its continuation
// pages); none: one.
using ReportParts = int (*)(const ReportJob& job, const ReportContext& context);

struct ReportKind {
  // With periods: what follows the period's key ("_ANSI_FILE"); without:
  // the whole key ("HTML_INDEX_FILE").
  std::string_view key;
  // With periods: the kind's word in the announcement ("Ansi" in "Creating
  // Total Ansi Report "); without: the whole announcement.
  std::string_view word;
  // The name of a kind without periods in JSON documents (the periods have
  // their own); empty where it has none.
  std::string_view json_name;
  bool per_period;
  // The run writes the kinds stage by stage; within a stage the kinds with
  // periods period by period (in the order of the period codes), each
  // period's reports in the order of the table, then the kinds without.
  int stage;
  ReportWriter write;
  // A page or document of the web: linked from the pages, and copied with
  // gzip beside itself when WEB_GZIP asks for it.
  bool web_file = false;
  ReportParts parts = nullptr;
};

// Every kind, in the order of the table.
std::span<const ReportKind> ReportKinds();

// The kind with the given key ("_HTML_FILE", "HTML_INDEX_FILE"). Every
// caller names a row of the table.
const ReportKind& KindWithKey(std::string_view key);

// The report a configuration keyword names, if any.
std::optional<ReportJob> JobOfKey(std::string_view keyword);

// Every report in the order of a run. The Last-run bulletins go ASCII,
// ANSI, Avatar, unlike those of the other periods, as they always have.
const std::vector<ReportJob>& RunOrder();

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_KINDS_H_
