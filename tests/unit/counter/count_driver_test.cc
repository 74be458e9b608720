// The run of the counting program in-process, on real files in a temporary
// folder: TORV.DAT and TORV.DUP byte for byte after a run (roll-over,
// LastRun, counts, dupes, new areas), the packets it refuses, the packets
// of ARCmail bundles, the ends without counting, the lock, a signal, and
// every file operation of a run made to fail in turn.
#include "counter/count_driver.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/database/calendar.h"
#include "common/host/posix_platform.h"
#include "counter/crc32.h"
#include "counter/dupe_db.h"
#include "counter/packet.h"
#include "tests/support/fixtures.h"
#include "tests/support/packets.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

DayNumber Day(int day, int month, int year) {
  return DateToDayNumber(day, month, year);
}

// The clock of every run: Tuesday 15 December 1992, 15:07:09.
DayNumber Today() { return Day(15, 12, 1992); }
DayNumber Yesterday() { return Day(14, 12, 1992); }

constexpr RolledBlocks kDaily{true, false, false, false};

// An echomail message; without a MSGID when `msgid` is empty.

MessageSpec Netmail() {
  MessageSpec netmail;
  netmail.to = "Sysop";
  netmail.text = "\x01INTL 2:201/1 2:201/329\rHello, sysop.\r";
  return netmail;
}

// The dupe keys of a packet's echomail, as the packet reader makes them.
std::vector<std::uint32_t> KeysOf(const std::string& packet) {
  PacketReader reader;
  std::vector<std::uint32_t> keys;
  for (const EchomailMessage& m : reader.Read(packet).echomail) {
    keys.push_back(m.dupe_key);
  }
  return keys;
}

PacketIdentity IdentityOf(const std::string& name, const std::string& bytes) {
  return IdentifyPacket(name, bytes.size(), Crc32(bytes));
}

TorvRecord Filled(const std::string& tag, DayNumber start, std::int32_t seed) {
  return MakeArea(FilledAreaSpec(tag, start, seed));
}

// An installation: the configuration, GEcho's SETUP.GE (log style 3), the
// folders of TORV.DAT and of the inbound packets.
void WriteInstallation(const TempDir& dir) {
  SetupGeSpec setup;
  setup.log_style = 3;
  dir.Write("gecho/SETUP.GE", SetupGeBytes(setup));
  dir.Write("torv.cfg",
            "LOG_FILE torv.log\r\nGECHO_PATH gecho\r\nTORV_PATH data\r\n"
            "LOCK_WAIT 0\r\n");
  dir.MakeDir("data");
  dir.MakeDir("in");
}

// Names of scratch files left in the installation.
std::vector<std::string> ScratchFiles(const TempDir& dir) {
  std::vector<std::string> left;
  for (const auto& entry :
       std::filesystem::recursive_directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    if (name == "TORV.###" || name == "TORV.DU#") {
      left.push_back(name);
    }
  }
  return left;
}

class CountDriverTest : public ::testing::Test {
 protected:
  CountDriverTest() { WriteInstallation(dir_); }

  int Run(const std::vector<std::string>& args) {
    console_ = FakeConsole();
    Platform platform{console_, files_, clock_};
    return RunTorvCount(args, platform);
  }

  // The console lines after the empty line and the banner.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines = console_.Lines();
    lines.erase(lines.begin(), lines.begin() + 3);
    return lines;
  }

  TempDir dir_;
  FakeConsole console_;
  PosixFileSystem files_{dir_.path()};
  FixedClock clock_{1992, 12, 15, 15, 7, 9};
};

// ---------------------------------------------------------------- counting

TEST_F(CountDriverTest, CountsIntoTheRolledDatabaseByteForByte) {
  // Every block began yesterday, a Monday: today only the day rolls over.
  const HeaderRecord header = Filled("", Yesterday(), 1000);
  const std::vector<AreaRecord> areas = {Filled("SYSOP.CHAT", Yesterday(), 1),
                                         Filled("Local.Talk", Yesterday(), 2),
                                         Filled("IDLE", Yesterday(), 3)};
  dir_.Write("data/TORV.DAT", TorvDatBytes(header, areas));

  // Known from earlier runs: a key met three days ago, still a dupe with
  // the default DUPE_DAYS of 7, and one met ten days ago, forgotten.
  const MessageSpec recent = EchoMessage("SYSOP.CHAT", "2:201/329 00000005");
  const MessageSpec forgotten = EchoMessage("local.talk", "2:201/329 00000006");
  DupeDatabase earlier;
  earlier.AddKey(KeysOf(PacketOf({recent}))[0], Today() - 3);
  earlier.AddKey(KeysOf(PacketOf({forgotten}))[0], Today() - 10);
  dir_.Write("data/TORV.DUP", earlier.Encode());

  const MessageSpec with_msgid =
      EchoMessage("SYSOP.CHAT", "2:201/329 00000001");
  const MessageSpec without_msgid = EchoMessage("Sysop.Chat", "", "First.\r");
  // The same messages by other links: another body under the same MSGID,
  // other SEEN-BY and PATH lines without one.
  MessageSpec msgid_copy =
      EchoMessage("SYSOP.CHAT", "2:201/329 00000001", "Edit\r");
  EchomailSpec copy;
  copy.area = "Sysop.Chat";
  copy.body = "First.\r";
  copy.seen_by = "201/0 330 5020/100";
  copy.path = "5020/100 201/0";
  const MessageSpec plain_copy = EchomailMessageSpec(copy);

  const std::string first = PacketOf(
      {with_msgid, without_msgid,
       EchoMessage("local.talk", "2:201/329 00000002"), Netmail(), recent});
  const std::string second = PacketOf({msgid_copy, plain_copy, forgotten});
  dir_.Write("in/first.pkt", first);
  dir_.Write("in/second.pkt", second);

  ASSERT_EQ(Run({"torv.cfg", "in"}), 0) << console_.text();

  // SYSOP.CHAT: 2 messages, 3 dupes; LOCAL.TALK (matched in any case): 2
  // messages; IDLE only rolled over and its LastRun started anew.
  EXPECT_EQ(dir_.Read("data/TORV.DAT"),
            TorvDatBytes(CountedRecord(header, Today(), kDaily, 4, 3),
                         {CountedRecord(areas[0], Today(), kDaily, 2, 3),
                          CountedRecord(areas[1], Today(), kDaily, 2, 0),
                          CountedRecord(areas[2], Today(), kDaily, 0, 0)}));
  DupeDatabase remembered;
  for (std::uint32_t key : KeysOf(first)) {
    remembered.AddKey(key, Today());
  }
  for (std::uint32_t key : KeysOf(second)) {
    remembered.AddKey(key, Today());
  }
  remembered.AddPacket(IdentityOf("FIRST.PKT", first), Today());
  remembered.AddPacket(IdentityOf("SECOND.PKT", second), Today());
  EXPECT_EQ(remembered.key_count(), 5u);
  EXPECT_EQ(dir_.Read("data/TORV.DUP"), remembered.Encode());
  EXPECT_EQ(ScratchFiles(dir_), std::vector<std::string>());

  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "\xFE Reading Statistical Information from Disk.",
                         "\xFE Counting Packet: 2 of 2",
                         "\xFE Writing Statistical Information to Disk.",
                         "\xFE Counted 2 packets: 4 messages, 3 dupes, 0 new "
                         "areas",
                         "\xFE TORVECU Done."}));
  EXPECT_EQ(console_.Colour(), kTerminalDefaultColour);
  const std::string stamp = "12/15/92 15:07  ";
  EXPECT_EQ(dir_.Read("torv.log"),
            stamp + "TORVECU 1.10.\3421\r\n" + stamp +
                "Reading Statistical Information from Disk.\r\n" + stamp +
                "Writing Statistical Information to Disk.\r\n" + stamp +
                "Counted 2 packets: 4 messages, 3 dupes, 0 new areas\r\n" +
                stamp + "TORVECU 1.10.\3421 Down.\r\n");
}

// New areas on a system without TORV.DAT: a new file with the fresh header,
// the areas appended in the order the packets name them, their group and
// passthru status from AREAFILE.GE when it is there and knows them.
TEST_F(CountDriverTest, NewAreasWithAndWithoutTheAreaFile) {
  // 40 characters; the second agrees with it in its first 35.
  const std::string long_tag = "FIDONET.SOFTWARE.DEVELOPMENT.TALK.0123";
  const std::string tag_a = long_tag + "AB";
  const std::string tag_b = long_tag + "XY";
  ASSERT_EQ(tag_a.size(), 40u);
  dir_.Write("in/a.pkt", PacketOf({EchoMessage("fido.net", "1:1/1 1"),
                                   EchoMessage(tag_a, "1:1/1 2"),
                                   EchoMessage("NEW.ONE", ""),
                                   EchoMessage(tag_b, "1:1/1 3")}));
  AreaFileGeSpec known;
  known.areas = {{"FIDO.NET", 'D', kAreaOptionPassthru}, {tag_a, 'E', 0}};

  struct Case {
    const char* name;
    std::string areafile;  // empty: none
    char fido_group, long_group;
    std::uint8_t fido_passthru;
    std::vector<std::string> area_lines;
  } cases[] = {
      {"known",
       AreaFileGeBytes(known),
       'D',
       'E',
       1,
       {"\xFE New area FIDO.NET: number 1, group D, passthru",
        "\xFE New area " + tag_a.substr(0, 35) + ": number 2, group E",
        "\xFE New area NEW.ONE: number 3, group ? (not in AREAFILE.GE)"}},
      {"missing",
       "",
       '?',
       '?',
       0,
       {"\xFE New area FIDO.NET: number 1, group ? (not in AREAFILE.GE)",
        "\xFE New area " + tag_a.substr(0, 35) +
            ": number 2, group ? (not in AREAFILE.GE)",
        "\xFE New area NEW.ONE: number 3, group ? (not in AREAFILE.GE)"}},
      {"damaged header",
       "\x06",
       '?',
       '?',
       0,
       {"\xFE Error reading AREAFILE header; new areas get group ?",
        "\xFE New area FIDO.NET: number 1, group ? (not in AREAFILE.GE)",
        "\xFE New area " + tag_a.substr(0, 35) +
            ": number 2, group ? (not in AREAFILE.GE)",
        "\xFE New area NEW.ONE: number 3, group ? (not in AREAFILE.GE)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir_.File("data/TORV.DAT"));
    std::filesystem::remove(dir_.File("data/TORV.DUP"));
    std::filesystem::remove(dir_.File("gecho/AREAFILE.GE"));
    if (!c.areafile.empty()) {
      dir_.Write("gecho/AREAFILE.GE", c.areafile);
    }

    EXPECT_EQ(Run({"torv.cfg", "in/a.pkt"}), 0);
    EXPECT_EQ(
        dir_.Read("data/TORV.DAT"),
        TorvDatBytes(CountedRecord(FreshHeader(Today()), Today(), {}, 4, 0),
                     {NewAreaRecord("FIDO.NET", c.fido_group, 1,
                                    c.fido_passthru, Today(), 1, 0),
                      NewAreaRecord(tag_a.substr(0, 35), c.long_group, 2, 0,
                                    Today(), 2, 0),
                      NewAreaRecord("NEW.ONE", '?', 3, 0, Today(), 1, 0)}));
    std::vector<std::string> expected = {
        "\xFE Statistical *NOT* file found.  Creating new one.",
        "\xFE Counting Packet: 1 of 1"};
    expected.insert(expected.end(), c.area_lines.begin(), c.area_lines.end());
    expected.insert(expected.end(),
                    {"\xFE Writing Statistical Information to Disk.",
                     "\xFE Counted 1 packet: 4 messages, 0 dupes, 3 new areas",
                     "\xFE TORVECU Done."});
    EXPECT_EQ(Lines(), expected);
  }
}

// A new area gets the number one above the highest in the file, and past
// 65,535 there is none higher.
TEST_F(CountDriverTest, NewAreaNumbersGoUpToTheLimit) {
  struct Case {
    std::vector<std::uint16_t> numbers;
    std::uint16_t first_new, second_new;
  } cases[] = {
      {{5, 40, 7}, 41, 42},
      {{65534, 3}, 65535, 65535},
      {{}, 1, 2},
  };
  dir_.Write("in/a.pkt", PacketOf({EchoMessage("NEW.ONE", "1:1/1 1"),
                                   EchoMessage("NEW.TWO", "1:1/1 2")}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first_new);
    const HeaderRecord header = Filled("", Today(), 9);
    std::vector<AreaRecord> areas;
    for (std::uint16_t number : c.numbers) {
      AreaSpec spec =
          FilledAreaSpec("AREA" + std::to_string(number), Today(), number);
      areas.push_back(MakeArea(spec));
    }
    dir_.Write("data/TORV.DAT", TorvDatBytes(header, areas));
    std::filesystem::remove(dir_.File("data/TORV.DUP"));
    ASSERT_EQ(Run({"torv.cfg", "in"}), 0);

    std::vector<AreaRecord> expected;
    expected.reserve(areas.size() + 1);
    for (const AreaRecord& area : areas) {
      expected.push_back(CountedRecord(area, Today(), {}, 0, 0));
    }
    expected.push_back(
        NewAreaRecord("NEW.ONE", '?', c.first_new, 0, Today(), 1, 0));
    expected.push_back(
        NewAreaRecord("NEW.TWO", '?', c.second_new, 0, Today(), 1, 0));
    EXPECT_EQ(dir_.Read("data/TORV.DAT"),
              TorvDatBytes(CountedRecord(header, Today(), {}, 2, 0), expected));
  }
}

TEST_F(CountDriverTest, CountersWrapAsSignedThirtyTwoBits) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  AreaSpec spec = FilledAreaSpec("FULL", Today(), 1);
  spec.periods[kPeriodTotal].messages = kMax;
  spec.periods[kPeriodTotal].dupes = -1;
  const AreaRecord area = MakeArea(spec);
  spec.echotag = "";
  const HeaderRecord header = MakeArea(spec);
  dir_.Write("data/TORV.DAT", TorvDatBytes(header, {area}));
  const MessageSpec message = EchoMessage("FULL", "1:1/1 1");
  dir_.Write("in/a.pkt",
             PacketOf({message, message, EchoMessage("FULL", "1:1/1 2")}));

  ASSERT_EQ(Run({"torv.cfg", "in"}), 0);
  const std::string after = dir_.Read("data/TORV.DAT");
  for (std::size_t at : {std::size_t{0}, kRecordSize}) {
    const TorvRecord record(std::string_view(after).substr(at, kRecordSize));
    EXPECT_EQ(record.Messages(kPeriodTotal),
              std::numeric_limits<std::int32_t>::min() + 1);
    EXPECT_EQ(record.Dupes(kPeriodTotal), 0);
  }
  EXPECT_EQ(after, TorvDatBytes(CountedRecord(header, Today(), {}, 2, 1),
                                {CountedRecord(area, Today(), {}, 2, 1)}));
}

// ---------------------------------------------------------------- refused

// Damaged and oversized packets among good ones are not counted at all,
// each with a line of its own; the others are, and the status tells.
// A folder gives its *.pkt files in name order; a packet met twice is
// counted once.
TEST_F(CountDriverTest, DamagedPacketsAreLeftOutAndTheOthersCounted) {
  // With a message whose AREA line names no area.
  MessageSpec no_tag = EchoMessage("", "1:1/1 4");
  const std::string good =
      PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1"), no_tag});
  const std::string later = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 2")});
  std::string cut = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 3")});
  cut.resize(cut.size() - 10);
  dir_.Write("in/a.pkt", good);
  dir_.Write("in/B.PKT", cut);
  dir_.Write("in/c.Pkt", later);
  dir_.Write("in/notes.txt", cut);  // not a packet's name
  dir_.MakeDir("in/folder.pkt");
  // Larger than the limit; sparse, so nothing is written or read.
  {
    std::filesystem::path big = dir_.File("in/d.pkt");
    dir_.Write("in/d.pkt", "");
    std::filesystem::resize_file(big, kMaxPacketBytes + 1);
  }
  const HeaderRecord header = FreshHeader(Yesterday());
  dir_.Write("data/TORV.DAT", TorvDatBytes(header, {}));

  EXPECT_EQ(Run({"torv.cfg", "in", "in/a.pkt"}), kDosReadFault);
  EXPECT_EQ(
      dir_.Read("data/TORV.DAT"),
      TorvDatBytes(CountedRecord(header, Today(), kDaily, 2, 0),
                   {NewAreaRecord("FIDO.TEST", '?', 1, 0, Today(), 2, 0)}));
  EXPECT_EQ(
      Lines(),
      (std::vector<std::string>{
          "\xFE Reading Statistical Information from Disk.",
          "\xFE Counting Packet: 1 of 5",
          "\xFE Packet in/B.PKT damaged, not counted: message 1 at offset 58 "
          "runs past the end of the packet",
          "\xFE Counting Packet: 4 of 5",
          "\xFE Packet in/d.pkt damaged, not counted: it is larger than 256 "
          "MiB (268435457 bytes)",
          "\xFE Counting Packet: 5 of 5",
          "\xFE Packet in/a.pkt counted before, skipped",
          "\xFE New area FIDO.TEST: number 1, group ? (not in AREAFILE.GE)",
          "\xFE Writing Statistical Information to Disk.",
          "\xFE Counted 2 packets: 2 messages, 0 dupes, 1 new area",
          "\xFE 1 packet counted before, skipped",
          "\xFE 1 message with a bad AREA line, not counted",
          "\xFE 2 packets damaged or unreadable, not counted",
          "\xFE TORVECU Done."}));
  EXPECT_NE(console_.coloured().find("\xFE Counting Packet: 1 of 5\n{12}"
                                     "\xFE Packet in/B.PKT damaged"),
            std::string::npos)
      << console_.coloured();
  const std::string log = dir_.Read("torv.log");
  EXPECT_NE(log.find("  Packet in/d.pkt damaged, not counted: it is larger"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("  Packet in/a.pkt counted before, skipped\r\n"),
            std::string::npos);
}

// Refuses to open the files whose names end in a chosen text, as files
// without read or write permission would be refused.
class DenyOpen : public FileSystemWrapper {
 public:
  DenyOpen(FileSystem& target, std::string denied)
      : FileSystemWrapper(target), denied_(std::move(denied)) {}
  Status Open(const std::string& path, OpenMode mode,
              std::unique_ptr<File>* file) override {
    if (path.ends_with(denied_)) {
      return Status::Error(kDosAccessDenied, path);
    }
    return FileSystemWrapper::Open(path, mode, file);
  }

 private:
  std::string denied_;
};

// A packet that cannot be read is left out like a damaged one, with the
// reason; a TORV.DAT that cannot be opened for writing stops the run
// before anything is counted.
TEST_F(CountDriverTest, FilesThatCannotBeOpened) {
  const HeaderRecord header = FreshHeader(Today());
  dir_.Write("in/a.pkt", PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1")}));
  dir_.Write("in/b.pkt", PacketOf({EchoMessage("FIDO.TEST", "1:1/1 2")}));
  struct Case {
    const char* denied;
    std::string database;
    std::vector<std::string> lines;
  } cases[] = {
      {"in/a.pkt",
       TorvDatBytes(CountedRecord(header, Today(), {}, 1, 0),
                    {NewAreaRecord("FIDO.TEST", '?', 1, 0, Today(), 1, 0)}),
       {"\xFE Reading Statistical Information from Disk.",
        "\xFE Counting Packet: 1 of 2",
        "\xFE Packet in/a.pkt unreadable, not counted: access denied",
        "\xFE Counting Packet: 2 of 2",
        "\xFE New area FIDO.TEST: number 1, group ? (not in AREAFILE.GE)",
        "\xFE Writing Statistical Information to Disk.",
        "\xFE Counted 1 packet: 1 message, 0 dupes, 1 new area",
        "\xFE 1 packet damaged or unreadable, not counted",
        "\xFE TORVECU Done."}},
      {"TORV.DAT",
       TorvDatBytes(header, {}),
       {"\xFE Reading Statistical Information from Disk.",
        "\xFE Error Opening data/TORV.DAT", "\xFE TORVECU Down."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.denied);
    dir_.Write("data/TORV.DAT", TorvDatBytes(header, {}));
    std::filesystem::remove(dir_.File("data/TORV.DUP"));
    DenyOpen files(files_, c.denied);
    console_ = FakeConsole();
    Platform platform{console_, files, clock_};
    EXPECT_EQ(RunTorvCount({"torv.cfg", "in"}, platform), kDosAccessDenied);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_EQ(dir_.Read("data/TORV.DAT"), c.database);
  }
}

// A run that counts no packet changes no count: nothing at all without a
// packet, and with packets met before only their days in TORV.DUP, so that
// the LastRun blocks keep the latest run that counted.
TEST_F(CountDriverTest, RunsThatCountNothingLeaveTheDatabase) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      {{"torv.cfg"}, 0, {"\xFE Nothing to do", "\xFE TORVECU Done."}},
      {{"torv.cfg", "empty"}, 0, {"\xFE Nothing to do", "\xFE TORVECU Done."}},
      {{"torv.cfg", "nowhere"},
       kDosFileNotFound,
       {"\xFE Cannot read nowhere: file not found", "\xFE TORVECU Done."}},
  };
  dir_.Write("empty/readme.txt", "no packets");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(Run(c.args), c.status);
    EXPECT_EQ(Lines(), c.lines);
    EXPECT_FALSE(dir_.Exists("data/TORV.DAT"));
    EXPECT_FALSE(dir_.Exists("data/TORV.LCK"));  // no lock taken either
  }

  const std::string packet = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1")});
  dir_.Write("in/a.pkt", packet);
  ASSERT_EQ(Run({"torv.cfg", "in"}), 0);
  const std::string counted = dir_.Read("data/TORV.DAT");
  DupeDatabase expected;
  std::string problem;
  ASSERT_TRUE(
      DupeDatabase::Decode(dir_.Read("data/TORV.DUP"), &expected, &problem));

  clock_.Set({1992, 12, 16, 8, 0, 0});
  EXPECT_EQ(Run({"torv.cfg", "in"}), 0);
  EXPECT_EQ(dir_.Read("data/TORV.DAT"), counted);
  expected.AddPacket(IdentityOf("A.PKT", packet), Today() + 1);
  EXPECT_EQ(dir_.Read("data/TORV.DUP"), expected.Encode());
  EXPECT_EQ(Lines(), (std::vector<std::string>{
                         "\xFE Reading Statistical Information from Disk.",
                         "\xFE Counting Packet: 1 of 1",
                         "\xFE Packet in/a.pkt counted before, skipped",
                         "\xFE Counted 0 packets: 0 messages, 0 dupes, 0 new "
                         "areas",
                         "\xFE 1 packet counted before, skipped",
                         "\xFE TORVECU Done."}));
}

// A damaged TORV.DAT or TORV.DUP stops the run before anything is counted
// or written.
TEST_F(CountDriverTest, DamagedDatabasesStopTheRun) {
  const std::string database =
      TorvDatBytes(Filled("", Today(), 1), {Filled("FIDO.TEST", Today(), 2)});
  struct Case {
    const char* name;
    std::string dat;
    std::string dup;  // empty: none
    std::string line;
  } cases[] = {
      {"empty TORV.DAT", "", "", "Error Reading data/TORV.DAT"},
      {"header cut short", database.substr(0, 249), "",
       "Error Reading data/TORV.DAT"},
      {"trailing piece", database + "x", "", "Error Reading data/TORV.DAT"},
      {"TORV.DUP of another kind", database, "TORVDUX\x1A" + std::string(16, 0),
       "Error Reading data/TORV.DUP: not a dupe database (wrong magic)"},
  };
  dir_.Write("in/a.pkt", PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1")}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dir_.Write("data/TORV.DAT", c.dat);
    std::filesystem::remove(dir_.File("data/TORV.DUP"));
    if (!c.dup.empty()) {
      dir_.Write("data/TORV.DUP", c.dup);
    }
    dir_.Write("torv.log", "");

    EXPECT_EQ(Run({"torv.cfg", "in"}), kDosReadFault);
    const std::string tail = "{12}\xFE " + c.line + "\n{-}\xFE TORVECU Down.\n";
    EXPECT_TRUE(console_.coloured().ends_with(tail)) << console_.coloured();
    EXPECT_NE(dir_.Read("torv.log")
                  .find("  " + c.line +
                        "\r\n12/15/92 15:07  "
                        "TORVECU 1.10.\3421 Down.\r\n"),
              std::string::npos);
    EXPECT_EQ(dir_.Read("data/TORV.DAT"), c.dat);
    EXPECT_EQ(dir_.Exists("data/TORV.DUP"), !c.dup.empty());
    EXPECT_EQ(ScratchFiles(dir_), std::vector<std::string>());
  }
}

// ---------------------------------------------------------------- bundles

// A ZIP bundle of the entries (name, bytes), built in memory by
// libarchive's writer.
std::string ZipOf(
    const std::vector<std::pair<std::string, std::string>>& entries) {
  archive* writer = archive_write_new();
  std::string buffer(1 << 20, '\0');
  std::size_t used = 0;
  bool written = archive_write_set_format_zip(writer) == ARCHIVE_OK &&
                 archive_write_open_memory(writer, buffer.data(), buffer.size(),
                                           &used) == ARCHIVE_OK;
  for (const auto& [name, bytes] : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(bytes.size()));
    written = written && archive_write_header(writer, entry) == ARCHIVE_OK &&
              archive_write_data(writer, bytes.data(), bytes.size()) ==
                  static_cast<la_ssize_t>(bytes.size());
    archive_entry_free(entry);
  }
  written = written && archive_write_close(writer) == ARCHIVE_OK;
  archive_write_free(writer);
  if (!written) {
    throw std::runtime_error("cannot build the ZIP bundle");
  }
  buffer.resize(used);
  return buffer;
}

// A folder of a bundle, a packet and a bundle of a format that is not read,
// taken in name order. The packets of the bundle are counted as packet
// files are, with the same dupe keys and the same packet journal; a damaged
// packet in it is left out alone; the bundle that cannot be read is named,
// left as it is, and the status tells.
TEST_F(CountDriverTest, CountsTheBundlesAmongThePacketsOfAFolder) {
  const std::string first = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1"),
                                      EchoMessage("FIDO.TEST", "1:1/1 2")});
  // With a dupe of a message of the first.
  const std::string second = PacketOf({EchoMessage("LOCAL.TALK", "1:1/1 3"),
                                       EchoMessage("FIDO.TEST", "1:1/1 1")});
  const std::string beside = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 4")});
  std::string cut = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 5")});
  cut.resize(cut.size() - 10);
  dir_.Write("in/0000fe01.mo0", ZipOf({{"0001abcd.pkt", first},
                                       {"0000fe01.tic", "Area NODELIST"},
                                       {"out/0002ABCD.PKT", second},
                                       {"0003abcd.pkt", cut}}));
  dir_.Write("in/0000fe02.pkt", beside);
  // ARC, which libarchive does not read.
  const std::string arc = "\x1A\x08" + std::string(60, 'x');
  dir_.Write("in/0000fe03.TU1", arc);
  dir_.Write("in/0000fe00.mo",
             first);  // neither a bundle's nor a packet's name

  EXPECT_EQ(Run({"torv.cfg", "in"}), kDosReadFault);
  EXPECT_EQ(
      dir_.Read("data/TORV.DAT"),
      TorvDatBytes(CountedRecord(FreshHeader(Today()), Today(), {}, 4, 1),
                   {NewAreaRecord("FIDO.TEST", '?', 1, 0, Today(), 3, 1),
                    NewAreaRecord("LOCAL.TALK", '?', 2, 0, Today(), 1, 0)}));
  DupeDatabase remembered;
  for (const std::string* packet : {&first, &second, &beside}) {
    for (std::uint32_t key : KeysOf(*packet)) {
      remembered.AddKey(key, Today());
    }
  }
  remembered.AddPacket(IdentityOf("0001ABCD.PKT", first), Today());
  remembered.AddPacket(IdentityOf("0002ABCD.PKT", second), Today());
  remembered.AddPacket(IdentityOf("0000FE02.PKT", beside), Today());
  EXPECT_EQ(dir_.Read("data/TORV.DUP"), remembered.Encode());

  const std::string unread =
      "Bundle in/0000fe03.TU1 not counted: not a ZIP, LHA, RAR or 7z archive";
  EXPECT_EQ(
      Lines(),
      (std::vector<std::string>{
          "\xFE Statistical *NOT* file found.  Creating new one.",
          "\xFE Counting File: 1 of 3",
          "\xFE Packet 0003abcd.pkt in in/0000fe01.mo0 damaged, not counted: "
          "message 1 at offset 58 runs past the end of the packet",
          "\xFE Counting File: 3 of 3", "\xFE " + unread,
          "\xFE New area FIDO.TEST: number 1, group ? (not in AREAFILE.GE)",
          "\xFE New area LOCAL.TALK: number 2, group ? (not in AREAFILE.GE)",
          "\xFE Writing Statistical Information to Disk.",
          "\xFE Counted 3 packets: 4 messages, 1 dupe, 2 new areas",
          "\xFE 1 bundle read",
          "\xFE 1 packet damaged or unreadable, not counted",
          "\xFE 1 bundle damaged or unreadable, not counted",
          "\xFE TORVECU Done."}))
      << console_.text();
  EXPECT_NE(console_.coloured().find("{12}\xFE " + unread + "\n{7}"),
            std::string::npos)
      << console_.coloured();
  EXPECT_NE(dir_.Read("torv.log").find("  " + unread + "\r\n"),
            std::string::npos);
  EXPECT_EQ(dir_.Read("in/0000fe03.TU1"), arc);
}

// A packet counted from a bundle, or as a packet file, and handed over
// again alone by a per-packet hook (hpt's renamed to *.tos) counts once. A
// bundle named on the command line is read as a bundle.
TEST_F(CountDriverTest, APacketHandedOverAfterItsBundleCountsOnce) {
  const std::string packet = PacketOf({EchoMessage("FIDO.TEST", "1:1/1 1")});
  const struct {
    std::vector<std::string> first_run;
    std::string handed_over;
  } cases[] = {
      {{"torv.cfg", "in"}, "hook/0001abcd.pkt"},
      {{"torv.cfg", "in"}, "hook/0001ABCD.tos"},
      {{"torv.cfg", "in/0000fe01.SA0"}, "hook/0001abcd.tos"},
      {{"torv.cfg", "in/0001abcd.pkt"}, "hook/0001abcd.tos"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first_run.back() + " then " + c.handed_over);
    std::filesystem::remove_all(dir_.File("in"));
    std::filesystem::remove(dir_.File("data/TORV.DAT"));
    std::filesystem::remove(dir_.File("data/TORV.DUP"));
    if (c.first_run.back().ends_with(".pkt")) {
      dir_.Write("in/0001abcd.pkt", packet);
    } else {
      dir_.Write("in/0000fe01.SA0", ZipOf({{"in/0001abcd.pkt", packet}}));
    }
    dir_.Write(c.handed_over, packet);
    ASSERT_EQ(Run(c.first_run), 0);
    ASSERT_NE(console_.text().find("Counted 1 packet: 1 message"),
              std::string::npos)
        << console_.text();
    const std::string counted = dir_.Read("data/TORV.DAT");

    EXPECT_EQ(Run({"torv.cfg", c.handed_over}), 0);
    EXPECT_EQ(
        Lines(),
        (std::vector<std::string>{
            "\xFE Reading Statistical Information from Disk.",
            "\xFE Counting Packet: 1 of 1",
            "\xFE Packet " + c.handed_over + " counted before, skipped",
            "\xFE Counted 0 packets: 0 messages, 0 dupes, 0 new areas",
            "\xFE 1 packet counted before, skipped", "\xFE TORVECU Done."}));
    EXPECT_EQ(dir_.Read("data/TORV.DAT"), counted);
  }
}

// A bundle that cannot be read at all is named with the reason and the
// status of its kind, and nothing is written.
TEST_F(CountDriverTest, BundlesThatCannotBeRead) {
  {
    dir_.Write("in/big.mo0", "");
    std::filesystem::resize_file(dir_.File("in/big.mo0"), kMaxPacketBytes + 1);
  }
  dir_.Write("in/denied.tu0", ZipOf({{"a.pkt", PacketOf({})}}));
  const struct {
    const char* bundle;
    int status;
    std::string line;
  } cases[] = {
      {"in/big.mo0", kDosReadFault,
       "Bundle in/big.mo0 not counted: it is larger than 256 MiB (268435457 "
       "bytes)"},
      {"in/denied.tu0", kDosAccessDenied,
       "Bundle in/denied.tu0 not counted: access denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bundle);
    DenyOpen files(files_, "in/denied.tu0");
    console_ = FakeConsole();
    Platform platform{console_, files, clock_};
    EXPECT_EQ(RunTorvCount({"torv.cfg", c.bundle}, platform), c.status);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{
                  "\xFE Statistical *NOT* file found.  Creating new one.",
                  "\xFE Counting File: 1 of 1", "\xFE " + c.line,
                  "\xFE Counted 0 packets: 0 messages, 0 dupes, 0 new areas",
                  "\xFE 1 bundle damaged or unreadable, not counted",
                  "\xFE TORVECU Done."}));
    EXPECT_FALSE(dir_.Exists("data/TORV.DAT"));
    EXPECT_FALSE(dir_.Exists("data/TORV.DUP"));
  }
}

// ---------------------------------------------------------------- lock

TEST_F(CountDriverTest, HeldDatabaseStopsWithSharingViolation) {
  const std::string database =
      TorvDatBytes(Filled("", Yesterday(), 1), {Filled("A", Yesterday(), 2)});
  dir_.Write("data/TORV.DAT", database);
  dir_.Write("in/a.pkt", PacketOf({EchoMessage("A", "1:1/1 1")}));
  for (int wait : {0, 2}) {
    SCOPED_TRACE("LOCK_WAIT " + std::to_string(wait));
    dir_.Write("torv.cfg",
               "LOG_FILE torv.log\r\nGECHO_PATH gecho\r\nTORV_PATH data\r\n"
               "LOCK_WAIT " +
                   std::to_string(wait) + "\r\n");
    std::unique_ptr<FileLock> held;
    ASSERT_TRUE(files_.TryLock("data/TORV.LCK", &held).ok());
    FixedClock clock(1992, 12, 15, 15, 7, 9);
    console_ = FakeConsole();
    Platform platform{console_, files_, clock};
    EXPECT_EQ(RunTorvCount({"torv.cfg", "in"}, platform), 32);

    std::vector<std::string> expected = {
        "\xFE TORV.DAT is in use by another program", "\xFE TORVECU Down."};
    if (wait > 0) {
      expected.insert(expected.begin(),
                      "\xFE Waiting for TORV.DAT, in use by another program");
    }
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(clock.slept_milliseconds(), wait * 1000);
    EXPECT_NE(dir_.Read("torv.log")
                  .find("  TORV.DAT is in use by another program\r\n"),
              std::string::npos);
    EXPECT_EQ(dir_.Read("data/TORV.DAT"), database);
    EXPECT_FALSE(dir_.Exists("data/TORV.DUP"));
  }
}

// ---------------------------------------------------------------- a whole run

// A run with everything in it: TORV.DAT and TORV.DUP from earlier runs,
// AREAFILE.GE, three packets of which the second names a new area.
struct FullRun {
  explicit FullRun(const TempDir& installation) {
    WriteInstallation(installation);
    AreaFileGeSpec areafile;
    areafile.areas = {{"NEW.AREA", 'N', kAreaOptionPassthru}};
    installation.Write("gecho/AREAFILE.GE", AreaFileGeBytes(areafile));
    old_database = TorvDatBytes(
        Filled("", Yesterday(), 7),
        {Filled("OLD.ONE", Yesterday(), 1), Filled("OLD.TWO", Yesterday(), 2)});
    installation.Write("data/TORV.DAT", old_database);
    DupeDatabase earlier;
    earlier.AddKey(KeysOf(PacketOf({EchoMessage("OLD.ONE", "1:1/1 9")}))[0],
                   Yesterday());
    old_dupes = earlier.Encode();
    installation.Write("data/TORV.DUP", old_dupes);
    installation.Write("in/1.pkt",
                       PacketOf({EchoMessage("OLD.ONE", "1:1/1 1"),
                                 EchoMessage("OLD.ONE", "1:1/1 9")}));
    installation.Write("in/2.pkt", PacketOf({EchoMessage("NEW.AREA", "1:1/1 2"),
                                             EchoMessage("OLD.TWO", "")}));
    installation.Write("in/3.pkt",
                       PacketOf({EchoMessage("OLD.TWO", "1:1/1 3")}));
  }

  std::string old_database;
  std::string old_dupes;
};

const std::vector<std::string> kFullRunArgs = {"torv.cfg", "in"};

// What a run leaves, made by a run on a fresh installation changed by
// `change` first.
struct Outcome {
  std::string database;
  std::string dupes;
};

template <typename Change>
Outcome OutcomeOf(Change change) {
  TempDir dir;
  FullRun run(dir);
  change(dir);
  PosixFileSystem files(dir.path());
  FakeConsole console;
  FixedClock clock(1992, 12, 15, 15, 7, 9);
  Platform platform{console, files, clock};
  EXPECT_EQ(RunTorvCount(kFullRunArgs, platform), 0);
  return {dir.Read("data/TORV.DAT"), dir.Read("data/TORV.DUP")};
}

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() &&
         s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Every file operation of a full run fails in turn. TORV.DAT and TORV.DUP
// are each a whole file the run could have left: the old one, the new one,
// or the new one without the packet that could not be read. TORV.DUP is
// never newer than TORV.DAT, so a failure can only make packets count
// again, never lose them. No failed run exits 0, but for AREAFILE.GE,
// which the run does without; no scratch file is left.
TEST(CountDriverFaultTest, EveryFailingOperationLeavesWholeFiles) {
  FixedClock clock(1992, 12, 15, 15, 7, 9);
  TempDir counting_dir;
  const FullRun counting_run(counting_dir);
  PosixFileSystem counting_real(counting_dir.path());
  FaultyFileSystem counting(counting_real);
  FakeConsole counting_console;
  Platform counting_platform{counting_console, counting, clock};
  ASSERT_EQ(RunTorvCount(kFullRunArgs, counting_platform), 0);

  const Outcome old_files{counting_run.old_database, counting_run.old_dupes};
  const Outcome new_files{counting_dir.Read("data/TORV.DAT"),
                          counting_dir.Read("data/TORV.DUP")};
  ASSERT_NE(new_files.database, old_files.database);
  // The outcomes a run may leave, with a packet left out or without
  // AREAFILE.GE.
  std::map<std::string, Outcome> outcomes = {{"old", old_files},
                                             {"new", new_files}};
  for (const char* packet : {"in/1.pkt", "in/2.pkt", "in/3.pkt"}) {
    outcomes[std::string("new without ") + packet] = OutcomeOf(
        [&](const TempDir& dir) { std::filesystem::remove(dir.File(packet)); });
  }
  const Outcome unknown_area = OutcomeOf([](const TempDir& dir) {
    std::filesystem::remove(dir.File("gecho/AREAFILE.GE"));
  });
  ASSERT_NE(unknown_area.database, new_files.database);
  outcomes["new without AREAFILE.GE"] = unknown_area;

  const std::map<FsOp, int> kCodes = {
      {FsOp::kOpen, kDosAccessDenied},     {FsOp::kRead, kDosReadFault},
      {FsOp::kWrite, kDosWriteFault},      {FsOp::kSeek, kDosOtherFailure},
      {FsOp::kSize, kDosOtherFailure},     {FsOp::kSync, kDosWriteFault},
      {FsOp::kClose, kDosWriteFault},      {FsOp::kReplace, kDosAccessDenied},
      {FsOp::kLock, kDosSharingViolation}, {FsOp::kDelete, kDosAccessDenied},
      {FsOp::kList, kDosAccessDenied},
  };
  int tried = 0;
  for (const auto& [op, code] : kCodes) {
    for (int nth = 1; nth <= counting.Count(op); ++nth) {
      const std::string& file = counting.FileOf(op, nth);
      SCOPED_TRACE(std::string(FsOpName(op)) + " #" + std::to_string(nth) +
                   " on " + file);
      ++tried;
      TempDir dir;
      FullRun run(dir);
      PosixFileSystem real(dir.path());
      FaultyFileSystem faulty(real);
      faulty.FailOn(op, nth, code);
      FakeConsole console;
      Platform platform{console, faulty, clock};

      const int status = RunTorvCount(kFullRunArgs, platform);
      const bool areafile = EndsWith(file, "AREAFILE.GE");
      if (areafile) {
        EXPECT_EQ(status, 0);
        EXPECT_NE(console.text().find("; new areas get group ?"),
                  std::string::npos);
      } else {
        EXPECT_NE(status, 0);
      }
      const Outcome left{dir.Read("data/TORV.DAT"), dir.Read("data/TORV.DUP")};
      bool database_whole = false, dupes_whole = false, in_step = false;
      for (const auto& [name, outcome] : outcomes) {
        dupes_whole = dupes_whole || left.dupes == outcome.dupes;
        if (left.database != outcome.database) {
          continue;
        }
        database_whole = true;
        in_step = in_step || left.dupes == outcome.dupes ||
                  left.dupes == old_files.dupes;
      }
      EXPECT_TRUE(database_whole) << "TORV.DAT is torn";
      EXPECT_TRUE(dupes_whole) << "TORV.DUP is torn";
      EXPECT_TRUE(in_step) << "TORV.DUP is newer than TORV.DAT";
      EXPECT_EQ(ScratchFiles(dir), std::vector<std::string>());
    }
  }
  EXPECT_GT(tried, 60);
}

// A signal stops the run at its next safe point: 128 + its number, nothing
// more logged, TORV.DAT and TORV.DUP both as they were or both as the run
// left them (a signal during the closing lines), no scratch file.
TEST(CountDriverFaultTest, SignalStopsTheRunAtASafePoint) {
  FixedClock clock(1992, 12, 15, 15, 7, 9);
  TempDir counting_dir;
  const FullRun counting_run(counting_dir);
  PosixFileSystem counting_files(counting_dir.path());
  FakeSignals quiet;
  FakeConsole counting_console;
  Platform counting_platform{counting_console, counting_files, clock, quiet};
  ASSERT_EQ(RunTorvCount(kFullRunArgs, counting_platform), 0);
  const std::string new_database = counting_dir.Read("data/TORV.DAT");
  const std::string new_dupes = counting_dir.Read("data/TORV.DUP");
  // Before each of the three packets, after the last, before the renames,
  // and before every line logged.
  ASSERT_GT(quiet.looks(), 5);

  int stopped_before_writing = 0;
  for (int look = 1; look <= quiet.looks(); ++look) {
    SCOPED_TRACE("signal at look " + std::to_string(look));
    TempDir dir;
    const FullRun run(dir);
    PosixFileSystem files(dir.path());
    FakeSignals signals;
    signals.Raise(15, look);
    FakeConsole console;
    Platform platform{console, files, clock, signals};
    EXPECT_EQ(RunTorvCount(kFullRunArgs, platform), 128 + 15);
    const std::string log = dir.Exists("torv.log") ? dir.Read("torv.log") : "";
    EXPECT_EQ(log.find("Down."), std::string::npos) << log;
    EXPECT_EQ(console.failures(), std::vector<std::string>());
    const std::string database = dir.Read("data/TORV.DAT");
    const std::string dupes = dir.Read("data/TORV.DUP");
    const bool old = database == run.old_database && dupes == run.old_dupes;
    EXPECT_TRUE(old || (database == new_database && dupes == new_dupes));
    stopped_before_writing += old ? 1 : 0;
    EXPECT_EQ(ScratchFiles(dir), std::vector<std::string>());
  }
  EXPECT_GE(stopped_before_writing, 5);
}

}  // namespace
}  // namespace torv::testing
