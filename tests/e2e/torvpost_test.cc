// The real torvpost binary under faketime: the packet it drops into the
// inbound read back against the configuration and against the bulletin
// torvtext writes at the same moment; two posts in one second; a long
// report in parts; every bad input refused with its status and nothing
// left behind; and no scratch file ever named as a packet, whatever call
// fails or is killed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <set>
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

namespace fs = std::filesystem;

// The serial of a first post at the example moment (local time UTC): its
// seconds since 1970 in hexadecimal. It names the packet too.
constexpr char kFirstSerial[] = "2b2df49d";

// A BBS with GEcho's SETUP.GE, a TORV.DAT of `areas` areas dated for the
// example moment, and torv.cfg posting into in/. text.cfg has the same
// report keys for torvtext, without the post's.
class PostBbs {
 public:
  explicit PostBbs(int areas = 4) {
    SetupGeSpec setup;
    setup.log_style = 2;
    dir_.Write("gecho/SETUP.GE", SetupGeBytes(setup));
    std::vector<AreaRecord> records;
    for (int i = 0; i < areas; ++i) {
      AreaSpec spec = DatedForTheExampleMoment(
          FilledAreaSpec("AREA." + std::to_string(i), 0, i + 1));
      spec.group = 'A';
      spec.area_number = static_cast<std::uint16_t>(i + 1);
      records.push_back(MakeArea(spec));
    }
    database_ = TorvDatBytes(
        MakeArea(DatedForTheExampleMoment(FilledAreaSpec("", 0, 0))), records);
    dir_.Write("data/TORV.DAT", database_);
    dir_.MakeDir("in");
    WriteConfig({});
  }

  // torv.cfg with the post's keys, less those named in `drop`, and the
  // further lines.
  void WriteConfig(const std::vector<std::string>& more,
                   const std::set<std::string>& drop = {}) {
    std::string post;
    for (const std::string line :
         {"POST_DIR in", "POST_AREA TORV.STATS", "POST_ADDRESS 2:280/1001",
          "POST_PASSWORD SECRET"}) {
      if (!drop.contains(line.substr(0, line.find(' ')))) {
        post += line + "\r\n";
      }
    }
    for (const std::string& line : more) {
      post += line + "\r\n";
    }
    // Page pausing and the prompt shape the bulletins, never the post.
    dir_.Write("torv.cfg", kReportKeys +
                               std::string("PAGE_PAUSING\r\nCLEARSCREEN\r\n"
                                           "PRESS_ENTER_PROMPT Press ^Enter^"
                                           "\r\n") +
                               post);
    dir_.Write("text.cfg", std::string(kReportKeys) +
                               "WEEKLY_ASCII_FILE weekly.asc\r\n"
                               "TODAY_ASCII_FILE today.asc\r\n");
  }

  RunResult Post(const std::string& report,
                 const RunOptions& options = {}) const {
    return RunProgram(TORVPOST_BINARY, {"torv.cfg", report}, dir_.path(),
                      options);
  }

  // The bulletin torvtext writes now, lines ending in CR.
  std::string Bulletin(const std::string& file) const {
    const RunResult text =
        RunBinary(TORVTEXT_BINARY, {"text.cfg", "/WRITEAREA"}, dir_.path());
    EXPECT_EQ(text.status, 0) << text.out << text.err;
    return WithCrLines(dir_.Read(file));
  }

  std::set<std::string> Inbound() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.File("in"))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  ParsedPacket Packet(const std::string& name) const {
    ParsedPacket packet = ParsePacket(dir_.Read("in/" + name));
    EXPECT_EQ(packet.damage, "");
    return packet;
  }

  const TempDir& dir() const { return dir_; }
  const std::string& database() const { return database_; }

 private:
  static constexpr char kReportKeys[] =
      "BBSNAME Example BBS\r\nLOG_FILE torv.log\r\nGECHO_PATH gecho\r\n"
      "TORV_PATH data\r\nGROUPS ?A\r\n";

  TempDir dir_;
  std::string database_;
};

TEST(TorvPostTest, PostsTheAsciiBulletinAsOneMessage) {
  PostBbs bbs;
  const RunResult run = bbs.Post("weekly");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_EQ(run.out,
            "\n"
            "TORV Echomail Posting Utility (TORVEPU) v1.10.\u03931\n"
            "Echomail statistics for your BBS - written by the TORV team.\n"
            "\u25A0 Reading Statistical Information from Disk.\n"
            "\u25A0 Reading Record: 4 of 4\n"
            "\u25A0 Posting Weekly Report to TORV.STATS in in/" +
                std::string(kFirstSerial) +
                ".pkt, 1 message\n"
                "\u25A0 TORVEPU Done.\n");
  const std::string name = std::string(kFirstSerial) + ".pkt";
  EXPECT_EQ(bbs.Inbound(), std::set<std::string>{name});
  EXPECT_EQ(bbs.dir().Read("data/TORVPOST.SER"),
            std::string(kFirstSerial) + "\r\n");
  EXPECT_TRUE(
      bbs.dir()
          .Read("torv.log")
          .ends_with(
              "15-Dec-92 15:07  Posting Weekly Report to TORV.STATS in in/" +
              name +
              ", 1 message\r\n15-Dec-92 15:07  TORVEPU 1.10.\xE2"
              "1 Down.\r\n"));

  const ParsedPacket packet = bbs.Packet(name);
  EXPECT_EQ(packet.Word(0), 1001);
  EXPECT_EQ(packet.Word(2), 1001);
  EXPECT_EQ(packet.Word(4), 1992);
  EXPECT_EQ(packet.Word(6), 11);
  EXPECT_EQ(packet.Word(8), 15);
  EXPECT_EQ(packet.Word(10), 15);
  EXPECT_EQ(packet.Word(12), 7);
  EXPECT_EQ(packet.Word(14), 9);
  EXPECT_EQ(packet.Word(20), 280);
  EXPECT_EQ(packet.Word(22), 280);
  EXPECT_EQ(packet.header.substr(26, 8), std::string("SECRET\0\0", 8));
  EXPECT_EQ(packet.Word(46), 2);
  EXPECT_EQ(packet.Word(48), 2);
  ASSERT_EQ(packet.messages.size(), 1u);
  const ParsedMessage& message = packet.messages[0];
  EXPECT_EQ(message.from, "TORV");
  EXPECT_EQ(message.to, "All");
  EXPECT_EQ(message.subject, "Weekly Echomail Statistics");
  EXPECT_EQ(message.date_time, std::string("15 Dec 92  15:07:09\0", 20));
  EXPECT_EQ(message.text,
            "AREA:TORV.STATS\r"
            "\x01MSGID: 2:280/1001 " +
                std::string(kFirstSerial) +
                "\r"
                "\x01PID: TORVPOST 1.10\r"
                "\x01TZUTC: 0000\r"
                "\x01"
                "CHRS: CP437 2\r" +
                bbs.Bulletin("weekly.asc") +
                "--- TORVPOST 1.10\r"
                " * Origin: Example BBS (2:280/1001)\r"
                "SEEN-BY: 280/1001\r"
                "\x01PATH: 280/1001\r");
  EXPECT_EQ(packet.end, bbs.dir().Read("in/" + name).size());
}

// Two posts in one second, the second with the serial file lost in
// between and the first packet tossed: no MSGID and no packet name is
// used twice.
TEST(TorvPostTest, PostsInOneSecondDoNotShareSerials) {
  PostBbs bbs;
  ASSERT_EQ(bbs.Post("TODAY").status, 0);
  ASSERT_EQ(bbs.Post("TODAY").status, 0);
  EXPECT_EQ(bbs.Inbound(),
            (std::set<std::string>{"2b2df49d.pkt", "2b2df49e.pkt"}));
  EXPECT_NE(bbs.Packet("2b2df49e.pkt")
                .messages.at(0)
                .text.find("\x01MSGID: 2:280/1001 2b2df49e\r"),
            std::string::npos);
  fs::remove(bbs.dir().File("in/2b2df49d.pkt"));
  ASSERT_EQ(bbs.Post("TODAY").status, 0);
  EXPECT_EQ(bbs.Inbound(),
            (std::set<std::string>{"2b2df49e.pkt", "2b2df49f.pkt"}));
}

// A report longer than POST_SPLIT goes out in numbered parts, cut at line
// ends, which put together are the bulletin.
TEST(TorvPostTest, LongReportInParts) {
  PostBbs bbs(120);
  bbs.WriteConfig({"POST_SPLIT 4096", "POST_SUBJECT Our week"});
  const RunResult run = bbs.Post("WEEKLY");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string bulletin = bbs.Bulletin("weekly.asc");
  const std::size_t count = (bulletin.size() + 4095) / 4096 + 1;
  const ParsedPacket packet = bbs.Packet(std::string(kFirstSerial) + ".pkt");
  ASSERT_GE(packet.messages.size(), 3u);
  ASSERT_LE(packet.messages.size(), count);
  EXPECT_NE(run.out.find(", " + std::to_string(packet.messages.size()) +
                         " messages\n"),
            std::string::npos);
  std::string joined;
  for (std::size_t i = 0; i < packet.messages.size(); ++i) {
    const ParsedMessage& message = packet.messages[i];
    EXPECT_EQ(message.subject, "Our week (" + std::to_string(i + 1) + "/" +
                                   std::to_string(packet.messages.size()) +
                                   ")");
    const std::string body = EchomailBody(message.text);
    EXPECT_LE(body.size(), 4096u);
    EXPECT_TRUE(body.ends_with("\r"));
    joined += body;
  }
  EXPECT_EQ(joined, bulletin);
}

// Bad input: a clear line naming the key or file, its status, the stop
// sequence, and nothing written: no packet, no scratch file, no serial,
// TORV.DAT as it was.
TEST(TorvPostTest, BadInputIsRefusedAndLeavesNothingBehind) {
  struct Case {
    const char* report;
    std::vector<std::string> more;
    std::set<std::string> drop;
    int status;
    std::string line;
  } cases[] = {
      {"MONTH",
       {},
       {},
       102,
       "Unknown report MONTH; known are TOTAL, TODAY, MONTHLY, WEEKLY, "
       "YESTERDAY, YEARLY, LAST_RUN, TRENDS"},
      // The trends are read from the history.
      {"TRENDS", {}, {}, 102, "Report TRENDS needs HISTORY_FILE"},
      {"TOTAL", {}, {"POST_AREA"}, 102, "POST_AREA is not given"},
      {"TOTAL", {}, {"POST_ADDRESS"}, 102, "POST_ADDRESS is not given"},
      {"TOTAL", {}, {"POST_DIR"}, 102, "POST_DIR is not given"},
      {"TOTAL",
       {"POST_ADDRESS 2:280.1001"},
       {"POST_ADDRESS"},
       102,
       "POST_ADDRESS 2:280.1001 is no address of the form "
       "zone:net/node[.point]"},
      {"TOTAL",
       {"POST_PASSWORD TOOLONGPW"},
       {"POST_PASSWORD"},
       102,
       "POST_PASSWORD is longer than 8 characters, the most a packet holds"},
      {"TOTAL",
       {"POST_DIR gone"},
       {"POST_DIR"},
       3,
       "POST_DIR gone/ cannot be read (path not found)"},
      {"TOTAL",
       {"POST_DIR text.cfg"},
       {"POST_DIR"},
       3,
       "POST_DIR text.cfg/ cannot be read (path not found)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    PostBbs bbs;
    bbs.WriteConfig(c.more, c.drop);
    const RunResult run = bbs.Post(c.report);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_TRUE(
        run.out.ends_with("\u25A0 " + c.line + "\n\u25A0 TORVEPU Down.\n"))
        << run.out;
    EXPECT_TRUE(bbs.dir()
                    .Read("torv.log")
                    .ends_with("15-Dec-92 15:07  " + c.line +
                               "\r\n15-Dec-92 15:07  TORVEPU 1.10.\xE2"
                               "1 Down.\r\n"));
    EXPECT_EQ(bbs.Inbound(), std::set<std::string>());
    EXPECT_EQ(bbs.dir().Read("data/TORV.DAT"), bbs.database());
    EXPECT_FALSE(bbs.dir().Exists("data/TORVPOST.SER"));
  }
}

// Names and subjects longer than their fields are cut, with a line that
// says so; the post goes out.
TEST(TorvPostTest, OverlongNamesAndSubjectAreCut) {
  PostBbs bbs;
  bbs.WriteConfig({"POST_FROM " + std::string(40, 'F'),
                   "POST_SUBJECT " + std::string(75, 'S')});
  const RunResult run = bbs.Post("TOTAL");
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("\u25A0 POST_FROM is cut to 35 characters\n"
                         "\u25A0 POST_SUBJECT is cut to fit the 71 characters "
                         "of a subject\n"),
            std::string::npos)
      << run.out;
  const ParsedMessage message =
      bbs.Packet(std::string(kFirstSerial) + ".pkt").messages.at(0);
  EXPECT_EQ(message.from, std::string(35, 'F'));
  EXPECT_EQ(message.subject, std::string(71, 'S'));
}

TEST(TorvPostTest, InboundNotWritableIsRefused) {
  PostBbs bbs;
  fs::permissions(bbs.dir().path(), fs::perms::all);
  for (const auto& entry : fs::recursive_directory_iterator(bbs.dir().path())) {
    fs::permissions(entry.path(), fs::perms::all);
  }
  fs::permissions(bbs.dir().File("in"),
                  fs::perms::owner_read | fs::perms::owner_exec |
                      fs::perms::group_read | fs::perms::group_exec |
                      fs::perms::others_read | fs::perms::others_exec);
  RunOptions options;
  options.unprivileged = true;
  if (const std::string why = WhyNobodyCannotReach(bbs.dir().path());
      !why.empty()) {
    GTEST_SKIP() << why;
  }
  const RunResult run = bbs.Post("TOTAL", options);
  EXPECT_EQ(run.status, 5) << run.out << run.err;
  EXPECT_TRUE(run.out.ends_with("\u25A0 Error Writing in/" +
                                std::string(kFirstSerial) +
                                ".pkt (access denied)\n"
                                "\u25A0 TORVEPU Down.\n"))
      << run.out;
  EXPECT_EQ(bbs.Inbound(), std::set<std::string>());
  // No serial was taken for the post that was not made.
  EXPECT_FALSE(bbs.dir().Exists("data/TORVPOST.SER"));
}

// ------------------------------------------------- failed and killed calls

// The calls a post makes on its scratch file and its packet, traced with
// the inbound given by its full name (strace follows full names).
struct PacketCall {
  std::string name;
  int nth = 0;  // among the calls of that name on those two files
  std::string line;
};

class PacketCallsTest : public ::testing::Test {
 protected:
  PacketCallsTest() {
    bbs_.WriteConfig({"POST_DIR " + bbs_.dir().File("in")}, {"POST_DIR"});
  }

  std::string Scratch() const {
    return bbs_.dir().File("in/" + std::string(kFirstSerial) + ".tmp");
  }
  std::string Target() const {
    return bbs_.dir().File("in/" + std::string(kFirstSerial) + ".pkt");
  }

  RunOptions Traced(const std::vector<std::string>& inject,
                    const std::string& trace_file) const {
    RunOptions options;
    options.strace = {"-P", Scratch(), "-P", Target()};
    options.strace.insert(options.strace.end(), inject.begin(), inject.end());
    options.trace_file = trace_file;
    return options;
  }

  std::vector<PacketCall> Calls() {
    TempDir traces;
    const RunResult run = bbs_.Post(
        "TOTAL", Traced({"-e", "trace=openat,write,fsync,close,rename,unlink"},
                        traces.File("trace")));
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    whole_ = bbs_.dir().Read("in/" + std::string(kFirstSerial) + ".pkt");
    fs::remove(Target());
    fs::remove(bbs_.dir().File("data/TORVPOST.SER"));
    std::map<std::string, int> counts;
    std::vector<PacketCall> calls;
    for (const std::string& line : TracedCalls(traces.File("trace"))) {
      const std::string name = line.substr(0, line.find('('));
      calls.push_back({name, ++counts[name], line});
    }
    return calls;
  }

  // No packet, or the whole one; nothing else but a scratch file.
  void ExpectNoHalfPacket(bool scratch_may_stay) const {
    for (const std::string& name : bbs_.Inbound()) {
      if (name.ends_with(".pkt")) {
        EXPECT_EQ(bbs_.dir().Read("in/" + name), whole_) << name;
      } else {
        EXPECT_TRUE(scratch_may_stay && name.ends_with(".tmp")) << name;
      }
    }
  }

  PostBbs bbs_;
  std::string whole_;
};

TEST_F(PacketCallsTest, FailedCallLeavesNoPacketAndSaysWhy) {
  const std::vector<PacketCall> calls = Calls();
  ASSERT_FALSE(calls.empty());
  struct Case {
    const char* call;
    const char* error;
    int status;
    const char* why;
  } cases[] = {
      {"write", "ENOSPC", 101, "write error"},
      {"write", "EDQUOT", 101, "write error"},
      {"fsync", "EIO", 101, "write error"},
      {"openat", "EACCES", 5, "access denied"},
      {"rename", "EACCES", 5, "access denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " " + c.error);
    const RunResult run =
        bbs_.Post("TOTAL", Traced({"-e", "inject=" + std::string(c.call) +
                                             ":error=" + c.error + ":when=1"},
                                  ""));
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    EXPECT_TRUE(run.out.ends_with("\u25A0 Error Writing " + Target() + " (" +
                                  c.why + ")\n\u25A0 TORVEPU Down.\n"))
        << run.out;
    EXPECT_EQ(bbs_.Inbound(), std::set<std::string>());
    fs::remove(bbs_.dir().File("data/TORVPOST.SER"));
  }
}

// kill -9 at every call on the scratch file and the packet: the inbound
// holds no packet or the whole one, and the scratch file, when one stays,
// is never named as a packet; the next post goes out whole.
TEST_F(PacketCallsTest, KilledRunLeavesNoHalfPacket) {
  const std::vector<PacketCall> calls = Calls();
  ASSERT_GE(calls.size(), 4u);
  for (const PacketCall& call : calls) {
    SCOPED_TRACE("SIGKILL at " + call.line);
    TempDir traces;
    bbs_.Post("TOTAL",
              Traced({"-e", "inject=" + call.name + ":signal=KILL:when=" +
                                std::to_string(call.nth)},
                     traces.File("trace")));
    EXPECT_NE(
        ReadBinaryFile(traces.File("trace")).find("+++ killed by SIGKILL"),
        std::string::npos);
    ExpectNoHalfPacket(/*scratch_may_stay=*/true);
    for (const std::string& name : bbs_.Inbound()) {
      fs::remove(bbs_.dir().File("in/" + name));
    }
    fs::remove(bbs_.dir().File("data/TORVPOST.SER"));
  }
  // A stop asked for by a signal cleans up.
  const RunResult run =
      bbs_.Post("TOTAL", Traced({"-e", "inject=write:signal=TERM:when=1"}, ""));
  EXPECT_EQ(run.status, 128 + SIGTERM) << run.out << run.err;
  EXPECT_EQ(bbs_.Inbound(), std::set<std::string>());
}

// TRENDS posts the trends bulletin of the history, as torvtext's
// TRENDS_ASCII_FILE has it at the same moment, without page pausing.
TEST(TorvPostTest, PostsTheTrendsOfTheHistory) {
  PostBbs bbs;
  bbs.WriteConfig({"HISTORY_FILE data\\HIST.DB"});
  bbs.dir().Write("text.cfg",
                  "BBSNAME Example BBS\r\nLOG_FILE torv.log\r\n"
                  "GECHO_PATH gecho\r\nTORV_PATH data\r\nGROUPS ?A\r\n"
                  "HISTORY_FILE data\\HIST.DB\r\n"
                  "TRENDS_ASCII_FILE trends.asc\r\n");
  // Two days archived: the one before the example moment by torvtext, the
  // example day by torvpost the day after.
  const RunResult first =
      RunBinary(TORVTEXT_BINARY, {"text.cfg"}, bbs.dir().path());
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  RunOptions next_day;
  next_day.moment = "1992-12-16 15:07:09";
  const RunResult posted = bbs.Post("Trends", next_day);
  ASSERT_EQ(posted.status, 0) << posted.out << posted.err;
  EXPECT_NE(posted.out.find("Posting Trends Report to TORV.STATS"),
            std::string::npos)
      << posted.out;
  const RunResult text = RunBinary(TORVTEXT_BINARY, {"text.cfg", "/WRITEAREA"},
                                   bbs.dir().path(), next_day.moment);
  ASSERT_EQ(text.status, 0) << text.out << text.err;
  const std::string bulletin = WithCrLines(bbs.dir().Read("trends.asc"));
  ASSERT_NE(bulletin.find("AREA."), std::string::npos) << bulletin;

  const std::set<std::string> inbound = bbs.Inbound();
  ASSERT_EQ(inbound.size(), 1u);
  const ParsedPacket packet = bbs.Packet(*inbound.begin());
  ASSERT_EQ(packet.messages.size(), 1u);
  EXPECT_EQ(packet.messages[0].subject, "Echomail Trends");
  EXPECT_EQ(EchomailBody(packet.messages[0].text), bulletin);
}

}  // namespace
}  // namespace torv::testing
