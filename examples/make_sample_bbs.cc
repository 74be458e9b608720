// Writes the binary files of the sample BBS into a folder: GEcho's
// setup.ge and areafile.ge, and a TORV.DAT of 40 areas whose periods are
// dated relative to today, so that every bulletin has something to show.
//
// usage: make_sample_bbs FOLDER
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/torv_dat.h"
#include "tests/support/fixtures.h"

namespace {

using torv::DayNumber;
using torv::PeriodCounters;

struct SampleArea {
  const char* echotag;
  char group;
  bool passthru;
};

// Groups A to E, some passthru areas, two areas the configuration
// excludes (LOCAL.TEST, NET.ADMIN) and one with a stray group byte.
const SampleArea kAreas[] = {
    {"SYSOP.CHAT", 'A', false},    {"NET.ADMIN", 'A', false},
    {"NODELIST.NEWS", 'A', true},  {"FIDO.NEWS", 'A', false},
    {"ECHO.POLICY", 'A', false},   {"ZONE.ANNOUNCE", 'A', true},
    {"BBS.ADS", 'A', false},       {"LOCAL.TALK", 'B', false},
    {"LOCAL.TEST", 'B', false},    {"LOCAL.FORSALE", 'B', false},
    {"LOCAL.EVENTS", 'B', false},  {"LOCAL.WEATHER", 'B', true},
    {"LOCAL.SPORTS", 'B', false},  {"PROGRAMMING", 'C', false},
    {"C_ECHO", 'C', false},        {"PASCAL", 'C', false},
    {"ASSEMBLER", 'C', true},      {"OS2.PROG", 'C', false},
    {"LINUX.HELP", 'C', false},    {"GAMES.ADVENTURE", 'D', false},
    {"GAMES.STRATEGY", 'D', true}, {"DOOR.GAMES", 'D', false},
    {"TRIVIA", 'D', false},        {"CHESS", 'D', false},
    {"MODEMS", 'E', false},        {"HARDWARE", 'E', false},
    {"HAM.RADIO", 'E', true},      {"ELECTRONICS", 'E', false},
    {"SCIFI", '?', false},         {"MOVIES", '?', false},
    {"MUSIC", '?', true},          {"COOKING", '?', false},
    {"GARDENING", 'E', false},     {"BOOKS", 'D', false},
    {"TRAVEL", 'B', false},        {"HISTORY", 'C', false},
    {"ASTRONOMY", 'E', true},      {"PHOTOGRAPHY", 'D', false},
    {"PETS", 'x', false},          {"HUMOR", 'A', false},
};

// A small deterministic spread of counts.
std::int32_t Count(std::size_t area, int period, int scale) {
  return static_cast<std::int32_t>(
             (area * 37 + static_cast<std::size_t>(period) * 11) % 17) *
         scale;
}

DayNumber TodayFromSystemClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return torv::DateToDayNumber(local.tm_mday, local.tm_mon + 1,
                               local.tm_year + 1900);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_bbs FOLDER\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path folder = argv[1];
  fs::create_directories(folder / "gecho");
  fs::create_directories(folder / "stats");

  const DayNumber today = TodayFromSystemClock();
  const torv::CalendarDate date = torv::DayNumberToDate(today);
  const int weekday = torv::DayOfWeek(today);
  DayNumber start[8] = {};
  start[torv::kPeriodTotal] = today - 400;
  start[torv::kPeriodDaily] = today;
  start[torv::kPeriodMonthly] = torv::DateToDayNumber(1, date.month, date.year);
  start[torv::kPeriodWeekly] = today - weekday;  // the last Sunday
  start[torv::kPeriodYesterday] = today - 1;
  start[torv::kPeriodYearly] = torv::DateToDayNumber(1, 1, date.year);
  start[torv::kPeriodLastRun] = today;
  const int scale[8] = {0, 900, 3, 60, 15, 3, 400, 1};

  torv::HeaderRecord header = torv::FreshHeader(today);
  for (torv::ReportPeriod p : torv::kAllPeriods) {
    PeriodCounters counters;
    counters.start_date = start[p];
    header.SetPeriod(p, counters);
  }
  header.SetFirstDate(start[torv::kPeriodTotal]);
  header.SetRunDate(today - 1);

  std::vector<torv::AreaRecord> records;
  torv::testing::AreaFileGeSpec areafile;
  for (std::size_t i = 0; i < std::size(kAreas); ++i) {
    const SampleArea& area = kAreas[i];
    torv::testing::AreaSpec spec;
    spec.echotag = area.echotag;
    spec.group = area.group;
    spec.area_number = static_cast<std::uint16_t>(i + 1);
    spec.passthru = area.passthru ? 1 : 0;
    for (torv::ReportPeriod p : torv::kAllPeriods) {
      spec.periods[p].start_date = start[p];
      spec.periods[p].messages = Count(i, p, scale[p]);
      spec.periods[p].dupes = Count(i, p + 3, scale[p]) / 8;
    }
    records.push_back(torv::testing::MakeArea(spec));

    // GEcho's view differs in a few places, for torvutil to put right:
    // HUMOR has moved to group B, MUSIC is no longer passthru, and GEcho
    // no longer carries TRIVIA.
    torv::testing::GEchoAreaSpec gecho;
    gecho.echotag = area.echotag;
    gecho.group =
        static_cast<std::uint8_t>(area.group == 'x' ? 'D' : area.group);
    gecho.options = area.passthru ? torv::testing::kAreaOptionPassthru : 0;
    if (gecho.echotag == "HUMOR") {
      gecho.group = 'B';
    }
    if (gecho.echotag == "MUSIC") {
      gecho.options = 0;
    }
    if (gecho.echotag == "TRIVIA") {
      continue;
    }
    areafile.areas.push_back(gecho);
  }

  torv::testing::SetupGeSpec setup;
  setup.log_style = 2;
  setup.group_names = {"Fidonet Admin", "Local Echoes", "Programming", "Games",
                       "Technology"};

  torv::testing::WriteBinaryFile((folder / "gecho" / "setup.ge").string(),
                                 torv::testing::SetupGeBytes(setup));
  torv::testing::WriteBinaryFile((folder / "gecho" / "areafile.ge").string(),
                                 torv::testing::AreaFileGeBytes(areafile));
  torv::testing::WriteBinaryFile((folder / "stats" / "TORV.DAT").string(),
                                 torv::testing::TorvDatBytes(header, records));
  return 0;
}
