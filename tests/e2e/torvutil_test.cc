// The real torvutil binary on small installations and on the sample BBS:
// each option and both, the whole of TORV.DAT and the console compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "common/database/torv_dat.h"
#include "tests/e2e/run_binary.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// An area with every byte set (see FilledAreaSpec), so that a pass
// changing any byte but the corrected one shows in the file.
AreaRecord Area(const std::string& tag, char group, std::uint8_t passthru,
                std::uint16_t number) {
  // The number serves as the seed, so areas with different numbers differ in their contents. Group
  // and passthru are set afterwards to replace whatever the filled spec holds.
  AreaSpec spec = FilledAreaSpec(tag, 146000, number);
  spec.group = group;
  spec.passthru = passthru;
  return MakeArea(spec);
}

// The expected databases below reuse this header as it is, so neither pass may change a byte of
// it.
HeaderRecord Header() { return Area("", '?', 0, 0); }

// The functions for the expected databases address these areas by position: 1 is Local.Talk, 2 is
// RETIRED and 3 is GAMES. Keep the order, or change them too. SYSOP.CHAT already agrees with GEcho
// and must come through both passes untouched.
std::vector<AreaRecord> OldAreas() {
  return {Area("SYSOP.CHAT", 'A', 0, 1), Area("Local.Talk", 'B', 1, 2),
          Area("RETIRED", 'C', 0, 3), Area("GAMES", '?', 0, 4)};
}

// GEcho's view: LOCAL.TALK (in other letter case) moved to group C and is
// no longer passthru, RETIRED is gone, GAMES is passthru in group D.
void WriteInstallation(const TempDir& dir) {
  // The two paths place GEcho's files and the database in separate folders, while the log stays in
  // the directory the program runs in.
  dir.Write("torv.cfg",
            "LOG_FILE torv.log\r\nGECHO_PATH gecho\r\nTORV_PATH data\r\n");
  SetupGeSpec setup;
  // This style gives log lines with the year and no seconds, such as "15-Dec-92 15:07  ", which
  // the expected log below is built from.
  setup.log_style = 2;
  dir.Write("gecho/SETUP.GE", SetupGeBytes(setup));
  AreaFileGeSpec areafile;
  areafile.areas = {{"SYSOP.CHAT", 'A', 0},
                    {"LOCAL.TALK", 'C', 0},
                    {"GAMES", 'D', kAreaOptionPassthru}};
  dir.Write("gecho/AREAFILE.GE", AreaFileGeBytes(areafile));
  dir.Write("data/TORV.DAT", TorvDatBytes(Header(), OldAreas()));
}

// The group pass drops RETIRED and corrects two groups. The passthru flags stay wrong, and
// Local.Talk keeps its own letter case although GEcho writes the tag in capitals.
std::string AfterGroupPass() {
  std::vector<AreaRecord> a = OldAreas();
  a[1].SetGroup('C');
  a[3].SetGroup('D');
  return TorvDatBytes(Header(), {a[0], a[1], a[3]});
}

// The passthru pass keeps RETIRED but marks it passthru, since GEcho does not know it. Groups stay
// as they were, even where they disagree.
std::string AfterPassthruPass() {
  std::vector<AreaRecord> a = OldAreas();
  a[1].SetPassthru(0);
  a[2].SetPassthru(1);
  a[3].SetPassthru(1);
  return TorvDatBytes(Header(), a);
}

// With both passes RETIRED is removed, so its passthru mark never reaches the file.
std::string AfterBothPasses() {
  std::vector<AreaRecord> a = OldAreas();
  a[1].SetGroup('C');
  a[1].SetPassthru(0);
  a[3].SetGroup('D');
  a[3].SetPassthru(1);
  return TorvDatBytes(Header(), {a[0], a[1], a[3]});
}

// The database is held as a function and built only when the test calls it. The log messages are
// listed in the order in which the passes must run.
struct PassCase {
  const char* name;
  std::vector<std::string> options;
  const char* golden;
  std::function<std::string()> database;
  std::vector<std::string> log_messages;
};

// Names the case in test names and messages (not its bytes).
void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

// "Γ" is the code page 437 byte 0xE2.
std::string Version() { return std::string("TORVMU 1.10.\xE2") + "1"; }

const char kGroupMessage[] =
    "Checking Group Consistency (TORV.DAT <==> AREAFILE.GE)";
const char kPassthruMessage[] =
    "Checking PASSTHRU Consistency (TORV.DAT <==> AREAFILE.GE)";

class TorvUtilPassTest : public ::testing::TestWithParam<PassCase> {
 protected:
  TempDir dir_;
};

TEST_P(TorvUtilPassTest, RewritesTheDatabase) {
  WriteInstallation(dir_);
  std::vector<std::string> args = {"torv.cfg"};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  RunResult run = RunBinary(TORVUTIL_BINARY, args, dir_.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, Golden(GetParam().golden)) << Visible(run.out);
  EXPECT_EQ(dir_.Read("data/TORV.DAT"), GetParam().database());
  // No file of this name may be left beside the database once the run is over.
  EXPECT_FALSE(dir_.Exists("data/TORV.###"));

  // The whole log is built and compared, so an extra, missing or reordered line fails the test.
  std::string log = "15-Dec-92 15:07 " + std::string(50, '*') + "\r\n" +
                    "15-Dec-92 15:07  " + Version() + "\r\n";
  for (const std::string& message : GetParam().log_messages) {
    log += "15-Dec-92 15:07  " + message + "\r\n";
  }
  log += "15-Dec-92 15:07  " + Version() + " Down.\r\n";
  EXPECT_EQ(dir_.Read("torv.log"), log);
}

// The cases also cover the argument forms: a slash with capitals and a dash with small letters.
// "Both" names the passthru option first but still expects the group pass first.
INSTANTIATE_TEST_SUITE_P(
    Options, TorvUtilPassTest,
    ::testing::Values(PassCase{"GroupCheck",
                               {"/GROUPCHECK"},
                               "torvutil_groupcheck.txt",
                               AfterGroupPass,
                               {kGroupMessage}},
                      PassCase{"PassthruCheck",
                               {"-passthrucheck"},
                               "torvutil_passthrucheck.txt",
                               AfterPassthruPass,
                               {kPassthruMessage}},
                      PassCase{"Both",
                               {"/PASSTHRUCHECK", "/GROUPCHECK"},
                               "torvutil_both.txt",
                               AfterBothPasses,
                               {kGroupMessage, kPassthruMessage}}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(TorvUtilFailureTest, ExitStatusIsTheFailureNumber) {
  struct Case {
    const char* remove;
    int status;
    const char* out_tail;
    const char* err;
  };
  // Without AREAFILE.GE the run ends with 255 and a console message, and nothing on stderr.
  // Without TORV.DAT it fails later, since the console already ends with the group check's
  // message, and the error goes to stderr with status 2.
  const Case kCases[] = {
      {"gecho/AREAFILE.GE", 255, "\u25A0 Unable to open gecho/AREAFILE.GE\n",
       ""},
      {"data/TORV.DAT", 2, "AREAFILE.GE)\n",
       "torvutil: error 2 (file not found) on data/TORV.DAT\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.remove);
    // A new installation for each case keeps the file removed in one from being absent in the
    // next.
    TempDir dir;
    WriteInstallation(dir);
    std::filesystem::remove(dir.File(c.remove));
    RunResult run =
        RunBinary(TORVUTIL_BINARY, {"torv.cfg", "/GROUPCHECK"}, dir.path());
    EXPECT_EQ(run.status, c.status);
    EXPECT_TRUE(run.out.ends_with(c.out_tail)) << Visible(run.out);
    EXPECT_EQ(run.err, c.err);
    // A failed run must not log the closing line that a completed run writes.
    EXPECT_EQ(dir.Read("torv.log").find("Down."), std::string::npos);
  }
}

// ---------------------------------------------------------------- sample

std::string SampleGenerator() { return SAMPLE_GENERATOR_BINARY; }
std::string SampleConfig() { return SAMPLE_CONFIG; }

// The sample's GEcho differs from its TORV.DAT in three places: HUMOR moved
// to group B, MUSIC is no longer passthru, TRIVIA is gone; and PETS, with a
// stray group byte in TORV.DAT, is in group D.
std::string SampleAfter(const std::string& old_database, bool group_pass,
                        bool passthru_pass) {
  // The first record is the header, which is copied unchanged; the walk over the areas starts one
  // record further on.
  std::string checked = old_database.substr(0, kRecordSize);
  for (std::size_t at = kRecordSize; at < old_database.size();
       at += kRecordSize) {
    TorvRecord area(std::string_view(old_database).substr(at, kRecordSize));
    const std::string tag = area.EchoTag();
    if (group_pass) {
      if (tag == "TRIVIA") {
        // Skipping the append at the end of the loop is what removes the area. With both passes
        // on, the passthru branch for TRIVIA is therefore never reached.
        continue;
      }
      if (tag == "HUMOR") {
        area.SetGroup('B');
      }
      if (tag == "PETS") {
        area.SetGroup('D');
      }
    }
    if (passthru_pass) {
      if (tag == "MUSIC") {
        area.SetPassthru(0);
      }
      if (tag == "TRIVIA") {
        area.SetPassthru(1);  // unknown to GEcho
      }
    }
    checked.append(area.bytes());
  }
  return checked;
}

struct SampleCase {
  const char* name;
  std::vector<std::string> options;
  bool group_pass;
  bool passthru_pass;
  const char* golden;  // console output, or empty
};

// Names the case in test names and messages (not its bytes).
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.name; }

class TorvUtilSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(TorvUtilSampleTest, PutsTheSampleBbsRight) {
  const SampleCase& c = GetParam();
  TempDir dir;
  dir.Write("torv.cfg", ReadBinaryFile(SampleConfig()));
  // The sample's log is read from this folder below, so it is made before the program runs.
  dir.MakeDir("logs");
  RunResult made = RunBinary(SampleGenerator(), {"."}, dir.path());
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string old_database = dir.Read("stats/TORV.DAT");
  // That is one header and 40 areas. The check also guarantees whole records, which SampleAfter
  // needs to step through the file.
  ASSERT_EQ(old_database.size(), 41 * kRecordSize);

  std::vector<std::string> args = {"torv.cfg"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  RunResult run = RunBinary(TORVUTIL_BINARY, args, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  // An empty golden name skips only the console comparison; the database and the log are still
  // checked.
  if (*c.golden != '\0') {
    EXPECT_EQ(run.out, Golden(c.golden)) << Visible(run.out);
  }
  EXPECT_EQ(dir.Read("stats/TORV.DAT"),
            SampleAfter(old_database, c.group_pass, c.passthru_pass));
  EXPECT_NE(dir.Read("logs/TORV.LOG").find(Version() + " Down.\r\n"),
            std::string::npos);

  // A second run finds nothing left to put right.
  const std::string checked = dir.Read("stats/TORV.DAT");
  // The same arguments run on the corrected database, which must come out byte for byte the same.
  run = RunBinary(TORVUTIL_BINARY, args, dir.path());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(dir.Read("stats/TORV.DAT"), checked);
}

const SampleCase kSampleCases[] = {
    {"GroupCheck", {"/GROUPCHECK"}, true, false, ""},
    {"PassthruCheck", {"-passthrucheck"}, false, true, ""},
    {"Both",
     {"/GROUPCHECK", "/PASSTHRUCHECK"},
     true,
     true,
     "torvutil_sample.txt"},
};

INSTANTIATE_TEST_SUITE_P(Sample, TorvUtilSampleTest,
                         ::testing::ValuesIn(kSampleCases),
                         [](const auto& param_info) {
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace torv::testing
