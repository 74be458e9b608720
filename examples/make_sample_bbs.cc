// Writes the binary files of the sample BBS into a folder: GEcho's
// setup.ge and areafile.ge, a TORV.DAT of 40 areas whose periods are dated
// relative to today, so that every bulletin has something to show, and
// the history of its last 120 days (stats/HISTORY.DB), so that the trends
// and the dormant list have something to show too.
//
// Both come from one made-up account of every area's mail on each of the
// 400 days up to today: a block of TORV.DAT is the sum of its days, and
// the history holds what the roll-over of each past day handed it.
//
// usage: make_sample_bbs FOLDER
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/history.h"
#include "common/database/torv_dat.h"
#include "tests/support/fixtures.h"
#include "tests/support/history_days.h"

namespace {

using torv::DayNumber;
using torv::PeriodCounters;

// How an area's mail has gone over the last months.
enum class Course {
  kSteady,
  kRising,   // grows threefold over the last 60 days
  kFalling,  // falls to a quarter over the last 60 days
  kQuiet,    // nobody has written since some 100 days ago
  kNew,      // made 20 days ago, nobody has written yet
};

struct SampleArea {
  const char* echotag;
  char group;
  bool passthru;
  Course course = Course::kSteady;
};

// Groups A to E, some passthru areas, two areas the configuration
// excludes (LOCAL.TEST, NET.ADMIN) and one with a stray group byte.
const SampleArea kAreas[] = {
    {"SYSOP.CHAT", 'A', false},
    {"NET.ADMIN", 'A', false},
    {"NODELIST.NEWS", 'A', true},
    {"FIDO.NEWS", 'A', false, Course::kFalling},
    {"ECHO.POLICY", 'A', false},
    {"ZONE.ANNOUNCE", 'A', true},
    {"BBS.ADS", 'A', false, Course::kQuiet},
    {"LOCAL.TALK", 'B', false},
    {"LOCAL.TEST", 'B', false},
    {"LOCAL.FORSALE", 'B', false, Course::kFalling},
    {"LOCAL.EVENTS", 'B', false, Course::kRising},
    {"LOCAL.WEATHER", 'B', true},
    {"LOCAL.SPORTS", 'B', false},
    {"PROGRAMMING", 'C', false},
    {"C_ECHO", 'C', false},
    {"PASCAL", 'C', false, Course::kQuiet},
    {"ASSEMBLER", 'C', true},
    {"OS2.PROG", 'C', false, Course::kQuiet},
    {"LINUX.HELP", 'C', false, Course::kRising},
    {"GAMES.ADVENTURE", 'D', false, Course::kFalling},
    {"GAMES.STRATEGY", 'D', true},
    {"DOOR.GAMES", 'D', false, Course::kFalling},
    {"TRIVIA", 'D', false},
    {"CHESS", 'D', false},
    {"MODEMS", 'E', false, Course::kFalling},
    {"HARDWARE", 'E', false},
    {"HAM.RADIO", 'E', true, Course::kRising},
    {"ELECTRONICS", 'E', false},
    {"SCIFI", '?', false},
    {"MOVIES", '?', false},
    {"MUSIC", '?', true},
    {"COOKING", '?', false, Course::kRising},
    {"GARDENING", 'E', false},
    {"BOOKS", 'D', false},
    {"TRAVEL", 'B', false, Course::kNew},
    {"HISTORY", 'C', false},
    {"ASTRONOMY", 'E', true, Course::kRising},
    {"PHOTOGRAPHY", 'D', false, Course::kRising},
    {"PETS", 'x', false},
    {"HUMOR", 'A', false},
};
constexpr std::size_t kAreaCount = std::size(kAreas);

// The days of the account (the Total blocks begin on the first), of the
// history, and the age of the new area.
constexpr int kAccountDays = 400;
constexpr int kHistoryDays = 120;
constexpr int kNewAreaAge = 20;

// A well-mixed number of two small ones, for the day-to-day spread.
std::uint32_t Mix(std::uint32_t a, std::uint32_t b) {
  std::uint32_t x = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u);
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// The board's mail of a time of year against its mean, in percent: 80 in
// the middle of July, 120 in the middle of January.
std::int64_t SeasonPercent(DayNumber day) {
  const torv::CalendarDate date = torv::DayNumberToDate(day);
  const int day_of_year = day - torv::DateToDayNumber(1, 1, date.year);
  constexpr double kTurn = 2 * 3.14159265358979;
  return std::lround(100 + 20 * std::cos(kTurn * (day_of_year - 15) / 365));
}

// Every area's messages and dupes of each day of the account, and the
// sums of its blocks.
class Account {
 public:
  explicit Account(DayNumber today)
      : today_(today), first_(today - kAccountDays) {
    for (std::size_t i = 0; i < kAreaCount; ++i) {
      // Running sums: messages_[i][n] and dupes_[i][n] are the mail of
      // the first n days.
      messages_[i].assign(1, 0);
      dupes_[i].assign(1, 0);
      for (DayNumber day = first_; day <= today_; ++day) {
        const std::int32_t messages = Messages(i, day);
        messages_[i].push_back(messages_[i].back() + messages);
        dupes_[i].push_back(dupes_[i].back() +
                            (messages > 0 ? Dupes(i, day) : 0));
      }
    }
  }

  DayNumber first() const { return first_; }

  // The day area i began to be counted.
  DayNumber Created(std::size_t i) const {
    return kAreas[i].course == Course::kNew ? today_ - kNewAreaAge : first_;
  }

  // Area i's block of the days from `start` to `end`.
  PeriodCounters Block(std::size_t i, DayNumber start, DayNumber end) const {
    const auto at = [&](DayNumber day) {
      return static_cast<std::size_t>(std::max(day, first_) - first_);
    };
    PeriodCounters block;
    block.start_date = start;
    block.messages = static_cast<std::int32_t>(messages_[i][at(end + 1)] -
                                               messages_[i][at(start)]);
    block.dupes = static_cast<std::int32_t>(dupes_[i][at(end + 1)] -
                                            dupes_[i][at(start)]);
    return block;
  }

 private:
  // The messages of area i on `day`.
  std::int32_t Messages(std::size_t i, DayNumber day) const {
    const int age = today_ - day;
    // Its usual day, in hundredths of a message, as the area goes.
    std::int64_t usual = 400 + static_cast<std::int64_t>(i * 37 % 17) * 200;
    switch (kAreas[i].course) {
      case Course::kSteady:
        break;
      case Course::kRising:
        usual = usual * (age >= 60 ? 50 : 150 - age * 100 / 60) / 100;
        break;
      case Course::kFalling:
        usual = usual * (age >= 60 ? 130 : 30 + age * 100 / 60) / 100;
        break;
      case Course::kQuiet:
        usual = age > 96 + static_cast<int>(i % 5) * 7 ? usual * 60 / 100 : 0;
        break;
      case Course::kNew:
        return 0;
    }
    // 70% to 130% of it, more in winter and at the weekend, and today is
    // not over.
    usual = usual *
            (70 + Mix(static_cast<std::uint32_t>(i),
                      static_cast<std::uint32_t>(day)) %
                      61) /
            100;
    usual = usual * SeasonPercent(day) / 100;
    const int weekday = torv::DayOfWeek(day);
    if (weekday == 0 || weekday == 6) {
      usual = usual * 23 / 20;
    }
    if (age == 0) {
      usual = usual * 3 / 5;
    }
    return static_cast<std::int32_t>((usual + 50) / 100);
  }

  // The dupes of area i on a day with mail: 1 to 3 on one day in nine.
  static std::int32_t Dupes(std::size_t i, DayNumber day) {
    const auto area = static_cast<std::uint32_t>(i);
    const auto when = static_cast<std::uint32_t>(day);
    return Mix(area + 1000, when) % 9 == 0
               ? 1 + static_cast<std::int32_t>(Mix(when, area) % 3)
               : 0;
  }

  DayNumber today_;
  DayNumber first_;
  std::vector<std::int64_t> messages_[kAreaCount];
  std::vector<std::int64_t> dupes_[kAreaCount];
};

// The first day of each block of a record on `day` (indexed by period):
// the calendar's, but none before the day the record was made.
std::array<DayNumber, torv::kPeriodCount + 1> Starts(DayNumber day,
                                                     DayNumber first,
                                                     DayNumber created) {
  const torv::CalendarDate date = torv::DayNumberToDate(day);
  std::array<DayNumber, torv::kPeriodCount + 1> start{};
  start[torv::kPeriodTotal] = first;
  start[torv::kPeriodDaily] = day;
  start[torv::kPeriodMonthly] = torv::DateToDayNumber(1, date.month, date.year);
  start[torv::kPeriodWeekly] = day - torv::DayOfWeek(day);  // the last Sunday
  start[torv::kPeriodYesterday] = day - 1;
  start[torv::kPeriodYearly] = torv::DateToDayNumber(1, 1, date.year);
  start[torv::kPeriodLastRun] = day;
  for (DayNumber& each : start) {
    each = std::max(each, created);
  }
  return start;
}

// Area i's record as it stood at the end of `day`: each block the sum of
// its days; the last run counted the later half of the day's mail.
torv::testing::AreaSpec AreaOn(const Account& account, std::size_t i,
                               DayNumber day) {
  const SampleArea& area = kAreas[i];
  torv::testing::AreaSpec spec;
  spec.echotag = area.echotag;
  spec.group = area.group;
  spec.area_number = static_cast<std::uint16_t>(i + 1);
  spec.passthru = area.passthru ? 1 : 0;
  const auto start = Starts(day, account.first(), account.Created(i));
  for (torv::ReportPeriod p : torv::kAllPeriods) {
    spec.periods[p] =
        account.Block(i, start[p], p == torv::kPeriodYesterday ? day - 1 : day);
  }
  PeriodCounters& last_run = spec.periods[torv::kPeriodLastRun];
  last_run.messages = (last_run.messages + 1) / 2;
  last_run.dupes /= 2;
  return spec;
}

// The header record at the end of `day`: the board's blocks, the sums of
// every area's.
torv::HeaderRecord HeaderOn(const Account& account, DayNumber day) {
  torv::HeaderRecord header = torv::FreshHeader(day);
  const auto start = Starts(day, account.first(), account.first());
  for (torv::ReportPeriod p : torv::kAllPeriods) {
    PeriodCounters board;
    board.start_date = start[p];
    for (std::size_t i = 0; i < kAreaCount; ++i) {
      const PeriodCounters area = AreaOn(account, i, day).periods[p];
      board.messages += area.messages;
      board.dupes += area.dupes;
    }
    header.SetPeriod(p, board);
  }
  header.SetFirstDate(account.first());
  return header;
}

// The date is the local one, not UTC. tm_mon counts from 0 and tm_year from 1900, so 11 and 126
// stand for December 2026.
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
  const Account account(today);

  torv::HeaderRecord header = HeaderOn(account, today);
  header.SetRunDate(today - 1);
  std::vector<torv::AreaRecord> records;
  torv::testing::AreaFileGeSpec areafile;
  for (std::size_t i = 0; i < kAreaCount; ++i) {
    const SampleArea& area = kAreas[i];
    records.push_back(torv::testing::MakeArea(AreaOn(account, i, today)));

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

  // The history of a daily run over the last days: each day's roll-over of
  // the header and of every area made by then, up to the one into today.
  const fs::path history = folder / "stats" / "HISTORY.DB";
  fs::remove(history);
  torv::HistoryWriter writer(history.string(), 0);
  for (DayNumber day = today - kHistoryDays; day < today; ++day) {
    torv::testing::AddRollOver(writer, HeaderOn(account, day),
                               torv::RecordKind::kHeader, day + 1);
    for (std::size_t i = 0; i < kAreaCount; ++i) {
      if (account.Created(i) <= day) {
        torv::testing::AddRollOver(
            writer, torv::testing::MakeArea(AreaOn(account, i, day)),
            torv::RecordKind::kArea, day + 1);
      }
    }
  }
  writer.Commit(today, 0);
  return 0;
}
