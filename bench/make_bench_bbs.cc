// Writes a large BBS for the performance measurements into a folder: the
// configuration torv.cfg, GEcho's setup.ge and areafile.ge, and a TORV.DAT
// of the given number of areas, all from a fixed seed, so that two runs on
// the same day write the same bytes.
//
// The dates are relative to today: every area's Daily block began
// yesterday and the last run was yesterday, so a torvtext run today rolls
// every record over and writes it back. AREAFILE.GE lists the same areas in
// another order, some left out, some extra, and some with another group or
// passthru status, so that torvutil has records to drop and to change.
// crashmail.prefs lists the same areas for torv-crashmail.cfg, the BBS
// with CrashMail as its tosser; torv-web.cfg writes every report there is
// (43 files), torv.cfg the 21 bulletins.
//
// usage: make_bench_bbs FOLDER AREAS
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bench/bench_random.h"
#include "common/database/calendar.h"
#include "common/database/torv_dat.h"
#include "common/host/posix_platform.h"
#include "tests/support/fixtures.h"

namespace {

using torv::DayNumber;
using torv::ReportPeriod;
using torv::bench::Random;

constexpr std::uint64_t kSeed = 0x5EED70F5u;
constexpr long kMaxAreas = 65535;  // AreaNumber is 16-bit

constexpr std::array<std::string_view, 24> kTagWords = {
    "FIDO",    "NET",     "LOCAL",  "SYSOP",  "PROG",     "GAMES",
    "HAM",     "LINUX",   "OS2",    "DOS",    "C_ECHO",   "MODEMS",
    "TRADE",   "CHAT",    "NEWS",   "SCIFI",  "MUSIC",    "BOOKS",
    "WEATHER", "HISTORY", "PASCAL", "TRIVIA", "HARDWARE", "ASTRONOMY",
};

std::string Base36(std::uint32_t n) {
  constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[n % 36]);
    n /= 36;
  } while (n != 0);
  return text;
}

// A unique echotag of 3 to 35 characters: a word, a dot, the area's number
// in base 36 (which keeps it unique), and sometimes a tail.
std::string EchoTag(std::string_view prefix, std::uint32_t n, Random& random) {
  std::string tag = std::string(kTagWords[random.Below(kTagWords.size())]) +
                    "." + std::string(prefix) + Base36(n);
  const std::size_t length = 3 + random.Below(33);
  if (length > tag.size()) {
    tag += '-';
    while (tag.size() < length)
      tag += static_cast<char>('A' + random.Below(26));
  }
  return tag.substr(0, torv::kMaxEchoTag);
}

// '?' now and then, otherwise a letter.
char RandomGroup(Random& random) {
  return random.Chance(6) ? '?' : static_cast<char>('A' + random.Below(26));
}

// crashmail.prefs of the areas: an AREA line with a message base (none
// for a passthru area) and the GROUP line of a letter.
std::string CrashMailPrefs(
    const std::vector<torv::testing::GEchoAreaSpec>& areas) {
  std::string prefs =
      "; The performance bench BBS's CrashMail, written by "
      "make_bench_bbs.\nAKA 2:280/1001\n";
  std::size_t n = 0;
  for (const torv::testing::GEchoAreaSpec& area : areas) {
    if (area.options & torv::testing::kAreaOptionHidden) {
      continue;
    }
    prefs += "AREA \"" + area.echotag + "\" 2:280/1001";
    if (!(area.options & torv::testing::kAreaOptionPassthru)) {
      prefs += " JAM \"/var/spool/ftn/msg/" + std::to_string(++n) + "\"";
    }
    prefs += "\nEXPORT %2:280/1 2:280/2\n";
    if (area.group >= 'A' && area.group <= 'Z') {
      prefs += "GROUP " + std::string(1, static_cast<char>(area.group)) + "\n";
    }
  }
  return prefs;
}

// The configuration: every bulletin, every group, page pausing with a
// prompt, and a log. CR LF line ends, as the reader needs. With `web` also
// every UTF-8 bulletin, page and JSON document, and the index page.
std::string ConfigText(const std::string& excluded, bool web = false) {
  std::vector<std::string> lines = {
      "; The performance bench BBS, written by make_bench_bbs.",
      "BBSNAME The Bench Board",
      "LOG_FILE LOGS\\TORV.LOG",
      "GECHO_PATH GECHO",
      "TORV_PATH STATS\\",
      "GROUPS ?ABCDEFGHIJKLMNOPQRSTUVWXYZ",
      "EXCLUDE " + excluded,
      "PAGE_PAUSING",
      "PRESS_ENTER_PROMPT Press ^ENTER^ to continue, ^^ is a caret",
      "PRESS_ENTER_COLOR 15",
      "PRESS_ENTER_HILIGHT_COLOR $0C",
  };
  const std::array<std::pair<const char*, const char*>, 7> periods = {{
      {"TOTAL", "TOTAL"},
      {"TODAY", "TODAY"},
      {"MONTHLY", "MONTHLY"},
      {"WEEKLY", "WEEKLY"},
      {"YESTERDAY", "YESTERDAY"},
      {"YEARLY", "YEARLY"},
      {"LAST_RUN", "LASTRUN"},
  }};
  const std::array<std::pair<const char*, const char*>, 3> flavours = {{
      {"ANSI", "ANS"},
      {"AVATAR", "AVT"},
      {"ASCII", "ASC"},
  }};
  for (const auto& [key, file] : periods) {
    for (const auto& [flavour, extension] : flavours) {
      lines.push_back(std::string(key) + "_" + flavour + "_FILE BULLETIN\\" +
                      file + "." + extension);
    }
  }
  if (web) {
    const std::array<std::pair<const char*, const char*>, 3> web_flavours = {{
        {"UTF8", "UTF"},
        {"HTML", "HTM"},
        {"JSON", "JSN"},
    }};
    for (const auto& [key, file] : periods) {
      for (const auto& [flavour, extension] : web_flavours) {
        lines.push_back(std::string(key) + "_" + flavour + "_FILE BULLETIN\\" +
                        file + "." + extension);
      }
    }
    lines.push_back("HTML_INDEX_FILE BULLETIN\\INDEX.HTM");
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const long area_count = argc == 3 ? std::atol(argv[2]) : 0;
  if (area_count < 1 || area_count > kMaxAreas) {
    std::fprintf(stderr, "usage: make_bench_bbs FOLDER AREAS (1 to %ld)\n",
                 kMaxAreas);
    return 2;
  }
  namespace fs = std::filesystem;
  namespace tt = torv::testing;
  const fs::path folder = argv[1];
  for (const char* sub : {"gecho", "stats", "bulletin", "logs"}) {
    fs::create_directories(folder / sub);
  }
  Random random(kSeed);

  // The programs' own clock, so that the bench day is the day they see.
  torv::SystemClock clock;
  const DayNumber today = torv::Today(clock);
  const torv::CalendarDate date = torv::DayNumberToDate(today);
  std::array<DayNumber, torv::kPeriodCount + 1> start{};
  start[torv::kPeriodTotal] = today - 3000;
  start[torv::kPeriodDaily] = today - 1;
  start[torv::kPeriodMonthly] = torv::DateToDayNumber(1, date.month, date.year);
  start[torv::kPeriodWeekly] = today - torv::DayOfWeek(today);
  start[torv::kPeriodYesterday] = today - 2;
  start[torv::kPeriodYearly] = torv::DateToDayNumber(1, 1, date.year);
  start[torv::kPeriodLastRun] = today - 1;

  torv::HeaderRecord header = torv::FreshHeader(today);
  for (ReportPeriod p : torv::kAllPeriods) {
    torv::PeriodCounters counters;
    counters.start_date = start[p];
    counters.messages = torv::bench::SpreadCount(random);
    counters.dupes = torv::bench::SpreadCount(random);
    header.SetPeriod(p, counters);
  }
  header.SetFirstDate(start[torv::kPeriodTotal]);
  header.SetRunDate(today - 1);

  std::vector<torv::AreaRecord> records;
  std::vector<tt::GEchoAreaSpec> gecho_areas;
  records.reserve(static_cast<std::size_t>(area_count));
  for (long i = 0; i < area_count; ++i) {
    tt::AreaSpec fields;
    fields.echotag = EchoTag("", static_cast<std::uint32_t>(i), random);
    fields.group = RandomGroup(random);
    fields.area_number = static_cast<std::uint16_t>(i + 1);
    fields.passthru = i % 3 == 0 ? 1 : 0;
    for (ReportPeriod p : torv::kAllPeriods) {
      fields.periods[p].start_date = start[p];
      for (std::int32_t& other : fields.periods[p].other_counts) {
        other = torv::bench::SpreadCount(random);
      }
      fields.periods[p].messages = torv::bench::SpreadCount(random);
      fields.periods[p].dupes = torv::bench::SpreadCount(random);
    }
    fields.first_date =
        start[torv::kPeriodTotal] + static_cast<DayNumber>(random.Below(2000));
    fields.run_date = today - 1;
    for (std::uint8_t& byte : fields.reserved) {
      byte = static_cast<std::uint8_t>(random.Below(256));
    }
    fields.echotag_slack = static_cast<char>(random.Below(256));
    records.push_back(tt::MakeArea(fields));

    // GEcho's view: 2 in 100 areas unknown, 1 in 100 left out, 10 in 100
    // in another group, 10 in 100 with the other passthru status, 5 in 100
    // with the echotag in lower case (the lookup ignores case).
    if (random.Chance(2)) continue;
    tt::GEchoAreaSpec gecho;
    gecho.echotag = fields.echotag;
    if (random.Chance(5)) {
      std::transform(gecho.echotag.begin(), gecho.echotag.end(),
                     gecho.echotag.begin(), [](char c) {
                       return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32)
                                                     : c;
                     });
    }
    gecho.group = static_cast<std::uint8_t>(
        random.Chance(10) ? RandomGroup(random) : fields.group);
    bool passthru = fields.passthru == 1;
    if (random.Chance(10)) passthru = !passthru;
    gecho.options = passthru ? tt::kAreaOptionPassthru : 0;
    if (random.Chance(1)) gecho.options |= tt::kAreaOptionHidden;
    gecho_areas.push_back(gecho);
  }
  // 3 in 100 more areas that only GEcho carries.
  for (long i = 0; i < area_count * 3 / 100; ++i) {
    tt::GEchoAreaSpec gecho;
    gecho.echotag = EchoTag("NEW", static_cast<std::uint32_t>(i), random);
    gecho.group = static_cast<std::uint8_t>(RandomGroup(random));
    gecho.options = random.Chance(33) ? tt::kAreaOptionPassthru : 0;
    gecho_areas.push_back(gecho);
  }
  // Another order: a Fisher-Yates shuffle.
  for (std::size_t i = gecho_areas.size(); i > 1; --i) {
    std::swap(gecho_areas[i - 1],
              gecho_areas[random.Below(static_cast<std::uint32_t>(i))]);
  }
  tt::AreaFileGeSpec areafile;
  areafile.areas = std::move(gecho_areas);

  tt::SetupGeSpec setup;
  setup.log_style = 2;
  for (std::size_t g = 0; g < setup.group_names.size(); ++g) {
    setup.group_names[g] =
        "Group " + std::string(1, static_cast<char>('A' + g)) + " echoes";
  }

  const std::string config = ConfigText(records.front().EchoTag());
  tt::WriteBinaryFile((folder / "torv.cfg").string(), config);
  // Every report torvtext can write: the 21 bulletins and the other 22.
  tt::WriteBinaryFile((folder / "torv-web.cfg").string(),
                      ConfigText(records.front().EchoTag(), true));
  // The same BBS with CrashMail as its tosser: its crashmail.prefs lists
  // the areas of AREAFILE.GE (but those GEcho leaves out of its lists).
  tt::WriteBinaryFile((folder / "torv-crashmail.cfg").string(),
                      config + "CRASHMAIL_PREFS crashmail.prefs\r\n");
  tt::WriteBinaryFile((folder / "crashmail.prefs").string(),
                      CrashMailPrefs(areafile.areas));
  tt::WriteBinaryFile((folder / "gecho" / "setup.ge").string(),
                      tt::SetupGeBytes(setup));
  tt::WriteBinaryFile((folder / "gecho" / "areafile.ge").string(),
                      tt::AreaFileGeBytes(areafile));
  tt::WriteBinaryFile((folder / "stats" / "TORV.DAT").string(),
                      tt::TorvDatBytes(header, records));
  return 0;
}
