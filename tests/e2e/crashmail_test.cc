// The programs on a BBS whose tosser is CrashMail: the CrashMail sample BBS
// of examples/ laid out in a temporary folder, real packets written by
// crashwrite, bundled by zip and tossed by crashmail, its statistics read
// back with crashstats. No GEcho file is read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/database/torv_dat.h"
#include "tests/e2e/run_binary.h"
#include "tests/support/fixtures.h"
#include "tests/support/packets.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

namespace fs = std::filesystem;

std::string Replaced(std::string text, const std::string& from,
                     const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// Messages and dupes by echotag.
using Counts = std::map<std::string, std::pair<int, int>>;

// The CrashMail sample BBS with its absolute paths moved into a temporary
// folder: /var/spool/ftn is ftn/, the configuration files lie at the top,
// TORV.DAT in stats/, and CrashMail calls the torvcount of this build.
class CrashMailBbs {
 public:
  explicit CrashMailBbs(bool count_before_toss = true) {
    const std::string root = dir_.path();
    std::string prefs =
        ReadBinaryFile(CRASHMAIL_EXAMPLE_DIR "/crashmail.prefs");
    // CrashMail keeps only the first 80 characters of the BEFORETOSS
    // command: the program and the configuration are named short.
    fs::create_symlink(TORVCOUNT_BINARY, dir_.File("tc"));
    prefs = Replaced(prefs, "/usr/bin/torvcount", "./tc");
    prefs = Replaced(prefs, "/etc/torv/", "");
    prefs = Replaced(prefs, "/var/spool/ftn", root + "/ftn");
    if (!count_before_toss) {
      prefs = Replaced(prefs, "BEFORETOSS", ";BEFORETOSS");
    }
    dir_.Write("crashmail.prefs", prefs);
    std::string config = ReadBinaryFile(CRASHMAIL_EXAMPLE_DIR "/torv.cfg");
    // Relative names: the console lines that name them are the same in
    // every run.
    config = Replaced(config, "/etc/crashmail/", "");
    config = Replaced(config, "/var/lib/torv/", "stats/");
    config = Replaced(config, "/var/spool/ftn/", "ftn/");
    dir_.Write("torv.cfg", config);
    for (const char* folder :
         {"ftn/inbound", "ftn/outbound", "ftn/tmp", "ftn/msg", "ftn/log",
          "ftn/bulletins", "stats", "packets"}) {
      dir_.MakeDir(folder);
    }
  }

  const TempDir& dir() const { return dir_; }

  // Writes a packet of one echomail message from the uplink (or another
  // link) into packets/ and returns its name there.
  std::string WritePacket(const std::string& area, const std::string& subject,
                          const std::string& from = "2:280/1") {
    dir_.Write("text.txt", "A message about " + subject + ".\n");
    const std::set<std::string> before = Packets();
    Shell("crashwrite DIR packets FROMNAME 'A Writer' FROMADDR " + from +
          " TOADDR 2:280/1001 SUBJECT '" + subject + "' AREA '" + area +
          "' TEXT text.txt >/dev/null");
    for (const std::string& name : Packets()) {
      if (!before.contains(name)) {
        return name;
      }
    }
    ADD_FAILURE() << "crashwrite wrote no packet";
    return "";
  }

  // Copies packets into the inbound, or zips them into a bundle there.
  void Deliver(const std::vector<std::string>& packets,
               const std::string& bundle = "") {
    for (const std::string& packet : packets) {
      if (bundle.empty()) {
        fs::copy_file(dir_.File("packets/" + packet),
                      dir_.File("ftn/inbound/" + packet));
      } else {
        Shell("zip -q -j ftn/inbound/" + bundle + " packets/" + packet);
      }
    }
  }

  RunResult Toss() {
    // crashmail runs under the fixed clock too, and so does the torvcount
    // it starts for each packet.
    return RunProgram("/usr/bin/crashmail",
                      {"SETTINGS", "crashmail.prefs", "TOSS"}, dir_.path());
  }

  // What crashstats says of each echo area (not of BAD).
  Counts CrashStats() const {
    const RunResult stats = RunProgram(
        "/usr/bin/crashstats", {"ftn/crashmail.stats", "NONODES"}, dir_.path());
    EXPECT_EQ(stats.status, 0) << stats.out << stats.err;
    Counts counts;
    std::istringstream lines(stats.out);
    std::string line;
    bool table = false;
    while (std::getline(lines, line)) {
      if (line.starts_with("=====")) {
        table = !table;
        continue;
      }
      std::istringstream words(line);
      std::string tag, first, last;
      int messages = 0, per_day = 0, dupes = 0;
      // An area without mail (the netmail area among them) has no record
      // in TORV.DAT.
      if (table &&
          words >> tag >> first >> last >> messages >> per_day >> dupes &&
          tag != "BAD" && (messages != 0 || dupes != 0)) {
        counts[tag] = {messages, dupes};
      }
    }
    return counts;
  }

  // The Total counts of every area of TORV.DAT; an area met twice shows as
  // "TAG (again)".
  Counts Database() const {
    const std::string bytes = dir_.Read("stats/TORV.DAT");
    Counts counts;
    for (std::size_t at = kRecordSize; at + kRecordSize <= bytes.size();
         at += kRecordSize) {
      const TorvRecord record(std::string_view(bytes).substr(at, kRecordSize));
      std::string tag = record.EchoTag();
      if (counts.contains(tag)) {
        tag += " (again)";
      }
      counts[tag] = {record.Messages(kPeriodTotal), record.Dupes(kPeriodTotal)};
    }
    return counts;
  }

  // Group and passthru of each area of TORV.DAT.
  std::map<std::string, std::string> Kinds() const {
    return AreaKinds(dir_.Read("stats/TORV.DAT"));
  }

 private:
  std::set<std::string> Packets() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.File("packets"))) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  void Shell(const std::string& command) const {
    const std::string full = "cd '" + dir_.path() + "' && " + command;
    ASSERT_EQ(std::system(full.c_str()), 0) << command;
  }

  TempDir dir_;
};

// The mail of every test: three areas kept here, one passed on, one dupe
// (a packet that came twice under another name). The local area's message
// comes from the downlink, the only link CrashMail takes it from.
struct Mail {
  std::vector<std::string> bare;
  std::vector<std::string> bundled;
};

Mail WriteMail(CrashMailBbs& bbs) {
  Mail mail;
  mail.bundled = {bbs.WritePacket("FIDOTEST", "one"),
                  bbs.WritePacket("FIDOTEST", "two"),
                  bbs.WritePacket("NET_DEV", "passed on")};
  mail.bare = {bbs.WritePacket("LINUX", "kernels"),
               bbs.WritePacket("fidotest", "three"),
               bbs.WritePacket("LOCAL.CHAT", "hello", "2:280/2")};
  const std::string again = "ffff" + mail.bare[0].substr(4);
  fs::copy_file(bbs.dir().File("packets/" + mail.bare[0]),
                bbs.dir().File("packets/" + again));
  mail.bare.push_back(again);
  return mail;
}

const Counts kExpected = {{"FIDOTEST", {3, 0}},
                          {"LINUX", {1, 1}},
                          {"LOCAL.CHAT", {1, 0}},
                          {"NET_DEV", {1, 0}}};

const std::map<std::string, std::string> kKinds = {{"FIDOTEST", "A"},
                                                   {"LINUX", "A"},
                                                   {"LOCAL.CHAT", "L"},
                                                   {"NET_DEV", "A pass"}};

// CrashMail's BEFORETOSS runs torvcount on every packet, those it unpacks
// from the bundle as well.
TEST(CrashMailTest, CountedBeforeEachPacketIsTossed) {
  CrashMailBbs bbs;
  const Mail mail = WriteMail(bbs);
  bbs.Deliver(mail.bundled, "0000fe01.mo0");
  bbs.Deliver(mail.bare);
  const RunResult toss = bbs.Toss();
  ASSERT_EQ(toss.status, 0) << toss.out << toss.err;

  EXPECT_EQ(bbs.CrashStats(), kExpected);
  EXPECT_EQ(bbs.Database(), kExpected);
  EXPECT_EQ(bbs.Kinds(), kKinds);
}

// torvcount run on the inbound before crashmail tosses it: the packets in
// the bundle count as well, and a second run counts nothing again.
TEST(CrashMailTest, InboundCountedBeforeTheToss) {
  CrashMailBbs bbs(/*count_before_toss=*/false);
  const Mail mail = WriteMail(bbs);
  bbs.Deliver(mail.bundled, "0000fe01.mo0");
  bbs.Deliver(mail.bare);
  for (int run = 0; run < 2; ++run) {
    const RunResult count = RunProgram(
        TORVCOUNT_BINARY, {"torv.cfg", "ftn/inbound"}, bbs.dir().path());
    ASSERT_EQ(count.status, 0) << count.out << count.err;
  }
  const RunResult toss = bbs.Toss();
  ASSERT_EQ(toss.status, 0) << toss.out << toss.err;

  EXPECT_EQ(bbs.CrashStats(), kExpected);
  EXPECT_EQ(bbs.Database(), kExpected);
  EXPECT_EQ(bbs.Kinds(), kKinds);
}

// After the sysop moved LINUX to the local group, made FIDOTEST passthru
// and dropped LOCAL.CHAT, torvutil puts TORV.DAT right, naming
// crashmail.prefs where GEcho's runs name AREAFILE.GE; the bulletins then
// show the group names of crashmail.prefs.
TEST(CrashMailTest, UtilityAndBulletinsFollowCrashMailPrefs) {
  CrashMailBbs bbs;
  const Mail mail = WriteMail(bbs);
  bbs.Deliver(mail.bare);
  bbs.Deliver(mail.bundled);
  ASSERT_EQ(bbs.Toss().status, 0);

  // GEcho's files lying there are not read: these would stop any run.
  bbs.dir().Write("torv.cfg",
                  bbs.dir().Read("torv.cfg") + "GECHO_PATH gecho\n");
  bbs.dir().Write("gecho/SETUP.GE", "too short");
  bbs.dir().Write("gecho/AREAFILE.GE", "");

  std::string prefs = bbs.dir().Read("crashmail.prefs");
  prefs = Replaced(prefs, "DESCRIPTION \"Linux in general\"\nGROUP A",
                   "DESCRIPTION \"Linux in general\"\nGROUP L");
  prefs =
      Replaced(prefs, "MSG \"" + bbs.dir().path() + "/ftn/msg/fidotest\"", "");
  prefs = Replaced(prefs, "AREA \"LOCAL.CHAT\"", "LOCALAREA \"LOCAL.CHAT\"");
  bbs.dir().Write("crashmail.prefs", prefs);

  const RunResult util =
      RunProgram(TORVUTIL_BINARY, {"torv.cfg", "/GROUPCHECK", "/PASSTHRUCHECK"},
                 bbs.dir().path());
  ASSERT_EQ(util.status, 0) << util.out << util.err;
  EXPECT_EQ(util.out, Golden("crashmail_torvutil.txt"));
  EXPECT_EQ(
      bbs.Kinds(),
      (std::map<std::string, std::string>{
          {"FIDOTEST", "A pass"}, {"LINUX", "L"}, {"NET_DEV", "A pass"}}));

  const RunResult text =
      RunProgram(TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, bbs.dir().path());
  ASSERT_EQ(text.status, 0) << text.out << text.err;
  const std::string bulletin = bbs.dir().Read("ftn/bulletins/total.asc");
  EXPECT_NE(bulletin.find("FidoNet echoes"), std::string::npos) << bulletin;
  EXPECT_EQ(bulletin, Golden("crashmail_total.asc")) << Visible(bulletin);
}

// ------------------------------------------------ statistics posted by
// torvpost

// A message of CrashMail's message base (a *.msg file of FTS-0001): the
// names and subject of its 190-byte header, and its text.
struct StoredMessage {
  std::string from, to, subject, text;
};

StoredMessage ReadStoredMessage(const std::string& bytes) {
  const auto field = [&](std::size_t at, std::size_t size) {
    const std::string text = bytes.substr(at, size);
    return text.substr(0, text.find('\0'));
  };
  const std::size_t text_end = bytes.find('\0', 190);
  return {field(0, 36), field(36, 36), field(72, 72),
          bytes.substr(190, text_end == std::string::npos ? std::string::npos
                                                          : text_end - 190)};
}

// The names of the files in a folder of the BBS.
std::set<std::string> FilesIn(const TempDir& dir, const std::string& folder) {
  std::set<std::string> names;
  if (fs::exists(dir.File(folder))) {
    for (const auto& entry : fs::directory_iterator(dir.File(folder))) {
      names.insert(entry.path().filename().string());
    }
  }
  return names;
}

// The example's post: torvpost drops the Total statistics into the
// inbound from the board's own address; a plain TOSS takes the packet
// (torvcount counting it first like any other), puts the message into the
// base of TORV.STATS with the report's text, and exports it to the
// area's downlink 2:280/2 alone.
TEST(CrashMailTest, PostedStatisticsAreTossedCountedAndExported) {
  CrashMailBbs bbs;
  const Mail mail = WriteMail(bbs);
  bbs.Deliver(mail.bare);
  ASSERT_EQ(bbs.Toss().status, 0);
  const RunResult post =
      RunProgram(TORVPOST_BINARY, {"torv.cfg", "TOTAL"}, bbs.dir().path());
  ASSERT_EQ(post.status, 0) << post.out << post.err;
  // torvtext at the same moment: the post's text is its bulletin.
  const RunResult text =
      RunProgram(TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, bbs.dir().path());
  ASSERT_EQ(text.status, 0) << text.out << text.err;
  const std::string report =
      WithCrLines(bbs.dir().Read("ftn/bulletins/total.asc"));
  // The dupe of the mail went to BAD; nothing of the post does.
  const std::set<std::string> bad = FilesIn(bbs.dir(), "ftn/msg/bad");
  for (const std::string& name : FilesIn(bbs.dir(), "ftn/outbound")) {
    fs::remove(bbs.dir().File("ftn/outbound/" + name));
  }

  const RunResult toss = bbs.Toss();
  ASSERT_EQ(toss.status, 0) << toss.out << toss.err;
  EXPECT_EQ(FilesIn(bbs.dir(), "ftn/inbound"), std::set<std::string>());
  EXPECT_EQ(FilesIn(bbs.dir(), "ftn/msg/bad"), bad);
  const std::set<std::string> stored = FilesIn(bbs.dir(), "ftn/msg/torv.stats");
  ASSERT_EQ(stored.size(), 1u);
  const StoredMessage message = ReadStoredMessage(
      bbs.dir().Read("ftn/msg/torv.stats/" + *stored.begin()));
  EXPECT_EQ(message.from, "TORV");
  EXPECT_EQ(message.to, "All");
  EXPECT_EQ(message.subject, "Total Echomail Statistics");
  EXPECT_EQ(EchomailBody(message.text), report);
  EXPECT_NE(
      message.text.find(" * Origin: The CrashMail Sample Board (2:280/1001)\r"),
      std::string::npos);

  // Exported to the downlink, in a bundle its flow file names.
  EXPECT_EQ(FilesIn(bbs.dir(), "ftn/outbound").count("01180001.flo"), 0u);
  const std::string flow = bbs.dir().Read("ftn/outbound/01180002.flo");
  const std::string bundle = flow.substr(1, flow.find_first_of("\r\n") - 1);
  TempDir unpacked;
  ASSERT_EQ(
      std::system(
          ("unzip -q -d '" + unpacked.path() + "' '" + bundle + "'").c_str()),
      0);
  std::vector<ParsedMessage> exported;
  for (const auto& entry : fs::directory_iterator(unpacked.path())) {
    const ParsedPacket packet =
        ParsePacket(ReadBinaryFile(entry.path().string()));
    EXPECT_EQ(packet.damage, "");
    exported.insert(exported.end(), packet.messages.begin(),
                    packet.messages.end());
  }
  ASSERT_EQ(exported.size(), 1u);
  EXPECT_TRUE(exported[0].text.starts_with("AREA:TORV.STATS\r"));
  EXPECT_EQ(EchomailBody(exported[0].text), report);
  EXPECT_NE(exported[0].text.find("SEEN-BY: 280/2 1001"), std::string::npos)
      << exported[0].text;

  Counts expected = {{"FIDOTEST", {1, 0}},
                     {"LINUX", {1, 1}},
                     {"LOCAL.CHAT", {1, 0}},
                     {"TORV.STATS", {1, 0}}};
  EXPECT_EQ(bbs.Database(), expected);
  EXPECT_EQ(bbs.CrashStats(), expected);
}

// How CrashMail's inbound meets a post from the system's own address: a
// plain TOSS takes it only from a NODE with the packet's password that
// stands in the area's export list, else the message goes to BAD (or the
// packet is renamed .bad for a wrong password); TOSSDIR with NOSECURITY
// takes it without any of that.
TEST(CrashMailTest, OwnAddressMustBeANodeInTheExportListForAPlainToss) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> edits;  // of the prefs
    bool no_security;
    const char* folder;  // where the message lands; "" for none
    const char* left;    // what stays in the inbound; "" for nothing
  } cases[] = {
      {"as the example has it", {}, false, "ftn/msg/torv.stats", ""},
      {"wrong password",
       {{"\"TORVPOST\"", "\"OTHER\""}},
       false,
       "",
       ".pkt.bad"},
      {"not in the export list",
       {{"EXPORT 2:280/1001 2:280/2", "EXPORT 2:280/2"}},
       false,
       "ftn/msg/bad",
       ""},
      {"no node, no security checks",
       {{"NODE 2:280/1001 \"\" \"TORVPOST\"", ""},
        {"EXPORT 2:280/1001 2:280/2", "EXPORT 2:280/2"}},
       true,
       "ftn/msg/torv.stats",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CrashMailBbs bbs;
    std::string prefs = bbs.dir().Read("crashmail.prefs");
    for (const auto& [from, to] : c.edits) {
      ASSERT_NE(prefs.find(from), std::string::npos) << from;
      prefs = Replaced(prefs, from, to);
    }
    bbs.dir().Write("crashmail.prefs", prefs);
    const RunResult post =
        RunProgram(TORVPOST_BINARY, {"torv.cfg", "TODAY"}, bbs.dir().path());
    ASSERT_EQ(post.status, 0) << post.out << post.err;
    const RunResult toss =
        c.no_security ? RunProgram("/usr/bin/crashmail",
                                   {"SETTINGS", "crashmail.prefs", "TOSSDIR",
                                    "ftn/inbound", "NOSECURITY"},
                                   bbs.dir().path())
                      : bbs.Toss();
    ASSERT_EQ(toss.status, 0) << toss.out << toss.err;
    for (const char* folder : {"ftn/msg/torv.stats", "ftn/msg/bad"}) {
      EXPECT_EQ(FilesIn(bbs.dir(), folder).size(),
                std::string(folder) == c.folder ? 1u : 0u)
          << folder;
    }
    const std::set<std::string> left = FilesIn(bbs.dir(), "ftn/inbound");
    if (std::string(c.left).empty()) {
      EXPECT_EQ(left, std::set<std::string>());
    } else {
      ASSERT_EQ(left.size(), 1u);
      EXPECT_TRUE(left.begin()->ends_with(c.left)) << *left.begin();
    }
  }
}

// ----------------------------------------------- a source that cannot be used

// A BBS whose configuration names crashmail.prefs, with a TORV.DAT of two
// areas and a packet of a third.
class SourceFailureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AreaSpec chat = FilledAreaSpec("SYSOP.CHAT", 146000, 1);
    AreaSpec games = FilledAreaSpec("GAMES", 146000, 2);
    database_ = TorvDatBytes(MakeArea(FilledAreaSpec("", 146000, 0)),
                             {MakeArea(chat), MakeArea(games)});
    dir_.Write("TORV.DAT", database_);
    dir_.Write("in/0001.pkt",
               PacketBytes(PacketSpec{
                   {}, {EchoMessage("NEW.AREA", "2:201/329 1")}, true, ""}));
  }

  void Configure(const std::string& source_lines) {
    dir_.Write("torv.cfg", "LOG_FILE torv.log\nLOG_STYLE 2\n" + source_lines +
                               "TOTAL_ASCII_FILE total.asc\nGROUPS ?A\n");
  }

  TempDir dir_;
  std::string database_;
};

TEST_F(SourceFailureTest, ReportWriterAndUtilityStopWith255) {
  struct Case {
    const char* name;
    std::string source;  // lines of torv.cfg
    std::string prefs;   // "": no crashmail.prefs
    const char* line;    // what the console and the log say
  } cases[] = {
      {"missing", "CRASHMAIL_PREFS crashmail.prefs\n", "",
       "Unable to open crashmail.prefs (file not found)"},
      {"malformed", "CRASHMAIL_PREFS crashmail.prefs\n",
       "; areas\nSYSOP x\nGROUP A\n",
       "Error in crashmail.prefs line 3: GROUP comes before any AREA line"},
      {"two sources", "CRASHMAIL_PREFS crashmail.prefs\nFIDOCONFIG config\n",
       "AREA X 1:1/1\n",
       "CRASHMAIL_PREFS and FIDOCONFIG are given together; the configuration "
       "may name only one of them"},
  };
  struct Program {
    const char* binary;
    std::vector<std::string> args;
    const char* down;
    const char* short_name;
  } programs[] = {
      {TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, "TORVTWU", "TORVTWU"},
      {TORVUTIL_BINARY, {"torv.cfg", "/GROUPCHECK"}, "TORVMU", "TORVMU"},
  };
  for (const Case& c : cases) {
    for (const Program& program : programs) {
      SCOPED_TRACE(std::string(c.name) + " " + program.down);
      Configure(c.source);
      std::filesystem::remove(dir_.File("crashmail.prefs"));
      std::filesystem::remove(dir_.File("torv.log"));
      if (!c.prefs.empty()) {
        dir_.Write("crashmail.prefs", c.prefs);
      }
      const RunResult run =
          RunProgram(program.binary, program.args, dir_.path());
      EXPECT_EQ(run.status, 255) << run.out << run.err;
      EXPECT_TRUE(run.out.ends_with("\u25A0 " + std::string(c.line) +
                                    "\n\u25A0 " + program.down + " Down.\n"))
          << run.out;
      const std::string log = dir_.Read("torv.log");
      EXPECT_NE(log.find("15-Dec-92 15:07  " + std::string(c.line) + "\r\n"),
                std::string::npos)
          << log;
      EXPECT_TRUE(log.ends_with(" Down.\r\n")) << log;
      EXPECT_EQ(dir_.Read("TORV.DAT"), database_);
      EXPECT_FALSE(dir_.Exists("TORV.###"));
      EXPECT_FALSE(dir_.Exists("total.asc"));
    }
  }
}

// The counting program only wants the source for the group of a new area:
// it says what is wrong and counts on.
TEST_F(SourceFailureTest, CounterSaysSoAndCountsOn) {
  Configure("CRASHMAIL_PREFS crashmail.prefs\n");
  const RunResult run =
      RunProgram(TORVCOUNT_BINARY, {"torv.cfg", "in"}, dir_.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("\u25A0 Unable to open crashmail.prefs (file not "
                         "found); new areas get group ?\n\u25A0 New area "
                         "NEW.AREA: number 3, group ? (not in "
                         "crashmail.prefs)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(
      dir_.Read("torv.log")
          .find("Unable to open crashmail.prefs (file not found); new areas "
                "get group ?"),
      std::string::npos);
  const std::string database = dir_.Read("TORV.DAT");
  ASSERT_EQ(database.size(), 4 * kRecordSize);
  const TorvRecord added(
      std::string_view(database).substr(3 * kRecordSize, kRecordSize));
  EXPECT_EQ(added.EchoTag(), "NEW.AREA");
  EXPECT_EQ(added.Group(), '?');
  EXPECT_EQ(added.Messages(kPeriodTotal), 1);
}

}  // namespace
}  // namespace torv::testing
