// The history file on the real binaries: a board rolled over across more
// than a year by torvtext and torvcount in turn, read after every run with
// the sqlite3 shell; a sysop's sessions open on the file; and the files a
// run must refuse before it changes TORV.DAT.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/database/calendar.h"
#include "common/database/torv_dat.h"
#include "tests/e2e/run_binary.h"
#include "tests/support/fixtures.h"
#include "tests/support/packets.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

DayNumber Day(int day, int month, int year) {
  return DateToDayNumber(day, month, year);
}

// "YYYY-MM-DD", or "YYYY-MM" for the month.
std::string IsoDay(DayNumber day, bool month_only = false) {
  const CalendarDate date = DayNumberToDate(day);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month,
                date.day);
  return std::string(text, month_only ? 7 : 10);
}

std::string Moment(DayNumber day, const char* time) {
  return IsoDay(day) + " " + time;
}

// Runs the sqlite3 shell on a file; gives its output, one row a line with
// the columns separated by "|".
std::string Sqlite(const std::string& file, const std::string& sql) {
  TempDir out;
  const std::string command = "sqlite3 -batch '" + file + "' \"" + sql +
                              "\" > '" + out.File("rows") + "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << command << ": " << out.Read("rows");
  return out.Read("rows");
}

std::string DailyView(const std::string& file) {
  return Sqlite(file, "SELECT * FROM daily ORDER BY day, echotag");
}
std::string MonthlyView(const std::string& file) {
  return Sqlite(file, "SELECT * FROM monthly ORDER BY month, echotag");
}

// The rows the views must hold, worked out from TORV.DAT as it stands
// before each run that rolls it over.
class ExpectedHistory {
 public:
  // Notes what the roll-over to `today` finishes in the database `bytes`.
  void RollOver(const std::string& bytes, DayNumber today) {
    const CalendarDate now = DayNumberToDate(today);
    for (std::size_t at = kRecordSize; at + kRecordSize <= bytes.size();
         at += kRecordSize) {
      const TorvRecord record(std::string_view(bytes).substr(at, kRecordSize));
      const std::string key = std::string(record.EchoTagView()) + "|" +
                              record.Group() + "|" +
                              std::to_string(record.Passthru()) + "|";
      const PeriodCounters day = record.Period(kPeriodDaily);
      if (day.start_date != today && (day.messages != 0 || day.dupes != 0)) {
        daily_[IsoDay(day.start_date) + "|" + key] = Counts(day);
      }
      const PeriodCounters month = record.Period(kPeriodMonthly);
      const CalendarDate began = DayNumberToDate(month.start_date);
      if ((began.month != now.month || began.year != now.year) &&
          (month.messages != 0 || month.dupes != 0)) {
        monthly_[IsoDay(month.start_date, true) + "|" + key] = Counts(month);
      }
    }
    // Daily rows are kept for 400 days.
    const std::string first_kept = IsoDay(today - 400);
    daily_.erase(daily_.begin(), daily_.lower_bound(first_kept));
  }

  std::string Daily() const { return Rows(daily_); }
  std::string Monthly() const { return Rows(monthly_); }

 private:
  static std::string Counts(const PeriodCounters& block) {
    return std::to_string(block.messages) + "|" + std::to_string(block.dupes);
  }
  static std::string Rows(const std::map<std::string, std::string>& rows) {
    std::string text;
    for (const auto& [key, counts] : rows) {
      text += key + counts + "\n";
    }
    return text;
  }

  std::map<std::string, std::string> daily_;
  std::map<std::string, std::string> monthly_;
};

const char* const kTags[] = {"SYSOP.CHAT", "LOCAL.TALK", "FIDO.NEWS",
                             "PASS.FILES", "QUIET.ECHO"};

// A board with five areas, one of them passthru and one that never gets
// mail, counted by torvcount and bulletins written by torvtext.
class HistoryBoard {
 public:
  explicit HistoryBoard(DayNumber start, const std::string& extra_config = "") {
    dir_.Write("torv.cfg",
               "BBSNAME History BBS\r\nLOG_FILE torv.log\r\n"
               "GECHO_PATH gecho\r\nTORV_PATH data\r\nLOCK_WAIT 0\r\n"
               "HISTORY_FILE data\\HIST.DB\r\n"
               "GROUPS ?ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
               "YESTERDAY_ASCII_FILE bull\\YESTERDAY.ASC\r\n"
               "TODAY_ASCII_FILE bull\\TODAY.ASC\r\n" +
                   extra_config);
    SetupGeSpec setup;
    setup.log_style = 2;
    dir_.Write("gecho/SETUP.GE", SetupGeBytes(setup));
    AreaFileGeSpec areafile;
    for (int i = 0; i < 5; ++i) {
      areafile.areas.push_back(
          {kTags[i], static_cast<std::uint8_t>('A' + i % 3),
           static_cast<std::uint16_t>(i == 3 ? kAreaOptionPassthru : 0)});
    }
    dir_.Write("gecho/AREAFILE.GE", AreaFileGeBytes(areafile));
    dir_.MakeDir("bull");
    dir_.MakeDir("in");
    std::vector<AreaRecord> areas;
    for (int i = 0; i < 5; ++i) {
      AreaSpec spec;
      spec.echotag = kTags[i];
      spec.group = static_cast<char>('A' + i % 3);
      spec.area_number = static_cast<std::uint16_t>(i + 1);
      spec.passthru = i == 3 ? 1 : 0;
      for (ReportPeriod p : kAllPeriods) {
        spec.periods[p].start_date = start;
      }
      spec.first_date = start;
      spec.run_date = start;
      areas.push_back(MakeArea(spec));
    }
    AreaSpec header;
    for (ReportPeriod p : kAllPeriods) {
      header.periods[p].start_date = start;
    }
    dir_.Write("data/TORV.DAT", TorvDatBytes(MakeArea(header), areas));
  }

  // A packet with `count` messages in each of the first four areas in
  // turn, one of them sent twice (a dupe).
  void Mail(int step) {
    std::vector<MessageSpec> messages;
    for (int i = 0; i < 4; ++i) {
      const int count = (step * (i + 3)) % 7;
      for (int m = 0; m < count; ++m) {
        messages.push_back(EchoMessage(
            kTags[i], "2:201/329 " + std::to_string(step * 100 + i * 10 + m)));
      }
      if (count > 2) {
        messages.push_back(messages.back());
      }
    }
    // The tosser has taken the packet of the run before.
    if (!last_packet_.empty()) {
      std::remove(dir_.File(last_packet_).c_str());
    }
    last_packet_ = "in/" + std::to_string(step) + ".pkt";
    dir_.Write(last_packet_, PacketOf(messages));
  }

  RunResult Text(const std::string& moment) const {
    return RunBinary(TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, dir_.path(),
                     moment);
  }
  RunResult Count(const std::string& moment) const {
    return RunBinary(TORVCOUNT_BINARY, {"torv.cfg", "in"}, dir_.path(), moment);
  }

  std::string History() const { return dir_.File("data/HIST.DB"); }
  std::string Database() const { return dir_.Read("data/TORV.DAT"); }
  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  std::string last_packet_;
};

// The board rolled over across 14 months, with month and year ends, gaps of
// up to six days without a run, torvtext and torvcount each being the one
// that finds the new day: after every run the views hold exactly the days
// and months TORV.DAT held, and the Yesterday bulletin agrees with them;
// daily rows older than 400 days are gone, monthly rows all kept.
TEST(HistoryRollTest, ViewsAgreeWithTheDatabaseAcrossMoreThanAYear) {
  const DayNumber first = Day(20, 11, 1999);
  HistoryBoard board(first);
  ExpectedHistory expected;
  DayNumber today = first;
  int runs = 0;
  for (int step = 1; today < first + 430; ++step) {
    const DayNumber previous = today;
    today += 1 + (step * 5) % 6;
    SCOPED_TRACE(IsoDay(today));
    expected.RollOver(board.Database(), today);
    const bool text_first = step % 2 == 0;
    if (text_first) {
      const RunResult text = board.Text(Moment(today, "06:00:00"));
      ASSERT_EQ(text.status, 0) << text.out << text.err;
      // The Yesterday bulletin shows the day the history just got.
      const std::string yesterday = board.dir().Read("bull/YESTERDAY.ASC");
      for (const char* tag : kTags) {
        const std::string row = Sqlite(
            board.History(), "SELECT messages, dupes FROM daily WHERE day = '" +
                                 IsoDay(previous) + "' AND echotag = '" + tag +
                                 "' AND messages > 0");
        const auto shown = RowCounts(yesterday, tag);
        EXPECT_EQ(row, shown ? std::to_string(shown->first) + "|" +
                                   std::to_string(shown->second) + "\n"
                             : "")
            << tag;
      }
    }
    board.Mail(step);
    const RunResult count = board.Count(Moment(today, "09:00:00"));
    ASSERT_EQ(count.status, 0) << count.out << count.err;
    ASSERT_EQ(DailyView(board.History()), expected.Daily());
    ASSERT_EQ(MonthlyView(board.History()), expected.Monthly());
    ++runs;
  }
  EXPECT_GT(runs, 100);
  EXPECT_EQ(
      Sqlite(board.History(), "SELECT count(DISTINCT month) FROM monthly"),
      "14\n");
  EXPECT_EQ(Sqlite(board.History(), "SELECT min(day) >= date('" +
                                        IsoDay(today - 400) + "') FROM daily"),
            "1\n");
}

// ------------------------------------------------------ a sysop's sessions

// The sqlite3 shell left open on the file with a transaction begun, as a
// sysop's session may be, until the test ends it.
class OpenSession {
 public:
  OpenSession(const std::string& file, const std::string& begin) {
    const std::string marker = dir_.File("begun");
    shell_ =
        popen(("sqlite3 -batch '" + file + "' > /dev/null 2>&1").c_str(), "w");
    std::fputs((begin + "\n.shell touch '" + marker + "'\n").c_str(), shell_);
    std::fflush(shell_);
    for (int i = 0; i < 500 && !dir_.Exists("begun"); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(dir_.Exists("begun")) << "the session did not begin";
  }
  ~OpenSession() {
    std::fputs("COMMIT;\n", shell_);
    pclose(shell_);
  }

 private:
  TempDir dir_;
  FILE* shell_ = nullptr;
};

struct Timed {
  RunResult run;
  double seconds = 0;
};

Timed TimedText(const HistoryBoard& board, const std::string& moment) {
  const auto start = std::chrono::steady_clock::now();
  Timed timed{board.Text(moment)};
  timed.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  return timed;
}

// A board with a history of one day, and mail counted on the next.
HistoryBoard& BoardWithADay(HistoryBoard& board) {
  board.Mail(1);
  EXPECT_EQ(board.Count(Moment(Day(2, 3, 2004), "09:00:00")).status, 0);
  board.Mail(2);
  EXPECT_EQ(board.Count(Moment(Day(3, 3, 2004), "09:00:00")).status, 0);
  return board;
}

TEST(HistorySessionTest, OpenReadSessionDoesNotHoldTheRunUp) {
  HistoryBoard board(Day(1, 3, 2004), "LOCK_WAIT 5\r\n");
  BoardWithADay(board);
  const OpenSession reader(board.History(),
                           "BEGIN; SELECT count(*) FROM daily;");
  const Timed timed = TimedText(board, Moment(Day(4, 3, 2004), "06:00:00"));
  EXPECT_EQ(timed.run.status, 0) << timed.run.out << timed.run.err;
  EXPECT_LT(timed.seconds, 2.0);
  EXPECT_NE(DailyView(board.History()).find("2004-03-03|"), std::string::npos);
}

TEST(HistorySessionTest, WritingSessionStopsTheRunAfterLockWait) {
  HistoryBoard board(Day(1, 3, 2004), "LOCK_WAIT 1\r\n");
  BoardWithADay(board);
  const std::string database = board.Database();
  const std::string daily = DailyView(board.History());
  {
    const OpenSession writer(board.History(), "BEGIN IMMEDIATE;");
    const Timed timed = TimedText(board, Moment(Day(4, 3, 2004), "06:00:00"));
    EXPECT_EQ(timed.run.status, 32) << timed.run.out << timed.run.err;
    EXPECT_GE(timed.seconds, 1.0);
    EXPECT_LT(timed.seconds, 3.0);
    EXPECT_NE(
        timed.run.out.find(
            "\xE2\x96\xA0 History file data\\HIST.DB: database is locked"),
        std::string::npos)
        << timed.run.out;
    EXPECT_TRUE(board.Database() == database) << "TORV.DAT changed";
    EXPECT_FALSE(board.dir().Exists("bull/TODAY.ASC"));
  }
  EXPECT_EQ(DailyView(board.History()), daily);
  // Once the session has ended, the next run records the day.
  EXPECT_EQ(board.Text(Moment(Day(4, 3, 2004), "07:00:00")).status, 0);
  EXPECT_NE(DailyView(board.History()).find("2004-03-03|"), std::string::npos);
}

// ----------------------------------------------------------- bad files

struct BadFile {
  const char* name;
  // Makes the history file bad; the board has its history of one day.
  void (*spoil)(const HistoryBoard& board);
  int status;
  // SQLite's reason; a full disk is told as such by the write that fails
  // in the commit, or as a disk I/O error with the system's word by one
  // that fails before it.
  const char* reason;
  const char* other_reason;
  // strace options for the failing run, when it is the run that fails.
  std::vector<std::string> strace;
};

void Shell(const HistoryBoard& board, const std::string& sql) {
  Sqlite(board.History(), sql);
}

const BadFile kBadFiles[] = {
    {"text file",
     [](const HistoryBoard& board) {
       board.dir().Write("data/HIST.DB", std::string(5000, 't'));
     },
     100,
     "file is not a database",
     "file is not a database",
     {}},
    {"another program's database",
     [](const HistoryBoard& board) {
       std::remove(board.History().c_str());
       Shell(board, "CREATE TABLE notes(text); INSERT INTO notes VALUES(1);");
     },
     102,
     "not a history file of this program",
     "not a history file of this program",
     {}},
    {"newer schema",
     [](const HistoryBoard& board) { Shell(board, "PRAGMA user_version=9;"); },
     102,
     "its schema version 9 is newer than this program's (1): update the "
     "program",
     "its schema version 9",
     {}},
    {"damaged file",
     [](const HistoryBoard& board) {
       std::string bytes = board.dir().Read("data/HIST.DB");
       for (std::size_t at = 100; at < 4096; ++at) {
         bytes[at] = '\x5A';
       }
       board.dir().Write("data/HIST.DB", bytes);
     },
     100,
     "database disk image is malformed",
     "malformed",
     {}},
    {"full disk",
     [](const HistoryBoard&) {},
     101,
     "(No space left on device)",
     "database or disk is full",
     {"-e", "inject=pwrite64:error=ENOSPC:when=2"}},
};

// Each bad file stops torvtext before TORV.DAT or a bulletin changes, the
// console and the log naming the file and SQLite's reason, with the status
// of the failure's kind; the file is left as it was; and once the sysop has
// put it right (or the disk has room), the next run archives the day.
TEST(HistoryBadFileTest,
     RunStopsBeforeTorvDatChangesAndTheNextGoodRunCatchesUp) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.name);
    HistoryBoard board(Day(1, 3, 2004));
    BoardWithADay(board);
    bad.spoil(board);
    const std::string database = board.Database();
    const std::string spoiled = board.dir().Read("data/HIST.DB");
    RunOptions options;
    options.moment = Moment(Day(4, 3, 2004), "06:00:00");
    options.strace = bad.strace;
    const RunResult run =
        RunProgram(TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"},
                   board.dir().path(), options);
    EXPECT_EQ(run.status, bad.status) << run.out << run.err;
    // The line names the file and gives SQLite's reason.
    const std::string line = "History file data\\HIST.DB: ";
    for (const std::string& text : {run.out, board.dir().Read("torv.log")}) {
      const std::size_t at = text.find(line);
      ASSERT_NE(at, std::string::npos) << text;
      const std::string shown = text.substr(at, text.find('\n', at) - at);
      EXPECT_TRUE(shown.find(bad.reason) != std::string::npos ||
                  shown.find(bad.other_reason) != std::string::npos)
          << text;
    }
    EXPECT_NE(run.out.find("\xE2\x96\xA0 " + line), std::string::npos);
    EXPECT_TRUE(board.Database() == database) << "TORV.DAT changed";
    EXPECT_FALSE(board.dir().Exists("bull/TODAY.ASC"));
    EXPECT_TRUE(board.dir().Read("data/HIST.DB") == spoiled)
        << "the history file changed";

    if (bad.strace.empty()) {
      std::remove(board.History().c_str());
    }
    const RunResult next = board.Text(Moment(Day(4, 3, 2004), "07:00:00"));
    EXPECT_EQ(next.status, 0) << next.out << next.err;
    EXPECT_NE(DailyView(board.History()).find("2004-03-03|SYSOP.CHAT|A|0|"),
              std::string::npos);
  }
}

// torvcount stops the same way, before TORV.DAT and its dupe database
// change: the packets it read are counted again by the next good run.
TEST(HistoryBadFileTest, CountingRunStopsBeforeItsFilesChange) {
  HistoryBoard board(Day(1, 3, 2004));
  BoardWithADay(board);
  board.dir().Write("data/HIST.DB", std::string(5000, 't'));
  board.Mail(3);
  const std::string database = board.Database();
  const std::string dupes = board.dir().Read("data/TORV.DUP");
  const RunResult run = board.Count(Moment(Day(4, 3, 2004), "09:00:00"));
  EXPECT_EQ(run.status, 100) << run.out << run.err;
  EXPECT_NE(run.out.find("\xE2\x96\xA0 History file data\\HIST.DB: file is "
                         "not a database"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(board.Database() == database) << "TORV.DAT changed";
  EXPECT_TRUE(board.dir().Read("data/TORV.DUP") == dupes) << "TORV.DUP changed";

  std::remove(board.History().c_str());
  const RunResult next = board.Count(Moment(Day(4, 3, 2004), "10:00:00"));
  EXPECT_EQ(next.status, 0) << next.out << next.err;
  EXPECT_NE(next.out.find("Counted 1 packet"), std::string::npos) << next.out;
  EXPECT_NE(DailyView(board.History()).find("2004-03-03|SYSOP.CHAT|A|0|"),
            std::string::npos);
}

// ------------------------------------------------------------ dormant list

// DORMANT_FILE with DORMANT_DAYS 5: not written, with a line saying why,
// while the history is shorter than the window; then the areas without
// mail in the window, one echotag a line; an area whose one message leaves
// the window joins them.
TEST(HistoryDormantTest, ListWaitsForTheHistoryAndFollowsTheWindow) {
  const DayNumber start = Day(1, 3, 2004);
  HistoryBoard board(start,
                     "DORMANT_FILE bull\\DORMANT.TXT\r\nDORMANT_DAYS 5\r\n");
  for (DayNumber today = start + 1; today <= start + 6; ++today) {
    SCOPED_TRACE(IsoDay(today));
    std::vector<MessageSpec> mail = {
        EchoMessage("SYSOP.CHAT", "2:201/329 " + std::to_string(today))};
    if (today == start + 1) {
      mail.push_back(EchoMessage("LOCAL.TALK", "2:201/329 1"));
    }
    board.dir().Write("in/" + std::to_string(today) + ".pkt", PacketOf(mail));
    ASSERT_EQ(board.Count(Moment(today, "09:00:00")).status, 0);
    std::remove(
        board.dir().File("in/" + std::to_string(today) + ".pkt").c_str());
    const RunResult text = board.Text(Moment(today, "10:00:00"));
    ASSERT_EQ(text.status, 0) << text.out << text.err;
    if (today < start + 4) {
      EXPECT_NE(
          text.out.find("\xE2\x96\xA0 No dormant list yet: the history "
                        "covers " +
                        std::to_string(today - start) + " of the last 4 days"),
          std::string::npos)
          << text.out;
      EXPECT_FALSE(board.dir().Exists("bull/DORMANT.TXT"));
      continue;
    }
    EXPECT_NE(text.out.find("\xE2\x96\xA0 Creating Dormant Area List "
                            "bull\\DORMANT.TXT"),
              std::string::npos)
        << text.out;
    EXPECT_EQ(board.dir().Read("bull/DORMANT.TXT"),
              today < start + 6
                  ? "FIDO.NEWS\r\nPASS.FILES\r\nQUIET.ECHO\r\n"
                  : "LOCAL.TALK\r\nFIDO.NEWS\r\nPASS.FILES\r\nQUIET.ECHO\r\n");
  }
}

// --------------------------------------------------------------- trends

// 61 days of mail counted by torvcount: SYSOP.CHAT grows, LOCAL.TALK
// falls, FIDO.NEWS stays, PASS.FILES comes and goes; then torvtext writes
// the trends bulletins and document, compared whole with golden files, the
// document also checked against its schema.
TEST(HistoryTrendsTest, BulletinsAndDocumentOfTwoMonths) {
  const DayNumber start = Day(1, 11, 1992);
  HistoryBoard board(start,
                     "TRENDS_ANSI_FILE bull\\TRENDS.ANS\r\n"
                     "TRENDS_ASCII_FILE bull\\TRENDS.ASC\r\n"
                     "TRENDS_JSON_FILE bull\\TRENDS.JSN\r\n"
                     "TRENDS_HTML_FILE bull\\TRENDS.HTM\r\n");
  const DayNumber today = start + 61;
  for (int k = 1; k <= 60; ++k) {
    const int counts[] = {k <= 30 ? 1 : k % 5 + 2, k <= 30 ? 3 : k % 3 == 0, 2,
                          k % 7 == 0 ? 4 : 0};
    std::vector<MessageSpec> mail;
    for (int area = 0; area < 4; ++area) {
      for (int m = 0; m < counts[area]; ++m) {
        mail.push_back(EchoMessage(
            kTags[area],
            "2:201/329 " + std::to_string(k * 100 + area * 10 + m)));
      }
    }
    const std::string packet = "in/" + std::to_string(k) + ".pkt";
    board.dir().Write(packet, PacketOf(mail));
    ASSERT_EQ(board.Count(Moment(start + k, "09:00:00")).status, 0);
    std::remove(board.dir().File(packet).c_str());
  }
  const RunResult text = board.Text(Moment(today, "15:07:09"));
  ASSERT_EQ(text.status, 0) << text.out << text.err;
  for (const char* line : {"Creating Trends Ansi Report bull\\TRENDS.ANS",
                           "Creating Trends ASCII Report bull\\TRENDS.ASC",
                           "Creating Trends HTML Report bull\\TRENDS.HTM",
                           "Creating Trends JSON Report bull\\TRENDS.JSN"}) {
    EXPECT_NE(text.out.find(line), std::string::npos) << text.out;
  }
  EXPECT_EQ(Visible(board.dir().Read("bull/TRENDS.ANS")),
            Visible(Golden("trends.ans")));
  EXPECT_EQ(board.dir().Read("bull/TRENDS.ASC"), Golden("trends.asc"));
  EXPECT_EQ(board.dir().Read("bull/TRENDS.JSN"), Golden("trends.json"));
  EXPECT_EQ(board.dir().Read("bull/TRENDS.HTM"), Golden("trends.html"));

  const std::string check =
      "python3 -c 'import json,sys\n"
      "from jsonschema import Draft202012Validator\n"
      "schema=json.load(open(sys.argv[1]))\n"
      "Draft202012Validator.check_schema(schema)\n"
      "Draft202012Validator(schema).validate(json.load(open(sys.argv[2])))' "
      "'" TORV_TRENDS_SCHEMA "' '" +
      board.dir().File("bull/TRENDS.JSN") + "'";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;
}

// The trends page as tidy reads it (no warning) and as headless Chromium
// lays it out: the day line and its mean, a sparkline for each echo, the
// month table, and the dormant areas once the history covers the window.
TEST(HistoryTrendsTest, PageIsCleanForTidyAndChromium) {
  for (const char* tool : {"tidy", "chromium"}) {
    if (std::system(
            ("command -v " + std::string(tool) + " >/dev/null").c_str()) != 0) {
      GTEST_SKIP() << tool << " is missing; tools/test.sh installs it";
    }
  }
  const DayNumber start = Day(1, 11, 1992);
  HistoryBoard board(
      start, "TRENDS_HTML_FILE bull\\TRENDS.HTM\r\nDORMANT_DAYS 20\r\n");
  for (int k = 1; k <= 40; ++k) {
    std::vector<MessageSpec> mail;
    mail.reserve(4);
    for (int m = 0; m < k % 4 + 1; ++m) {
      mail.push_back(EchoMessage(k < 35 ? "SYSOP.CHAT" : "LOCAL.TALK",
                                 "2:201/329 " + std::to_string(k * 10 + m)));
    }
    const std::string packet = "in/" + std::to_string(k) + ".pkt";
    board.dir().Write(packet, PacketOf(mail));
    ASSERT_EQ(board.Count(Moment(start + k, "09:00:00")).status, 0);
    std::remove(board.dir().File(packet).c_str());
  }
  const RunResult text = board.Text(Moment(start + 41, "15:07:09"));
  ASSERT_EQ(text.status, 0) << text.out << text.err;
  const std::string page = board.dir().File("bull/TRENDS.HTM");

  TempDir out;
  EXPECT_EQ(std::system(
                ("tidy -q -e '" + page + "' > '" + out.File("tidy") + "' 2>&1")
                    .c_str()),
            0)
      << out.Read("tidy");
  EXPECT_EQ(out.Read("tidy"), "");

  out.MakeDir("profile");
  const std::string chromium =
      "timeout 120 chromium --headless --no-sandbox --disable-gpu "
      "--disable-quic --no-first-run --disable-background-networking "
      "--disable-component-update --disable-sync --user-data-dir='" +
      out.File("profile") + "' --dump-dom 'file://" + page + "' > '" +
      out.File("dom") + "' 2>/dev/null";
  ASSERT_EQ(std::system(chromium.c_str()), 0);
  const std::string dom = out.Read("dom");
  const auto count = [&dom](const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = dom.find(part); at != std::string::npos;
         at = dom.find(part, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count("<polyline class=\"daily\""), 1u);
  EXPECT_EQ(count("<polyline class=\"mean\""), 1u);
  // SYSOP.CHAT fell silent, LOCAL.TALK began: one row each way.
  EXPECT_EQ(count("<svg class=\"spark\""), 2u);
  EXPECT_NE(dom.find("<th scope=\"row\">1992-11</th>"), std::string::npos);
  // The areas without mail in the last 20 days.
  EXPECT_NE(dom.find("<li>FIDO.NEWS</li>"), std::string::npos) << dom;
  EXPECT_EQ(dom.find("<li>LOCAL.TALK</li>"), std::string::npos);
}

}  // namespace
}  // namespace torv::testing
