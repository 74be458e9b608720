// The programs on a BBS whose tosser is hpt: the areas, their groups and
// the group names come from the husky fidoconfig (an include, a variable,
// defaults, a group name of more than one letter), not from GEcho.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/database/torv_dat.h"
#include "tests/e2e/run_binary.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// Runs the built torvutil and torvtext programs in a temporary directory and checks their output,
// log, bulletin and TORV.DAT. The fixture writes a torv.cfg pointing at a fidoconfig, plus area
// records whose groups disagree with it, so a matching result must come from the run. One test
// follows a good configuration through both programs in turn; the other replaces the included file
// with one that must be refused.
AreaRecord Area(const std::string& tag, char group, std::uint16_t number) {
  AreaSpec spec = FilledAreaSpec(tag, 146000, number);
  spec.group = group;
  spec.passthru = 0;
  return MakeArea(spec);
}

class FidoConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Local is mapped to the letter L, while Regional, used by NET.DEV, is left without a
    // GROUP_LETTER to exercise the fallback to group ?.
    dir_.Write("torv.cfg",
               "LOG_FILE torv.log\nLOG_STYLE 2\nFIDOCONFIG fido/config\n"
               "GROUP_LETTER Local L\nTORV_PATH data\nGROUPS ?AL\n"
               "TOTAL_ASCII_FILE total.asc\n");
    dir_.Write("fido/config",
               "# hpt's main file\n"
               "set BASE=/var/spool/ftn\n"
               "include fido/areas\n"
               "grpDesc A \"FidoNet echoes\"\n"
               "grpDesc Local Local echoes\n");
    // FIDO.TEST takes its group from the defaults line, which OFF then ends. The Linux entry
    // continues over a backslash and differs in case from the LINUX record.
    dir_.Write("fido/areas",
               "EchoAreaDefaults -g Local\n"
               "EchoArea FIDO.TEST [BASE]/msg/fidotest -b Squish\n"
               "EchoAreaDefaults OFF\n"
               "EchoArea Linux [BASE]/msg/linux -b Squish \\\n"
               "    -g A 2:280/1\n"
               "EchoArea NET.DEV Passthrough -g Regional 2:280/1 2:280/2\n"
               "LocalArea GONE [BASE]/msg/gone\n");
    // Every record starts with passthru 0, so a passthru mark seen later was set by torvutil.
    dir_.Write("data/TORV.DAT",
               TorvDatBytes(Area("", '?', 0),
                            {Area("FIDO.TEST", '?', 1), Area("LINUX", 'C', 2),
                             Area("NET.DEV", 'B', 3), Area("GONE", 'C', 4)}));
  }

  // Group and passthru of each area of TORV.DAT.
  std::map<std::string, std::string> Kinds() const {
    return AreaKinds(dir_.Read("data/TORV.DAT"));
  }

  TempDir dir_;
};

TEST_F(FidoConfigTest, UtilityAndBulletinsFollowTheFidoConfig) {
  const RunResult util =
      RunProgram(TORVUTIL_BINARY, {"torv.cfg", "/GROUPCHECK", "/PASSTHRUCHECK"},
                 dir_.path());
  ASSERT_EQ(util.status, 0) << util.out << util.err;
  EXPECT_NE(util.out.find("\u25A0 Checking Group Consistency (TORV.DAT <==> "
                          "fido/config)\n\u25A0 Group Regional of area "
                          "NET.DEV has no GROUP_LETTER: its areas get group "
                          "?\n"),
            std::string::npos)
      << util.out;
  EXPECT_NE(util.out.find("\u25A0 Checking PASSTHRU Consistency (TORV.DAT "
                          "<==> fido/config)\n"),
            std::string::npos)
      << util.out;
  // FIDO.TEST goes from ? through Local to L, LINUX from C to A, and NET.DEV from B to ? with
  // passthru set. GONE, which has only a LocalArea line, is expected to have no entry.
  EXPECT_EQ(Kinds(),
            (std::map<std::string, std::string>{
                {"FIDO.TEST", "L"}, {"LINUX", "A"}, {"NET.DEV", "? pass"}}));
  EXPECT_NE(dir_.Read("torv.log")
                .find("Group Regional of area NET.DEV has "
                      "no GROUP_LETTER"),
            std::string::npos);

  // Runs after torvutil because the bulletin is written from the groups just corrected in
  // TORV.DAT.
  const RunResult text =
      RunProgram(TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, dir_.path());
  ASSERT_EQ(text.status, 0) << text.out << text.err;
  const std::string bulletin = dir_.Read("total.asc");
  for (const char* name : {"FidoNet echoes", "Local echoes"}) {
    EXPECT_NE(bulletin.find(name), std::string::npos) << name;
  }
}

// A command in backquotes is never run: the file is refused, naming the
// file and the line, and TORV.DAT stays as it was.
TEST_F(FidoConfigTest, BackquotedCommandIsRefused) {
  dir_.Write("fido/areas",
             "EchoArea FIDO.TEST /m/fidotest\n"
             "EchoArea LINUX `touch ran` -g A\n");
  const std::string before = dir_.Read("data/TORV.DAT");
  const RunResult util =
      RunProgram(TORVUTIL_BINARY, {"torv.cfg", "/GROUPCHECK"}, dir_.path());
  EXPECT_EQ(util.status, 255) << util.out << util.err;
  EXPECT_NE(util.out.find("\u25A0 Error in fido/areas line 2: a `command` "
                          "is not run\n"),
            std::string::npos)
      << util.out;
  EXPECT_EQ(dir_.Read("data/TORV.DAT"), before);
  // The programs run in this directory, so an executed touch would have left the file here.
  EXPECT_FALSE(dir_.Exists("ran"));
}

}  // namespace
}  // namespace torv::testing
