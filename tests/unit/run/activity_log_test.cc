// The activity log: the four layouts, the empty log name, the 255 limit.
#include "common/run/activity_log.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "common/host/posix_platform.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// Writes activity logs to real files in a temporary folder under a fixed clock and compares the
// bytes. MakeLog builds each log over the fixture's files and clock, so a test that needs another
// date sets the clock first. In the version text an octal escape ends after three digits, so \3421
// is the byte \342 followed by the digit 1.
const char kVersion[] = "TORVTWU 1.10.\3421";

struct StyleCase {
  int style;
  const char* expected;  // start, message, end of a "Nothing to do" run
};

// Tuesday 15 December 1992 at 14:05:09.
const StyleCase kStyles[] = {
    {0,
     "\r\n"
     "----------  Tue 15 Dec, TORVTWU 1.10.\3421\r\n"
     "# 14:05:09  Nothing to do\r\n"
     "# 14:05:09  TORVTWU 1.10.\3421 Down.\r\n"},
    {1,
     "> 15-Dec 14:05:09 TORVTWU TORVTWU 1.10.\3421\r\n"
     "> 15-Dec 14:05:09 TORVTWU Nothing to do\r\n"
     "> 15-Dec 14:05:09 TORVTWU TORVTWU 1.10.\3421 Down.\r\n"},
    {2,
     "15-Dec-92 14:05 **************************************************\r\n"
     "15-Dec-92 14:05  TORVTWU 1.10.\3421\r\n"
     "15-Dec-92 14:05  Nothing to do\r\n"
     "15-Dec-92 14:05  TORVTWU 1.10.\3421 Down.\r\n"},
    {3,
     "12/15/92 14:05  TORVTWU 1.10.\3421\r\n"
     "12/15/92 14:05  Nothing to do\r\n"
     "12/15/92 14:05  TORVTWU 1.10.\3421 Down.\r\n"},
    {5, ""},
};

class ActivityLogTest : public ::testing::Test {
 protected:
  ActivityLog MakeLog(const std::string& name, int style) {
    return ActivityLog(files_, clock_, name, static_cast<std::uint8_t>(style),
                       "TORVTWU", kVersion);
  }
  // The folder must be declared before files_, which is built from its path.
  TempDir dir_;
  PosixFileSystem files_{dir_.path()};
  FixedClock clock_{1992, 12, 15, 14, 5, 9};
};

TEST_F(ActivityLogTest, NothingToDoRunInEveryStyle) {
  for (const StyleCase& c : kStyles) {
    // A file for each style, since logs append and one layout would otherwise follow another.
    std::string name = "style" + std::to_string(c.style) + ".log";
    ActivityLog log = MakeLog(name, c.style);
    log.LogRunStart();
    log.LogLine("Nothing to do");
    log.LogRunEnd();
    // Style 5 writes no text but still creates its file, so existence is checked apart from the
    // content.
    ASSERT_TRUE(dir_.Exists(name)) << "style " << c.style;
    EXPECT_EQ(dir_.Read(name), c.expected) << "style " << c.style;
  }
}

TEST_F(ActivityLogTest, AppendsToExistingLog) {
  dir_.Write("torv.log", "earlier\r\n");
  MakeLog("torv.log", 3).LogLine("Nothing to do");
  EXPECT_EQ(dir_.Read("torv.log"),
            "earlier\r\n12/15/92 14:05  Nothing to do\r\n");
}

TEST_F(ActivityLogTest, EmptyNameTouchesNothing) {
  ActivityLog log = MakeLog("", 0);
  log.LogRunStart();
  log.LogLine("x");
  log.LogRunEnd();
  EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(ActivityLogTest, LongLineIsCutTo255Characters) {
  // The prefix takes 26 characters, so 276 would be written; the cut at 255 leaves 229 of the x's.
  // The line end is not counted in the limit, which makes the file 257 bytes.
  MakeLog("torv.log", 1).LogLine(std::string(250, 'x'));
  std::string log = dir_.Read("torv.log");
  ASSERT_EQ(log.size(), 257u);
  EXPECT_EQ(log.substr(0, 26), "> 15-Dec 14:05:09 TORVTWU ");
  EXPECT_EQ(log.substr(255), "\r\n");
}

TEST_F(ActivityLogTest, YearsFrom2000UseTheirLastTwoDigits) {
  // Day 4 and month 3 differ, so the two layouts show their order: 04-Mar in style 2, 03/04 in
  // style 3.
  clock_.Set({2007, 3, 4, 5, 6, 7});
  MakeLog("a.log", 2).LogLine("m");
  MakeLog("b.log", 3).LogLine("m");
  EXPECT_EQ(dir_.Read("a.log"), "04-Mar-07 05:06  m\r\n");
  EXPECT_EQ(dir_.Read("b.log"), "03/04/07 05:06  m\r\n");
}

TEST_F(ActivityLogTest, MissingFolderIsAnUncheckedFailure) {
  // Caught by hand because the code and file name inside the failure are checked too, not just its
  // type.
  try {
    MakeLog("nowhere/torv.log", 0).LogRunStart();
    FAIL() << "expected IoFailure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.status().code(), kDosPathNotFound);
    EXPECT_EQ(failure.status().file(), "nowhere/torv.log");
  }
}

}  // namespace
}  // namespace torv::testing
