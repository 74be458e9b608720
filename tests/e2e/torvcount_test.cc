// The real torvcount binary under faketime, on packets of the project's own
// writer (bare and bundled by the real zip) and on packets written by
// crashmail's crashwrite: after every run the whole TORV.DAT is compared
// with the bytes it must hold, and the real torvtext then shows the counts
// in its Today and Last run bulletins.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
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

constexpr RolledBlocks kDaily{true, false, false, false};

TorvRecord Filled(const std::string& tag, DayNumber start, std::int32_t seed) {
  return MakeArea(FilledAreaSpec(tag, start, seed));
}

// What a bulletin row shows of an area.
struct Shown {
  std::string echo_tag;
  std::int32_t messages;
  std::int32_t dupes;
};

// An installation: the configuration (with the Today and Last run ASCII
// bulletins of torvtext), GEcho's SETUP.GE, the folders of TORV.DAT, the
// bulletins and the inbound packets.
class TorvCountTest : public ::testing::Test {
 protected:
  TorvCountTest() {
    dir_.Write("torv.cfg",
               "BBSNAME Example BBS\r\nLOG_FILE torv.log\r\n"
               "GECHO_PATH gecho\r\nTORV_PATH data\r\n"
               "GROUPS ?ABCDEFGHIJKLMNOPQRSTUVWXYZ\r\n"
               "TODAY_ASCII_FILE bull\\TODAY.ASC\r\n"
               "LAST_RUN_ASCII_FILE bull\\LASTRUN.ASC\r\n");
    SetupGeSpec setup;
    setup.log_style = 2;
    dir_.Write("gecho/SETUP.GE", SetupGeBytes(setup));
    dir_.MakeDir("data");
    dir_.MakeDir("bull");
    dir_.MakeDir("in");
  }

  RunResult Count(const std::vector<std::string>& args,
                  const std::string& moment = kExampleMoment) {
    return RunBinary(TORVCOUNT_BINARY, args, dir_.path(), moment);
  }

  // torvtext writes its bulletins at the same moment; each area counted
  // shows its counts in the Today and the Last run bulletins.
  void ExpectBulletinsShow(const std::vector<Shown>& areas,
                           const std::string& moment = kExampleMoment) {
    const RunResult text = RunBinary(
        TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, dir_.path(), moment);
    ASSERT_EQ(text.status, 0) << text.out << text.err;
    for (const char* bulletin : {"bull/TODAY.ASC", "bull/LASTRUN.ASC"}) {
      const std::string shown = dir_.Read(bulletin);
      for (const Shown& area : areas) {
        SCOPED_TRACE(std::string(bulletin) + " " + area.echo_tag);
        const auto row = RowCounts(shown, area.echo_tag);
        ASSERT_TRUE(row.has_value()) << shown;
        EXPECT_EQ(row->first, area.messages);
        EXPECT_EQ(row->second, area.dupes);
      }
    }
  }

  TempDir dir_;
};

// ---------------------------------------------------------------- own packets

// Echomail in several areas, netmail, dupes by MSGID and without one, new
// areas known and unknown to AREAFILE.GE, a tag of 40 characters, and a
// damaged packet among good ones; then the same packets counted again.
TEST_F(TorvCountTest, CountsPacketsOfItsOwnWriter) {
  const DayNumber yesterday = Day(14, 12, 1992);
  const DayNumber today = Day(15, 12, 1992);
  const HeaderRecord header = Filled("", yesterday, 1000);
  const std::vector<AreaRecord> areas = {Filled("SYSOP.CHAT", yesterday, 1),
                                         Filled("LOCAL.TALK", yesterday, 2)};
  dir_.Write("data/TORV.DAT", TorvDatBytes(header, areas));
  const std::string tag40 = "FIDONET.SOFTWARE.DEVELOPMENT.TALK.0123AB";
  ASSERT_EQ(tag40.size(), 40u);
  const std::string tag35 = tag40.substr(0, 35);
  AreaFileGeSpec areafile;
  areafile.areas = {{"SYSOP.CHAT", 'A', 0},
                    {"LOCAL.TALK", 'B', 0},
                    {"NEW.KNOWN", 'C', kAreaOptionPassthru},
                    {tag40, 'D', 0}};
  dir_.Write("gecho/AREAFILE.GE", AreaFileGeBytes(areafile));

  MessageSpec netmail;
  netmail.to = "Sysop";
  netmail.text = "\x01INTL 2:201/1 2:201/329\rHello, sysop.\r";
  dir_.Write("in/0001.pkt",
             PacketOf({EchoMessage("SYSOP.CHAT", "2:201/329 1"),
                       EchoMessage("SYSOP.CHAT", "", "First.\r"),
                       EchoMessage("LOCAL.TALK", "2:201/329 2"), netmail,
                       EchoMessage("NEW.KNOWN", "2:201/329 3"),
                       EchoMessage("new.unknown", "2:201/329 4"),
                       EchoMessage(tag40, "2:201/329 5")}));
  // The same two messages by another link.
  EchomailSpec copy;
  copy.area = "SYSOP.CHAT";
  copy.body = "First.\r";
  copy.seen_by = "201/0 330 5020/100";
  copy.path = "5020/100 201/0";
  dir_.Write("in/0002.pkt",
             PacketOf({EchoMessage("SYSOP.CHAT", "2:201/329 1", "Edited.\r"),
                       EchomailMessageSpec(copy),
                       EchoMessage("LOCAL.TALK", "2:201/329 6")}));
  std::string damaged = PacketOf({EchoMessage("SYSOP.CHAT", "2:201/329 7")});
  damaged.resize(damaged.size() - 10);
  dir_.Write("in/0003.pkt", damaged);

  RunResult run = Count({"torv.cfg", "in"});
  EXPECT_EQ(run.status, 100);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "\nTORV Echomail Counting Utility (TORVECU) v1.10.\u03931\n"
            "Echomail statistics for your BBS - written by the TORV team.\n"
            "\u25A0 Reading Statistical Information from Disk.\n"
            "\u25A0 Counting Packet: 3 of 3\n"
            "\u25A0 Packet in/0003.pkt damaged, not counted: message 1 at "
            "offset 58 runs past the end of the packet\n"
            "\u25A0 New area NEW.KNOWN: number 3, group C, passthru\n"
            "\u25A0 New area NEW.UNKNOWN: number 4, group ? (not in "
            "AREAFILE.GE)\n"
            "\u25A0 New area " +
                tag35 +
                ": number 5, group D\n"
                "\u25A0 Writing Statistical Information to Disk.\n"
                "\u25A0 Counted 2 packets: 7 messages, 2 dupes, 3 new areas\n"
                "\u25A0 1 packet damaged or unreadable, not counted\n"
                "\u25A0 TORVECU Done.\n")
      << Visible(run.out);
  const std::string counted =
      TorvDatBytes(CountedRecord(header, today, kDaily, 7, 2),
                   {CountedRecord(areas[0], today, kDaily, 2, 2),
                    CountedRecord(areas[1], today, kDaily, 2, 0),
                    NewAreaRecord("NEW.KNOWN", 'C', 3, 1, today, 1, 0),
                    NewAreaRecord("NEW.UNKNOWN", '?', 4, 0, today, 1, 0),
                    NewAreaRecord(tag35, 'D', 5, 0, today, 1, 0)});
  EXPECT_EQ(dir_.Read("data/TORV.DAT"), counted);
  const std::string log = dir_.Read("torv.log");
  EXPECT_NE(log.find("15-Dec-92 15:07  Packet in/0003.pkt damaged, not "
                     "counted: message 1 at offset 58 runs past the end of "
                     "the packet\r\n"),
            std::string::npos)
      << log;

  // The good packets again: counted before, TORV.DAT as it was.
  std::filesystem::remove(dir_.File("in/0003.pkt"));
  run = Count({"torv.cfg", "in"}, "1992-12-15 15:20:00");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\u25A0 Packet in/0001.pkt counted before, skipped\n"
                         "\u25A0 Counting Packet: 2 of 2\n"
                         "\u25A0 Packet in/0002.pkt counted before, skipped\n"
                         "\u25A0 Counted 0 packets: 0 messages, 0 dupes, 0 "
                         "new areas\n\u25A0 2 packets counted before, "
                         "skipped\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(dir_.Read("data/TORV.DAT"), counted);
  EXPECT_NE(dir_.Read("torv.log")
                .find("15-Dec-92 15:20  Packet in/0002.pkt counted before, "
                      "skipped\r\n"),
            std::string::npos);

  ExpectBulletinsShow({{"SYSOP.CHAT", 2, 2},
                       {"LOCAL.TALK", 2, 0},
                       {"NEW.KNOWN", 1, 0},
                       {"NEW.UNKNOWN", 1, 0},
                       {tag35, 1, 0}});
}

// ---------------------------------------------------------------- bundles

bool HaveZip() { return std::system("command -v zip >/dev/null 2>&1") == 0; }

// Bundles the packets of the folder "stage" into BUNDLE with the real zip,
// without their folder as mailers do.
void Zip(const TempDir& dir, const std::string& bundle,
         const std::vector<std::string>& packets) {
  std::string command = "cd '" + dir.path() + "' && zip -j -q '" + bundle + "'";
  for (const std::string& packet : packets) {
    command += " 'stage/" + packet + "'";
  }
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// An inbound folder as a mailer leaves it: two ZIP bundles, a packet
// beside them, and a bundle cut short in transfer. Every message of the
// bundles and the packet counts once; the damaged bundle counts none of
// its packets, is named and left as it is; a second run skips every
// packet, and so does a run on one of them handed over alone by hpt's
// per-packet hook as *.tos.
TEST_F(TorvCountTest, CountsThePacketsOfZipBundles) {
  if (!HaveZip()) {
    GTEST_SKIP() << "zip (Debian package zip) is not installed";
  }
  const DayNumber yesterday = Day(14, 12, 1992);
  const DayNumber today = Day(15, 12, 1992);
  const HeaderRecord header = Filled("", yesterday, 1000);
  const std::vector<AreaRecord> areas = {Filled("SYSOP.CHAT", yesterday, 1),
                                         Filled("LOCAL.TALK", yesterday, 2)};
  dir_.Write("data/TORV.DAT", TorvDatBytes(header, areas));
  MessageSpec netmail;
  netmail.to = "Sysop";
  netmail.text = "\x01INTL 2:201/1 2:201/329\rHello, sysop.\r";
  dir_.Write("stage/0001abcd.pkt",
             PacketOf({EchoMessage("SYSOP.CHAT", "2:201/329 1"),
                       EchoMessage("SYSOP.CHAT", "2:201/329 2"),
                       EchoMessage("LOCAL.TALK", "2:201/329 3"), netmail}));
  // With a second copy of the first message.
  dir_.Write("stage/0002abcd.pkt",
             PacketOf({EchoMessage("LOCAL.TALK", "2:201/329 4"),
                       EchoMessage("SYSOP.CHAT", "2:201/329 1")}));
  dir_.Write("stage/0003abcd.pkt",
             PacketOf({EchoMessage("NEW.AREA", "2:201/329 5")}));
  dir_.Write("stage/0004abcd.pkt",
             PacketOf({EchoMessage("SYSOP.CHAT", "2:201/329 7")}));
  Zip(dir_, "in/0000fe01.mo0", {"0001abcd.pkt", "0002abcd.pkt"});
  Zip(dir_, "in/0000FE01.TU0", {"0003abcd.pkt"});
  Zip(dir_, "cut.zip", {"0004abcd.pkt"});
  const std::string cut = dir_.Read("cut.zip").substr(0, 100);
  dir_.Write("in/0000fe03.we0", cut);
  dir_.Write("in/0000fe02.pkt",
             PacketOf({EchoMessage("LOCAL.TALK", "2:201/329 6")}));

  RunResult run = Count({"torv.cfg", "in"});
  EXPECT_EQ(run.status, 100);
  EXPECT_EQ(run.err, "");
  const std::string unread = "\u25A0 Bundle in/0000fe03.we0 not counted: ";
  for (const std::string& part :
       {"\u25A0 Counting File: 4 of 4\n" + unread,
        std::string("\u25A0 New area NEW.AREA: number 3, group ? (not in "
                    "AREAFILE.GE)\n"),
        std::string("\u25A0 Counted 4 packets: 6 messages, 1 dupe, 1 new "
                    "area\n\u25A0 2 bundles read\n\u25A0 1 bundle damaged or "
                    "unreadable, not counted\n\u25A0 TORVECU Done.\n")}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part << run.out;
  }
  const std::string counted =
      TorvDatBytes(CountedRecord(header, today, kDaily, 6, 1),
                   {CountedRecord(areas[0], today, kDaily, 2, 1),
                    CountedRecord(areas[1], today, kDaily, 3, 0),
                    NewAreaRecord("NEW.AREA", '?', 3, 0, today, 1, 0)});
  EXPECT_EQ(dir_.Read("data/TORV.DAT"), counted);
  EXPECT_EQ(dir_.Read("in/0000fe03.we0"), cut);
  EXPECT_NE(dir_.Read("torv.log")
                .find("15-Dec-92 15:07  Bundle in/0000fe03.we0 not counted: "),
            std::string::npos);

  std::filesystem::remove(dir_.File("in/0000fe03.we0"));
  run = Count({"torv.cfg", "in"}, "1992-12-15 15:20:00");
  EXPECT_EQ(run.status, 0) << run.out;
  for (const char* part :
       {"\u25A0 Packet 0003abcd.pkt in in/0000FE01.TU0 counted before, "
        "skipped\n",
        "\u25A0 Packet 0002abcd.pkt in in/0000fe01.mo0 counted before, "
        "skipped\n",
        "\u25A0 Packet in/0000fe02.pkt counted before, skipped\n",
        "\u25A0 Counted 0 packets: 0 messages, 0 dupes, 0 new areas\n\u25A0 2 "
        "bundles read\n\u25A0 4 packets counted before, skipped\n"}) {
    EXPECT_NE(run.out.find(part), std::string::npos) << part << run.out;
  }
  EXPECT_EQ(dir_.Read("data/TORV.DAT"), counted);

  std::filesystem::copy_file(dir_.File("stage/0002abcd.pkt"),
                             dir_.File("in/0002abcd.tos"));
  run = Count({"torv.cfg", "in/0002abcd.tos"}, "1992-12-15 15:30:00");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_NE(run.out.find("\u25A0 Packet in/0002abcd.tos counted before, "
                         "skipped\n\u25A0 Counted 0 packets"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(dir_.Read("data/TORV.DAT"), counted);

  ExpectBulletinsShow(
      {{"SYSOP.CHAT", 2, 1}, {"LOCAL.TALK", 3, 0}, {"NEW.AREA", 1, 0}});
}

// ---------------------------------------------------------------- crashwrite

bool HaveCrashwrite() {
  return std::system("command -v crashwrite >/dev/null 2>&1") == 0;
}

// Runs crashwrite (with the clock frozen at 14:00, so that two runs write
// the same date) into a folder of its own and moves the one packet it
// wrote to in/NAME.
void Crashwrite(const TempDir& dir, const std::string& name,
                const std::string& args) {
  const std::string out = "cw-" + name;
  dir.MakeDir(out);
  dir.Write("text.txt", "Hello world\nSecond line\n");
  const std::string command =
      "crashwrite DIR '" + out + "' TEXT text.txt FROMNAME 'Ann Sender' " +
      "FROMADDR 2:201/329 SUBJECT 'Test subject' " + args + " >/dev/null 2>&1";
  ASSERT_EQ(RunShellAtMoment(command, dir.path(), "1992-12-15 14:00:00"), 0)
      << command;
  std::vector<std::filesystem::path> written;
  for (const auto& entry : std::filesystem::directory_iterator(dir.File(out))) {
    written.push_back(entry.path());
  }
  ASSERT_EQ(written.size(), 1u);
  std::filesystem::rename(written[0], dir.File("in/" + name));
}

// Input no one here wrote, on a system without TORV.DAT: echomail in two
// areas, netmail, a second copy of a message with a MSGID (under another
// packet name, as from another link) and two messages without a MSGID
// that are the same.
TEST_F(TorvCountTest, CountsPacketsThatCrashwriteWroteIntoANewDatabase) {
  if (!HaveCrashwrite()) {
    GTEST_SKIP() << "crashwrite (Debian package crashmail) is not installed";
  }
  const std::string echo = "ORIGIN 'Test BBS' AREA ";
  Crashwrite(dir_, "1.pkt", echo + "fido.test");
  Crashwrite(dir_, "2.pkt", echo + "local.talk");
  Crashwrite(dir_, "3.pkt", "TONAME 'Bob Receiver' TOADDR 2:201/330");
  Crashwrite(dir_, "5.pkt", echo + "local.talk NOMSGID");
  Crashwrite(dir_, "6.pkt", echo + "local.talk NOMSGID");
  std::filesystem::copy_file(dir_.File("in/1.pkt"), dir_.File("in/4.pkt"));

  const RunResult run = Count({"torv.cfg", "in"});
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("\u25A0 Statistical *NOT* file found.  Creating new "
                         "one.\n\u25A0 Counting Packet: 6 of 6\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("\u25A0 Counted 6 packets: 3 messages, 2 dupes, 2 "
                         "new areas\n"),
            std::string::npos)
      << run.out;
  const DayNumber today = Day(15, 12, 1992);
  EXPECT_EQ(
      dir_.Read("data/TORV.DAT"),
      TorvDatBytes(CountedRecord(FreshHeader(today), today, {}, 3, 2),
                   {NewAreaRecord("FIDO.TEST", '?', 1, 0, today, 1, 1),
                    NewAreaRecord("LOCAL.TALK", '?', 2, 0, today, 2, 1)}));
  ExpectBulletinsShow({{"FIDO.TEST", 1, 1}, {"LOCAL.TALK", 2, 1}});
}

// ---------------------------------------------------------------- calendar

struct CalendarCase {
  const char* name;
  DayNumber last;      // the day every block of the database began
  const char* moment;  // of the run
  DayNumber today;
  RolledBlocks rolled;
};

void PrintTo(const CalendarCase& c, std::ostream* os) { *os << c.name; }

class TorvCountCalendarTest
    : public TorvCountTest,
      public ::testing::WithParamInterface<CalendarCase> {};

// The records roll over before the run's counts are added to them.
TEST_P(TorvCountCalendarTest, RollsOverBeforeCounting) {
  const CalendarCase& c = GetParam();
  const HeaderRecord header = Filled("", c.last, 500);
  const std::vector<AreaRecord> areas = {Filled("SYSOP.CHAT", c.last, 1),
                                         Filled("LOCAL.TALK", c.last, 2)};
  dir_.Write("data/TORV.DAT", TorvDatBytes(header, areas));
  const MessageSpec message = EchoMessage("SYSOP.CHAT", "2:201/329 1");
  dir_.Write(
      "in/a.pkt",
      PacketOf({message, EchoMessage("SYSOP.CHAT", "2:201/329 2"), message}));

  const RunResult run = Count({"torv.cfg", "in/a.pkt"}, c.moment);
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(dir_.Read("data/TORV.DAT"),
            TorvDatBytes(CountedRecord(header, c.today, c.rolled, 2, 1),
                         {CountedRecord(areas[0], c.today, c.rolled, 2, 1),
                          CountedRecord(areas[1], c.today, c.rolled, 0, 0)}));
  ExpectBulletinsShow({{"SYSOP.CHAT", 2, 1}}, c.moment);
}

INSTANTIATE_TEST_SUITE_P(Calendar, TorvCountCalendarTest,
                         ::testing::Values(
                             // Counted last at 23:58, now just past midnight.
                             CalendarCase{"AcrossMidnight",
                                          Day(14, 12, 1992),
                                          "1992-12-15 00:00:30",
                                          Day(15, 12, 1992),
                                          {true, false, false, false}},
                             CalendarCase{"Sunday",
                                          Day(12, 12, 1992),
                                          "1992-12-13 09:00:00",
                                          Day(13, 12, 1992),
                                          {true, false, true, false}},
                             CalendarCase{"MonthEnd",
                                          Day(30, 11, 1992),
                                          "1992-12-01 06:00:00",
                                          Day(1, 12, 1992),
                                          {true, true, false, false}},
                             CalendarCase{"YearEnd",
                                          Day(31, 12, 1992),
                                          "1993-01-01 00:10:00",
                                          Day(1, 1, 1993),
                                          {true, true, false, true}}),
                         [](const auto& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace torv::testing
