// Tests of the group and passthru passes over TORV.DAT, on real files in a
// temporary directory.
#include "utility/consistency_pass.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/database/torv_dat.h"
#include "common/host/posix_platform.h"
#include "common/host/status.h"
#include "common/run/activity_log.h"
#include "common/sources/gecho_source.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

using Pass = void (*)(DatabaseSession&, AreaIndexCache&);

// An area with every byte set (see FilledAreaSpec), so that a pass
// changing any byte but the corrected one shows in the file.
AreaRecord Area(const std::string& tag, char group, std::uint8_t passthru,
                std::uint16_t number) {
  AreaSpec spec = FilledAreaSpec(tag, 146000, number);
  spec.group = group;
  spec.passthru = passthru;
  return MakeArea(spec);
}

HeaderRecord Header() {
  HeaderRecord header = Area("HEADER", 'Q', 7, 9999);
  header.SetRunDate(143000);
  return header;
}

class ConsistencyPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config_.torv_path = "data/";
    config_.gecho_path = "gecho/";
    dir_.MakeDir("data");
    dir_.MakeDir("gecho");
  }

  void WriteDatabase(const std::vector<AreaRecord>& areas) {
    dir_.Write("data/TORV.DAT", TorvDatBytes(Header(), areas));
  }
  void WriteAreaFile(const std::vector<GEchoAreaSpec>& areas) {
    AreaFileGeSpec spec;
    spec.areas = areas;
    dir_.Write("gecho/AREAFILE.GE", AreaFileGeBytes(spec));
  }
  std::string Database() const { return dir_.Read("data/TORV.DAT"); }

  // Runs a pass as the first of a run, or as a later one when given the
  // areas an earlier pass read; returns the exit status it stopped with, or
  // -1 when it returned.
  int RunStatus(Pass pass, AreaIndexCache* earlier = nullptr) {
    Platform platform{console_, files_, clock_};
    ActivityLog log(files_, clock_, "", 1, "TORVMU", "TORVMU 1.10");
    const StopContext stop{console_, log, kColourLightGrey};
    DatabaseSession session(platform, stop, "\xFE TORVMU Down.",
                            DatabaseSettings{config_.torv_path, 0},
                            [](std::string_view) {});
    AreaIndexCache fresh(*source_);
    AreaIndexCache& areas = earlier != nullptr ? *earlier : fresh;
    return ExitStatusOf([&] { pass(session, areas); });
  }

  TempDir dir_;
  PosixFileSystem files_{dir_.path()};
  FakeConsole console_;
  FixedClock clock_{1992, 12, 15};
  ProgramConfig config_;
  std::unique_ptr<AreaSource> source_ = OpenGEchoSource(files_, "gecho/");
};

// The areas of TORV.DAT and what GEcho says of them, each a case of the
// lookup: the pass results are spelled out per area below.
const std::vector<GEchoAreaSpec> kGEchoAreas = {
    {"fido.net", 'B', 0},                // case differs
    {"TRAIL ", 'C', 0},                  // trailing blank
    {"HIDDEN", 'D', kAreaOptionHidden},  // left out of the list
    {"DUP", 'E', kAreaOptionPassthru},   // twice: the first decides
    {"DUP", 'F', 0},
    {"NOGROUP", 254, 0},                   // group byte 254
    {"DIGIT", '3', kAreaOptionPassthru},   // not a letter
    {std::string(35, 'L') + "X", 'G', 0},  // 36 characters
    {"KEEP", 'Z', 0},
};

std::vector<AreaRecord> TorvAreas() {
  return {
      Area("FIDO.NET", 'A', 1, 1), Area("TRAIL", 'A', 0, 2),
      Area("GONE", 'B', 0, 3),     Area("HIDDEN", 'D', 0, 4),
      Area("DUP", 'A', 0, 5),      Area("NOGROUP", 'A', 0, 6),
      Area("DIGIT", 'A', 0, 7),    Area(std::string(35, 'L'), 'G', 0, 8),
      Area("KEEP", 'Z', 1, 9),
  };
}

TEST_F(ConsistencyPassTest, GroupPassTakesGEchoGroupsAndDropsUnknownAreas) {
  WriteDatabase(TorvAreas());
  WriteAreaFile(kGEchoAreas);
  EXPECT_EQ(RunStatus(GroupCheckPass), -1);

  std::vector<AreaRecord> expected = TorvAreas();
  expected[0].SetGroup('B');
  expected[4].SetGroup('E');
  expected[6].SetGroup('3');
  EXPECT_EQ(Database(), TorvDatBytes(Header(), {expected[0], expected[4],
                                                expected[6], expected[8]}));
  EXPECT_EQ(console_.text(),
            "\xFE Processing Area: 9 of 9\n\xFE Erasing TORV.###\n");
  EXPECT_FALSE(dir_.Exists("data/TORV.###"));
}

TEST_F(ConsistencyPassTest, PassthruPassKeepsEveryAreaAndMarksUnknownOnes) {
  WriteDatabase(TorvAreas());
  WriteAreaFile(kGEchoAreas);
  EXPECT_EQ(RunStatus(PassthruCheckPass), -1);

  std::vector<AreaRecord> expected = TorvAreas();
  const std::uint8_t kPassthru[] = {0, 1, 1, 1, 1, 0, 1, 1, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    expected[i].SetPassthru(kPassthru[i]);
  }
  EXPECT_EQ(Database(), TorvDatBytes(Header(), expected));
  EXPECT_EQ(console_.text(),
            "\xFE Processing Area: 9 of 9\n\xFE Erasing TORV.###\n");
  EXPECT_FALSE(dir_.Exists("data/TORV.###"));
}

// TORV.DAT is read and written a block of records at a time, the records
// changed where they lie: areas dropped all over several blocks leave the
// others whole and in order.
TEST_F(ConsistencyPassTest, GroupPassOverSeveralBlocks) {
  const std::size_t count = 2 * RecordReader::kBlockRecords + 1000;
  std::vector<AreaRecord> areas;
  std::vector<GEchoAreaSpec> gecho;
  std::vector<AreaRecord> expected;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string tag = "AREA." + std::to_string(i);
    areas.push_back(Area(tag, 'A', 0, static_cast<std::uint16_t>(i + 1)));
    // Every third area is unknown, and a run of them at a block's end.
    const std::size_t in_block = (i + 1) % RecordReader::kBlockRecords;
    if (i % 3 == 0 || in_block > RecordReader::kBlockRecords - 5) {
      continue;
    }
    const auto group = static_cast<std::uint8_t>('A' + i % 26);
    gecho.push_back({tag, group, 0});
    expected.push_back(areas.back());
    expected.back().SetGroup(static_cast<char>(group));
  }
  WriteDatabase(areas);
  WriteAreaFile(gecho);
  EXPECT_EQ(RunStatus(GroupCheckPass), -1);
  EXPECT_EQ(Database(), TorvDatBytes(Header(), expected));
}

TEST_F(ConsistencyPassTest, HeaderOnlyDatabaseIsRewrittenUnchanged) {
  for (Pass pass : {GroupCheckPass, PassthruCheckPass}) {
    WriteDatabase({});
    WriteAreaFile(kGEchoAreas);
    FakeConsole console;
    console_ = console;
    EXPECT_EQ(RunStatus(pass), -1);
    EXPECT_EQ(Database(), TorvDatBytes(Header(), {}));
    EXPECT_EQ(console_.text(),
              "\xFE Processing Area: \n\xFE Erasing TORV.###\n");
  }
}

TEST_F(ConsistencyPassTest, AreaFileWithoutShownAreas) {
  for (const auto& gecho : std::vector<std::vector<GEchoAreaSpec>>{
           {}, {{"FIDO.NET", 'A', kAreaOptionHidden}}}) {
    WriteDatabase(TorvAreas());
    WriteAreaFile(gecho);
    EXPECT_EQ(RunStatus(GroupCheckPass), -1);
    EXPECT_EQ(Database(), TorvDatBytes(Header(), {}));

    WriteDatabase(TorvAreas());
    EXPECT_EQ(RunStatus(PassthruCheckPass), -1);
    std::vector<AreaRecord> expected = TorvAreas();
    for (AreaRecord& area : expected) {
      area.SetPassthru(1);
    }
    EXPECT_EQ(Database(), TorvDatBytes(Header(), expected));
  }
}

// The second pass of a run uses the areas the first read: AREAFILE.GE is
// read once per run (here it is gone before the second pass).
TEST_F(ConsistencyPassTest, SecondPassOfARunUsesTheAreasTheFirstRead) {
  WriteDatabase(TorvAreas());
  WriteAreaFile(kGEchoAreas);
  AreaIndexCache areas(*source_);
  EXPECT_EQ(RunStatus(GroupCheckPass, &areas), -1);
  std::filesystem::remove(dir_.File("gecho/AREAFILE.GE"));
  EXPECT_EQ(RunStatus(PassthruCheckPass, &areas), -1);

  std::vector<AreaRecord> expected = TorvAreas();
  expected[0].SetGroup('B');
  expected[4].SetGroup('E');
  expected[6].SetGroup('3');
  const std::uint8_t kPassthru[] = {0, 1, 1, 1, 1, 0, 1, 1, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    expected[i].SetPassthru(kPassthru[i]);
  }
  EXPECT_EQ(Database(), TorvDatBytes(Header(), {expected[0], expected[4],
                                                expected[6], expected[8]}));
}

// A pass renames TORV.### over the database: the file found without regard
// to case is the one replaced, and it keeps its permission bits.
TEST_F(ConsistencyPassTest, ReplacesTheDatabaseFileFoundAndKeepsItsMode) {
  dir_.Write("data/torv.dat", TorvDatBytes(Header(), TorvAreas()));
  WriteAreaFile(kGEchoAreas);
  std::filesystem::permissions(dir_.File("data/torv.dat"),
                               std::filesystem::perms(0640));
  EXPECT_EQ(RunStatus(PassthruCheckPass), -1);

  std::vector<std::string> names;
  for (const auto& entry :
       std::filesystem::directory_iterator(dir_.File("data"))) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"torv.dat"});
  EXPECT_EQ(std::filesystem::status(dir_.File("data/torv.dat")).permissions(),
            std::filesystem::perms(0640));
  EXPECT_EQ(dir_.Read("data/torv.dat").size(), 10 * kRecordSize);
}

TEST_F(ConsistencyPassTest, MissingDatabaseFailsBeforeTouchingTheScratchFile) {
  WriteAreaFile(kGEchoAreas);
  EXPECT_EQ(RunStatus(GroupCheckPass), kDosFileNotFound);
  EXPECT_FALSE(dir_.Exists("data/TORV.###"));
  EXPECT_EQ(console_.text(), "");
}

// TORV.DAT without a whole header, or with a piece of a record at its end,
// is a read fault; the database stays exactly as it was.
TEST_F(ConsistencyPassTest, DamagedDatabaseIsAReadFaultAndStaysAsItWas) {
  const std::string whole = TorvDatBytes(Header(), TorvAreas());
  const std::size_t kLengths[] = {0, 1, kRecordSize - 1, kRecordSize + 1,
                                  whole.size() - 1};
  WriteAreaFile(kGEchoAreas);
  for (Pass pass : {GroupCheckPass, PassthruCheckPass}) {
    for (std::size_t length : kLengths) {
      SCOPED_TRACE(length);
      const std::string damaged = whole.substr(0, length);
      dir_.Write("data/TORV.DAT", damaged);
      EXPECT_EQ(RunStatus(pass), kDosReadFault);
      EXPECT_EQ(Database(), damaged);
    }
  }
}

TEST_F(ConsistencyPassTest, AreaFileFailureLeavesTheDatabaseUntouched) {
  WriteDatabase(TorvAreas());
  try {
    RunStatus(GroupCheckPass);
    ADD_FAILURE() << "the pass went on without AREAFILE.GE";
  } catch (const SourceFailure& failure) {
    EXPECT_EQ(failure.message(), "Unable to open gecho/AREAFILE.GE");
    EXPECT_FALSE(failure.logged());
  }
  EXPECT_EQ(console_.text(), "");
  EXPECT_EQ(Database(), TorvDatBytes(Header(), TorvAreas()));
  // The scratch file the pass had begun is gone.
  EXPECT_FALSE(dir_.Exists("data/TORV.###"));
}

}  // namespace
}  // namespace torv::testing
