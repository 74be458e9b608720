// The run of the maintenance utility in-process: its options, the lines
// around the passes, its failure paths, and every file operation of the
// passes made to fail in turn.
#include "utility/util_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/database/torv_dat.h"
#include "common/host/posix_platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

const char kGroupLine[] =
    "\xFE Checking Group Consistency (TORV.DAT <==> AREAFILE.GE)";
const char kPassthruLine[] =
    "\xFE Checking PASSTHRU Consistency (TORV.DAT <==> AREAFILE.GE)";
const char kDoneLine[] = "\xFE TORVMU Done.";
std::string LogEnd() { return UtilityIdentity().version + " Down."; }

// Three areas: GEcho moves the first to another group, does not know the
// second, and makes the third passthru.
std::vector<AreaRecord> OldAreas() {
  return {MakeArea({"MOVED", 'A', 1}), MakeArea({"UNKNOWN", 'B', 2}),
          MakeArea({"TURNED", 'C', 3})};
}

HeaderRecord Header() { return FreshHeader(143000); }

std::string OldDatabase() { return TorvDatBytes(Header(), OldAreas()); }

// After the group pass alone.
std::string GroupedDatabase() {
  std::vector<AreaRecord> areas = OldAreas();
  areas[0].SetGroup('M');
  return TorvDatBytes(Header(), {areas[0], areas[2]});
}

// After the passthru pass alone.
std::string PassthruDatabase() {
  std::vector<AreaRecord> areas = OldAreas();
  areas[1].SetPassthru(1);
  areas[2].SetPassthru(1);
  return TorvDatBytes(Header(), areas);
}

// After the group pass and then the passthru pass.
std::string CheckedDatabase() {
  std::vector<AreaRecord> areas = OldAreas();
  areas[0].SetGroup('M');
  areas[2].SetPassthru(1);
  return TorvDatBytes(Header(), {areas[0], areas[2]});
}

// The installation of one run: configuration, GEcho's files, TORV.DAT.
void WriteInstallation(const TempDir& dir) {
  dir.Write("torv.cfg",
            "LOG_FILE torv.log\r\nTORV_PATH data\r\nGECHO_PATH gecho\r\n");
  SetupGeSpec setup;
  setup.log_style = 3;
  dir.Write("gecho/SETUP.GE", SetupGeBytes(setup));
  AreaFileGeSpec areafile;
  areafile.areas = {{"moved", 'M', 0}, {"TURNED", 'C', kAreaOptionPassthru}};
  dir.Write("gecho/AREAFILE.GE", AreaFileGeBytes(areafile));
  dir.Write("data/TORV.DAT", OldDatabase());
}

class UtilDriverTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteInstallation(dir_); }

  int Run(const std::vector<std::string>& args) {
    Platform platform{console_, files_, clock_};
    return RunTorvUtil(args, platform);
  }
  // The console lines after the empty line and the banner.
  std::vector<std::string> LinesAfterBanner() const {
    std::vector<std::string> lines = console_.Lines();
    lines.erase(
        lines.begin(),
        lines.begin() + std::min<std::ptrdiff_t>(
                            3, static_cast<std::ptrdiff_t>(lines.size())));
    return lines;
  }
  std::string Log() const {
    return dir_.Exists("torv.log") ? dir_.Read("torv.log") : "";
  }

  TempDir dir_;
  FakeConsole console_;
  PosixFileSystem files_{dir_.path()};
  FixedClock clock_{1992, 12, 15, 14, 5, 9};
};

TEST_F(UtilDriverTest, BothPassesRunOnceEachGroupPassFirst) {
  EXPECT_EQ(Run({"torv.cfg", "/PASSTHRUCHECK", "-groupcheck", "/GROUPCHECK",
                 "xPassThruCheck"}),
            0);
  const std::vector<std::string> expected = {
      kGroupLine,
      "\xFE Processing Area: 3 of 3",
      "\xFE Erasing TORV.###",
      // The passthru pass works on what the group pass left.
      kPassthruLine,
      "\xFE Processing Area: 2 of 2",
      "\xFE Erasing TORV.###",
      kDoneLine,
  };
  EXPECT_EQ(LinesAfterBanner(), expected);
  EXPECT_EQ(dir_.Read("data/TORV.DAT"), CheckedDatabase());
  EXPECT_FALSE(dir_.Exists("data/TORV.###"));
  EXPECT_EQ(Log(), "12/15/92 14:05  " + UtilityIdentity().version +
                       "\r\n"
                       "12/15/92 14:05  Checking Group Consistency "
                       "(TORV.DAT <==> AREAFILE.GE)\r\n"
                       "12/15/92 14:05  Checking PASSTHRU Consistency "
                       "(TORV.DAT <==> AREAFILE.GE)\r\n"
                       "12/15/92 14:05  " +
                       LogEnd() + "\r\n");
  // The start colour comes back at the end.
  const std::string& shown = console_.coloured();
  EXPECT_EQ(shown.substr(shown.size() - 3), "{-}");
}

TEST_F(UtilDriverTest, OptionsPickTheirPassWhateverTheSwitchAndCase) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> announced;
    std::string database;
  };
  const Case kCases[] = {
      {{"-groupCHECK"}, {kGroupLine}, GroupedDatabase()},
      {{"GGROUPCHECK", "/GROUPCHECK"}, {kGroupLine}, GroupedDatabase()},
      {{"/PASSTHRUCHECK"}, {kPassthruLine}, PassthruDatabase()},
      // A further character after the word, or no switch character.
      {{"/GROUPCHECK1", "PASSTHRUCHECK", "/WRITEAREA", ""}, {}, OldDatabase()},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.options.front());
    WriteInstallation(dir_);
    FakeConsole console;
    console_ = console;
    std::vector<std::string> args = {"torv.cfg"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    EXPECT_EQ(Run(args), 0);

    std::vector<std::string> announced;
    for (const std::string& line : LinesAfterBanner()) {
      if (line == kGroupLine || line == kPassthruLine) {
        announced.push_back(line);
      }
    }
    EXPECT_EQ(announced, c.announced);
    EXPECT_EQ(LinesAfterBanner().back(), kDoneLine);
    EXPECT_EQ(dir_.Read("data/TORV.DAT"), c.database);
  }
  // Options that request nothing still make a run without "Nothing to do".
  EXPECT_EQ(LinesAfterBanner(), std::vector<std::string>{kDoneLine});
}

TEST_F(UtilDriverTest, FailedPassKeepsItsAnnouncementButLogsNoEnd) {
  struct Case {
    const char* remove;
    int status;
    const char* last_line;
    std::size_t failure_reports;
  };
  const Case kCases[] = {
      {"gecho/AREAFILE.GE", 255, "\xFE Unable to open gecho/AREAFILE.GE", 0},
      {"data/TORV.DAT", kDosFileNotFound, kGroupLine, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.remove);
    TempDir dir;
    WriteInstallation(dir);
    std::filesystem::remove(dir.File(c.remove));
    FakeConsole console;
    PosixFileSystem files(dir.path());
    Platform platform{console, files, clock_};
    EXPECT_EQ(
        RunTorvUtil({"torv.cfg", "/GROUPCHECK", "/PASSTHRUCHECK"}, platform),
        c.status);
    EXPECT_EQ(console.Lines().back(), c.last_line);
    EXPECT_EQ(console.failures().size(), c.failure_reports);
    const std::string log = dir.Read("torv.log");
    EXPECT_NE(log.find("Checking Group Consistency"), std::string::npos);
    EXPECT_EQ(log.find("PASSTHRU"), std::string::npos);
    EXPECT_EQ(log.find(LogEnd()), std::string::npos) << log;
    // Failures leave the colour as it was.
    EXPECT_EQ(console.Colour(), kColourLightGrey);
  }
}

// ---------------------------------------------------------------- faults

bool EndsWith(const std::string& s, std::string_view end) {
  return s.size() >= end.size() &&
         s.compare(s.size() - end.size(), end.size(), end) == 0;
}

bool IsPassFile(const std::string& name) {
  return EndsWith(name, "TORV.DAT") || EndsWith(name, "TORV.###") ||
         EndsWith(name, "AREAFILE.GE");
}

// Every file operation of both passes fails in turn. After each failure
// TORV.DAT is a whole database (the old one, the one the group pass wrote,
// or the final one), the exit status is the failure's DOS number (255 for
// an AREAFILE.GE that cannot be opened), and the run claims no success.
TEST(UtilDriverFaultTest, EveryPassOperationFailingLeavesAWholeDatabase) {
  const std::vector<std::string> args = {"torv.cfg", "/GROUPCHECK",
                                         "/PASSTHRUCHECK"};
  FixedClock clock(1992, 12, 15, 14, 5, 9);

  TempDir counting_dir;
  WriteInstallation(counting_dir);
  PosixFileSystem counting_real(counting_dir.path());
  FaultyFileSystem counting(counting_real);
  FakeConsole counting_console;
  Platform counting_platform{counting_console, counting, clock};
  ASSERT_EQ(RunTorvUtil(args, counting_platform), 0);
  ASSERT_EQ(counting_dir.Read("data/TORV.DAT"), CheckedDatabase());
  // The database is flushed and renamed into place, never deleted.
  EXPECT_EQ(counting.Count(FsOp::kReplace), 2);
  EXPECT_GE(counting.Count(FsOp::kSync), 2);
  EXPECT_EQ(counting.Count(FsOp::kDelete), 0);

  const std::map<FsOp, int> kCodes = {
      {FsOp::kOpen, kDosAccessDenied}, {FsOp::kRead, kDosReadFault},
      {FsOp::kWrite, kDosWriteFault},  {FsOp::kSeek, kDosOtherFailure},
      {FsOp::kSize, kDosOtherFailure}, {FsOp::kSync, kDosWriteFault},
      {FsOp::kClose, kDosWriteFault},  {FsOp::kReplace, kDosAccessDenied},
  };
  const std::string kWholeDatabases[] = {OldDatabase(), GroupedDatabase(),
                                         CheckedDatabase()};
  std::set<FsOp> tried;
  for (const auto& [op, code] : kCodes) {
    for (int nth = 1; nth <= counting.Count(op); ++nth) {
      const std::string& file = counting.FileOf(op, nth);
      if (!IsPassFile(file)) {
        continue;
      }
      SCOPED_TRACE("operation " + std::to_string(static_cast<int>(op)) + " #" +
                   std::to_string(nth) + " on " + file);
      tried.insert(op);
      TempDir dir;
      WriteInstallation(dir);
      PosixFileSystem real(dir.path());
      FaultyFileSystem faulty(real);
      faulty.FailOn(op, nth, code);
      FakeConsole console;
      Platform platform{console, faulty, clock};

      const bool areafile_open =
          op == FsOp::kOpen && EndsWith(file, "AREAFILE.GE");
      // Failing to get to the records of TORV.DAT is failing to read them.
      const bool database_seek =
          op == FsOp::kSeek && EndsWith(file, "TORV.DAT");
      EXPECT_EQ(RunTorvUtil(args, platform), areafile_open   ? 255
                                             : database_seek ? kDosReadFault
                                                             : code);
      EXPECT_EQ(console.failures().size(), areafile_open ? 0u : 1u);
      EXPECT_EQ(console.text().find(kDoneLine), std::string::npos);
      EXPECT_EQ(dir.Read("torv.log").find(LogEnd()), std::string::npos);
      const std::string database = dir.Read("data/TORV.DAT");
      EXPECT_TRUE(database == kWholeDatabases[0] ||
                  database == kWholeDatabases[1] ||
                  database == kWholeDatabases[2])
          << database.size() << " bytes";
    }
  }
  const std::set<FsOp> kPassOperations = {
      FsOp::kOpen, FsOp::kRead, FsOp::kWrite, FsOp::kSeek,
      FsOp::kSize, FsOp::kSync, FsOp::kClose, FsOp::kReplace};
  EXPECT_EQ(tried, kPassOperations);
}

}  // namespace
}  // namespace torv::testing
