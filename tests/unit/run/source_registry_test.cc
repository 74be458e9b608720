// Tests of the choice of the area source and of what the run takes from
// it: the areas of a processor's text file, the group names, the failures.
#include "common/run/source_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/host/status.h"
#include "common/run/config.h"
#include "tests/support/fixtures.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {
// The configuration's name wins over the processor's, so slot 1 gives "Configured A", and slot 2,
// which the configuration leaves out, falls back to "Processor B". Slot 0 belongs to areas without
// a group and stays "Unknown" even though a description was put there.
TEST(ChosenGroupNamesTest, ConfigurationThenProcessorThenUnknown) {
  ProgramConfig config;
  config.group_names[1] = "Configured A";
  // Longer than the 21 characters a name may keep, so the check of slot 3 sees the cut.
  config.group_names[3] = std::string(30, 'c');
  GroupNames descriptions;
  descriptions[1] = "Processor A";
  descriptions[2] = "Processor B";
  descriptions[0] = "Not for the groupless";
  const GroupNames names = ChosenGroupNames(config, descriptions);
  EXPECT_EQ(names[0], "Unknown");
  EXPECT_EQ(names[1], "Configured A");
  EXPECT_EQ(names[2], "Processor B");
  EXPECT_EQ(names[3], std::string(21, 'c'));
  for (std::size_t g = 4; g < names.size(); ++g) {
    EXPECT_EQ(names[g], "Unknown");
  }
}

class AreaSourceTest : public ::testing::Test {
 protected:
  // Opens with config_ as it stands at the call, so a test sets its keys first.
  std::unique_ptr<AreaSource> Open() {
    return OpenAreaSource(config_, platform_);
  }
  // The line of the SourceFailure that `read` throws, or "" for none.
  static std::string FailureOf(const std::function<void()>& read) {
    // Another type of exception is not caught here and fails the test by itself. The expected
    // lines are not empty, so a read that throws nothing fails the comparison.
    try {
      read();
    } catch (const SourceFailure& failure) {
      EXPECT_TRUE(failure.logged());
      return failure.message();
    }
    return "";
  }

  testing::MemoryFileSystem files_;
  testing::FakeConsole console_;
  testing::FixedClock clock_{1992, 12, 15};
  // Must stay below the three members it is built from, because members are initialised in the
  // order of their declaration.
  Platform platform_{console_, files_, clock_};
  ProgramConfig config_;
};

// Without a processor key the areas come from GEcho's files; with one, no
// GEcho file is opened even when they lie there.
TEST_F(AreaSourceTest, ProcessorKeyChoosesItsFileAndLeavesGEchoAlone) {
  testing::SetupGeSpec setup;
  setup.log_style = 3;
  setup.group_names[0] = "From SETUP.GE";
  files_.Add("SETUP.GE", testing::SetupGeBytes(setup));
  std::unique_ptr<AreaSource> gecho = Open();
  EXPECT_EQ(gecho->AreaFileName(), "AREAFILE.GE");
  EXPECT_EQ(ChosenLogStyle(config_, *gecho), 3);
  // The first name of SETUP.GE lands at index 1, since index 0 is kept for areas without a group.
  EXPECT_EQ(gecho->GroupDescriptions()[1], "From SETUP.GE");
  // A configured 0 counts as given and overrides the 3 of SETUP.GE; an unset value is what lets
  // the source decide.
  config_.log_style = 0;
  EXPECT_EQ(ChosenLogStyle(config_, *gecho), 0);

  // Cleared so that the style checked below does not come from the configuration. SETUP.GE still
  // lies in files_ with its style 3.
  config_.log_style.reset();
  config_.area_source_files = {{"CRASHMAIL_PREFS", "cm/crashmail.prefs"}};
  files_.Add("cm/crashmail.prefs",
             "GROUPNAME A \"Crash A\"\nAREA FIDO 2:1/1 JAM /m/fido\nGROUP a\n");
  // No fault is set on this wrapper; it serves to count the opens and to tell which file they
  // named.
  testing::FaultyFileSystem watched(files_);
  Platform platform{console_, watched, clock_};
  std::unique_ptr<AreaSource> crashmail = OpenAreaSource(config_, platform);
  EXPECT_EQ(crashmail->AreaFileName(), "cm/crashmail.prefs");
  // Neither the configuration nor the SETUP.GE left lying there decides now, so the result is 1
  // and not 3.
  EXPECT_EQ(ChosenLogStyle(config_, *crashmail), 1);
  EXPECT_EQ(crashmail->GroupDescriptions()[1], "Crash A");
  // "GROUP a" comes out as the letter 'A', the same group that GROUPNAME A describes at index 1.
  EXPECT_EQ(crashmail->Areas().areas, (EchoAreaList{{"FIDO", 'A', 0}}));
  // The file is read once, however often it is asked.
  EXPECT_EQ(watched.Count(testing::FsOp::kOpen), 1);
  EXPECT_EQ(watched.FileOf(testing::FsOp::kOpen, 1), "cm/crashmail.prefs");
}

// Group names are compared without regard to case for the notes: "Regional" of TWO gives a note,
// and "regional" of THREE adds no second one. The note names the first area that met the group.
TEST_F(AreaSourceTest, GroupNamesWithoutALetterAreToldOnceEach) {
  config_.area_source_files = {{"CRASHMAIL_PREFS", "p"}};
  config_.group_letters = {{"Local", 'L'}};
  files_.Add(
      "p",
      "AREA ONE 1:1/1 MSG /o\nGROUP Local\n"
      "AREA TWO 1:1/1\nGROUP Regional\n"
      "AREA THREE 1:1/1 MSG /t\nGROUP regional\n"
      "AREA FOUR 1:1/1 MSG /f\nGROUP Other\n"
      "GROUPNAME Local \"Local echoes\"\nGROUPNAME Other \"Unmapped\"\n");
  std::unique_ptr<AreaSource> source = Open();
  const SourcedAreas sourced = source->Areas();
  // The last value is 1 for TWO alone, the one area line without a message base and path.
  EXPECT_EQ(sourced.areas, (EchoAreaList{{"ONE", 'L', 0},
                                         {"TWO", '?', 1},
                                         {"THREE", '?', 0},
                                         {"FOUR", '?', 0}}));
  EXPECT_EQ(sourced.notes,
            (std::vector<std::string>{
                "Group Regional of area TWO has no GROUP_LETTER: its areas "
                "get group ?",
                "Group Other of area FOUR has no GROUP_LETTER: its areas get "
                "group ?"}));
  const GroupNames names = source->GroupDescriptions();
  // The description of Local follows its letter to L's slot. Other has no letter, and its
  // "Unmapped" must not end up in slot 0, which the areas with '?' might suggest.
  EXPECT_EQ(names[GroupIndex('L')], "Local echoes");
  EXPECT_EQ(names[0], "");
}

TEST_F(AreaSourceTest, FilesThatCannotBeUsedAreNamed) {
  config_.area_source_files = {{"FIDOCONFIG", "gone/config"}};
  EXPECT_EQ(FailureOf([&] { Open()->Areas(); }),
            "Unable to open gone/config (path not found)");

  files_.Add("p", "AREA ONE 1:1/1\n");
  config_.area_source_files = {{"CRASHMAIL_PREFS", "p"}};
  testing::FaultyFileSystem faulty(files_);
  // The file opens and its first read fails, which gives "Error reading" instead of "Unable to
  // open".
  faulty.FailOn(testing::FsOp::kRead, 1, kDosReadFault);
  Platform platform{console_, faulty, clock_};
  EXPECT_EQ(FailureOf([&] {
              OpenAreaSource(config_, platform)->GroupDescriptions();
            }),
            "Error reading p (read error)");

  config_.area_source_files = {{"CRASHMAIL_PREFS", "p"}, {"FIDOCONFIG", "f"}};
  // Opened outside FailureOf: two processor keys do not make the opening throw, and asking for the
  // log style does not either. The conflict is thrown when areas or descriptions are asked for, by
  // the second call as well as the first. File f does not exist, yet the conflict is what gets
  // reported.
  std::unique_ptr<AreaSource> both = Open();
  EXPECT_EQ(both->LogStyle(), std::nullopt);
  const std::string conflict =
      "CRASHMAIL_PREFS and FIDOCONFIG are given together; the configuration "
      "may name only one of them";
  EXPECT_EQ(FailureOf([&] { both->Areas(); }), conflict);
  EXPECT_EQ(FailureOf([&] { both->GroupDescriptions(); }), conflict);
}

}  // namespace
}  // namespace torv
