// Fuzz target: a whole "torvtext CFG /WRITEAREA" run in memory, with
// random settings and a random TORV.DAT. The input is
//
//   byte 0        which moment the clock stands at (kMoments)
//   bytes 1..     configuration lines, up to kSeparator
//   after it      TORV.DAT (no separator: there is no TORV.DAT)
//
// The configuration part sets what the bulletins show (GROUPS, EXCLUDE,
// ONE_REPORT, NO_PASSTHRU, PAGE_PAUSING, CLEARSCREEN, the prompt and its
// colours, BBSNAME ...); lines added behind it fix where the files lie, so
// that every run writes all 21 bulletins, the UTF-8 bulletins, the pages
// and the JSON documents of the seven periods, and the index page.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/periods.h"
#include "common/database/torv_dat.h"
#include "common/host/platform.h"
#include "common/text/cp437.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/json_check.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/test_doubles.h"
#include "textwriter/report_encoding.h"
#include "textwriter/text_driver.h"

namespace {

using torv::kRecordSize;
using torv::LocalDateTime;

constexpr std::string_view kSeparator = "\n--TORV.DAT--\n";

// A Tuesday, a Sunday that starts a year, a leap day at midnight's edge,
// the first of a month.
constexpr LocalDateTime kMoments[] = {{1992, 12, 15, 15, 7, 9},
                                      {1995, 1, 1, 0, 0, 0},
                                      {2000, 2, 29, 23, 59, 59},
                                      {2026, 12, 1, 12, 0, 0}};

// What a report file holds: a code page 437 bulletin (its flavour), the
// UTF-8 bulletin, a page or a JSON document.
enum Output : int {
  kAnsi = torv::kFlavourAnsi,
  kAvatar = torv::kFlavourAvatar,
  kAscii = torv::kFlavourAscii,
  kUtf8,
  kHtml,
  kJson,
};

struct Bulletin {
  const char* key;  // the period's word, or the whole key of the index
  std::string file;
  Output output;
  const char* flavour_key;
  bool index = false;
};

std::vector<Bulletin> Bulletins() {
  const char* const kPeriods[] = {"TOTAL",     "TODAY",  "MONTHLY", "WEEKLY",
                                  "YESTERDAY", "YEARLY", "LAST_RUN"};
  const struct {
    const char* name;
    Output output;
  } kFlavours[] = {{"ANSI", kAnsi}, {"AVATAR", kAvatar}, {"ASCII", kAscii},
                   {"UTF8", kUtf8}, {"HTML", kHtml},     {"JSON", kJson}};
  std::vector<Bulletin> bulletins;
  for (const char* period : kPeriods) {
    for (const auto& flavour : kFlavours) {
      bulletins.push_back({period,
                           "B/" + std::string(period) + "." +
                               std::string(flavour.name).substr(0, 3),
                           flavour.output, flavour.name});
    }
  }
  bulletins.push_back({"HTML_INDEX_FILE", "B/INDEX.HTM", kHtml, "", true});
  return bulletins;
}

// The fuzzed lines, then the fixed ones. A Ctrl-Z would end the file
// before the fixed lines, so it is taken as a blank.
std::string ConfigText(std::string_view fuzzed,
                       const std::vector<Bulletin>& bulletins) {
  std::string text(fuzzed);
  for (char& c : text) {
    if (c == '\x1a') {
      c = ' ';
    }
  }
  text +=
      "\r\nLOG_FILE torv.log\r\nGECHO_PATH .\r\nTORV_PATH .\r\n"
      "LOCK_WAIT 0\r\n";
  for (const Bulletin& b : bulletins) {
    text += b.index ? std::string(b.key)
                    : std::string(b.key) + "_" + b.flavour_key + "_FILE";
    text += " " + b.file + "\r\n";
  }
  return text;
}

// One run of torvtext on the files; its exit status.
int RunOnce(torv::testing::MemoryFileSystem& files, LocalDateTime moment) {
  torv::testing::FakeConsole console;
  torv::testing::FixedClock clock(moment);
  torv::Platform platform{console, files, clock};
  return torv::RunTorvText({"torv.cfg", "/WRITEAREA"}, platform);
}

std::size_t Occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

bool Same(std::string_view a, std::string_view b, std::size_t from,
          std::size_t to) {
  return a.substr(from, to - from) == b.substr(from, to - from);
}

// A rolled record keeps every field the roll-over does not own: echotag,
// group, area number, the Total and Last-run blocks, the dates (but the
// header's run date, which becomes today), passthru and the reserved
// bytes. A block it owns is left alone or started anew on today with zero
// counters; Yesterday is left alone or takes the old Daily block.
void CheckRolledRecord(std::string_view before, std::string_view after,
                       bool header, torv::DayNumber today) {
  FUZZ_CHECK(Same(before, after, 0, torv::kPeriodsOffset));
  for (torv::ReportPeriod p : {torv::kPeriodTotal, torv::kPeriodLastRun}) {
    const std::size_t at = torv::PeriodOffset(p);
    FUZZ_CHECK(Same(before, after, at, at + torv::kPeriodBlockSize));
  }
  FUZZ_CHECK(Same(before, after, torv::kFirstDateOffset, torv::kRunDateOffset));
  FUZZ_CHECK(Same(before, after, torv::kPassthruOffset, kRecordSize));
  const torv::TorvRecord old_record(before);
  const torv::TorvRecord new_record(after);
  FUZZ_CHECK(new_record.RunDate() == (header ? today : old_record.RunDate()));

  torv::PeriodCounters fresh;
  fresh.start_date = today;
  for (torv::ReportPeriod p : {torv::kPeriodDaily, torv::kPeriodMonthly,
                               torv::kPeriodWeekly, torv::kPeriodYearly}) {
    FUZZ_CHECK(new_record.Period(p) == old_record.Period(p) ||
               new_record.Period(p) == fresh);
  }
  const bool daily_rolled = new_record.Period(torv::kPeriodDaily) !=
                            old_record.Period(torv::kPeriodDaily);
  FUZZ_CHECK(new_record.Period(torv::kPeriodYesterday) ==
             (daily_rolled ? old_record.Period(torv::kPeriodDaily)
                           : old_record.Period(torv::kPeriodYesterday)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const LocalDateTime moment =
      kMoments[data[0] % (sizeof kMoments / sizeof kMoments[0])];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1,
                              size - 1);
  const std::size_t split = rest.find(kSeparator);
  const std::string_view config_part = rest.substr(0, split);
  const bool has_database = split != std::string_view::npos;
  const std::string database =
      has_database ? std::string(rest.substr(split + kSeparator.size()))
                   : std::string();

  const std::vector<Bulletin> bulletins = Bulletins();
  torv::testing::MemoryFileSystem files;
  files.Add("torv.cfg", ConfigText(config_part, bulletins));
  torv::testing::SetupGeSpec setup;
  setup.log_style = 2;
  setup.group_names[0] = "Group A";
  setup.group_names[25] = std::string(21, 'Z');
  files.Add("SETUP.GE", torv::testing::SetupGeBytes(setup));
  files.MakeDirectory("B");
  if (has_database) {
    files.Add("TORV.DAT", database);
  }

  const int status = RunOnce(files, moment);

  // What the run must end with, from the size of TORV.DAT alone: a missing
  // file is started afresh, a file without a whole header record or with a
  // piece of a record at its end is a read error, a header alone is "No
  // Data to list".
  const std::size_t records = database.size() / kRecordSize;
  const bool damaged =
      has_database &&
      (records == 0 || (records > 1 && database.size() % kRecordSize != 0));
  FUZZ_CHECK(status == (damaged ? 100 : 0));

  std::set<std::string> expected_names = {"torv.cfg", "SETUP.GE", "torv.log"};
  if (has_database) {
    expected_names.insert("TORV.DAT");
    expected_names.insert("TORV.LCK");
  }
  const bool ran_through = status == 0 && (!has_database || records > 1);
  if (ran_through) {
    for (const Bulletin& b : bulletins) {
      expected_names.insert(b.file);
    }
  }
  // No scratch file is left, and nothing else is made.
  const std::set<std::string> names = files.FileNames();
  if (status == 0) {
    FUZZ_CHECK(names == expected_names);
  } else {
    for (const std::string& name : names) {
      FUZZ_CHECK(!name.ends_with(".###"));
    }
  }
  if (has_database && records == 1 && status == 0) {
    FUZZ_CHECK(files.Contents("TORV.DAT") == database);
  }
  if (!ran_through) {
    return 0;
  }

  for (const Bulletin& b : bulletins) {
    const std::string text = files.Contents(b.file);
    if (b.output == kUtf8) {
      // The ANSI bulletin of the period, in UTF-8.
      FUZZ_CHECK(text == torv::Cp437ToUtf8(files.Contents(
                             "B/" + std::string(b.key) + ".ANS")));
      continue;
    }
    if (b.output == kHtml) {
      // Whatever the BBS name, the echotags and the group names hold, the
      // page is UTF-8 and none of them became markup.
      FUZZ_CHECK(text.starts_with("<!DOCTYPE html>\n") &&
                 text.ends_with("</html>\n"));
      FUZZ_CHECK(torv::fuzzing::IsUtf8(text));
      FUZZ_CHECK(text.find("<script") == std::string::npos);
      FUZZ_CHECK(Occurrences(text, "<table") == Occurrences(text, "</table>"));
      FUZZ_CHECK(Occurrences(text, "<tr>") == Occurrences(text, "</tr>"));
      continue;
    }
    if (b.output == kJson) {
      FUZZ_CHECK(torv::fuzzing::IsJson(text));
      continue;
    }
    const auto flavour = static_cast<torv::OutputFlavour>(b.output);
    const std::string end = "\r\n" + torv::ResetCode(flavour);
    FUZZ_CHECK(text.ends_with(end));
    // The ASCII flavour writes no colour code of its own.
    if (flavour == torv::kFlavourAscii &&
        config_part.find_first_of("\x1b\x16") == std::string_view::npos &&
        database.find_first_of("\x1b\x16") == std::string::npos) {
      FUZZ_CHECK(text.find_first_of("\x1b\x16") == std::string::npos);
    }
  }
  if (!has_database) {
    return 0;
  }

  const std::string rolled = files.Contents("TORV.DAT");
  FUZZ_CHECK(rolled.size() == database.size());
  const torv::DayNumber today =
      torv::DateToDayNumber(moment.day, moment.month, moment.year);
  for (std::size_t r = 0; r < records; ++r) {
    CheckRolledRecord(
        std::string_view(database).substr(r * kRecordSize, kRecordSize),
        std::string_view(rolled).substr(r * kRecordSize, kRecordSize), r == 0,
        today);
  }

  // A second run on the same day finds nothing more to roll over.
  FUZZ_CHECK(RunOnce(files, moment) == 0);
  FUZZ_CHECK(files.Contents("TORV.DAT") == rolled);
  return 0;
}
