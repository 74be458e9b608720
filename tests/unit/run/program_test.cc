// The start-up both drivers share, run in-process: usage screens, the
// configuration-error screen, SETUP.GE failures, the failure boundary.
#include "common/run/program.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>

#include "common/host/posix_platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"
#include "textwriter/text_driver.h"
#include "utility/util_driver.h"

namespace torv::testing {
namespace {

using Driver = int (*)(const std::vector<std::string>&, Platform&);

// Holds what differs between the two drivers, so that each ProgramTest is written once and reads
// its expectations from GetParam(). The name also begins the driver's failure line and ends the
// test's name.
struct DriverCase {
  const char* name;
  Driver run;
  std::size_t usage_lines;
  const char* down_line;
};

// Names the case in test names and messages (not its bytes).
void PrintTo(const DriverCase& c, std::ostream* os) { *os << c.name; }

// A hex escape runs on over every hex digit that follows, so the blank after \xFE is what ends it.
const DriverCase kDrivers[] = {
    {"torvtext", RunTorvText, 14, "\xFE TORV down."},
    {"torvutil", RunTorvUtil, 15, "\xFE TORVMU down."},
};

class ProgramTest : public ::testing::TestWithParam<DriverCase> {
 protected:
  // Each call gets a new Platform over the same console, files and clock, so the output of several
  // runs in one test piles up in console_.
  int Run(const std::vector<std::string>& args) {
    Platform platform{console_, files_, clock_};
    return GetParam().run(args, platform);
  }
  TempDir dir_;
  FakeConsole console_;
  PosixFileSystem files_{dir_.path()};
  FixedClock clock_{1992, 12, 15, 14, 5, 9};
};

TEST_P(ProgramTest, UsageScreenHasItsLinesAfterTheClearedScreen) {
  EXPECT_EQ(Run({}), 0);
  const std::string& shown = console_.coloured();
  std::size_t cleared = shown.find("{cls}");
  ASSERT_NE(cleared, std::string::npos);
  // Skips the five characters of {cls} itself, leaving only what is shown after the clearing.
  std::string after = shown.substr(cleared + 5);
  std::size_t lines = 0;
  for (char c : after) {
    lines += c == '\n';
  }
  EXPECT_EQ(lines, GetParam().usage_lines);
  // Banner in 11 and 14, the rest in 7; nothing restores the start colour.
  EXPECT_EQ(after.rfind("{11}", 0), 0u) << after;
  EXPECT_NE(after.find("\n{14}"), std::string::npos);
  EXPECT_NE(after.find("\n{7}\n"), std::string::npos);
  EXPECT_EQ(after.find("{-}"), std::string::npos);
}

TEST_P(ProgramTest, QuestionOptionAfterOtherOptionsStillShowsUsage) {
  // No torv.cfg exists here, so the absence of a reading error shows that the question option is
  // acted on before the file is needed.
  EXPECT_EQ(Run({"torv.cfg", "/GROUPCHECK", "/WRITEAREA", "x?"}), 0);
  EXPECT_NE(console_.text().find("  SYNTAX:  "), std::string::npos);
  EXPECT_EQ(console_.text().find("Error reading"), std::string::npos);
}

// The screen ends with the number of the failure's kind: a missing file
// is 2, a missing folder 3.
TEST_P(ProgramTest, ConfigurationErrorScreen) {
  EXPECT_EQ(Run({"nowhere/torv.cfg", "/WRITEAREA"}), kDosPathNotFound);
  EXPECT_EQ(Run({"No Such.cfg", "/WRITEAREA"}), kDosFileNotFound);
  // Both runs above wrote to the same console, so only the tail, which belongs to the second run,
  // is compared.
  std::string expected_tail =
      std::string("{7}\xFE{12} Error reading No Such.cfg\n") + "{7}" +
      GetParam().down_line + "\n\n{-}";
  const std::string& shown = console_.coloured();
  ASSERT_GE(shown.size(), expected_tail.size());
  EXPECT_EQ(shown.substr(shown.size() - expected_tail.size()), expected_tail)
      << shown;
}

TEST_P(ProgramTest, SetupGeFailuresEndWithStatus255AndLogNothing) {
  dir_.Write("torv.cfg", "LOG_FILE torv.log\r\n");
  EXPECT_EQ(Run({"torv.cfg"}), 255);
  EXPECT_EQ(console_.text(), "\n\xFE Unable to open SETUP.GE\n");

  SetupGeSpec short_setup;
  short_setup.size = 4929;
  dir_.Write("SETUP.GE", SetupGeBytes(short_setup));
  FakeConsole second;
  // A fresh console drops the first run's output, so the text of the second can be compared whole.
  console_ = second;
  EXPECT_EQ(Run({"torv.cfg", "/GROUPCHECK"}), 255);
  EXPECT_EQ(console_.text(), "\n\xFE Error reading SETUP.GE\n");
  // The configuration names this log, yet a run that fails on SETUP.GE ends before creating it.
  EXPECT_FALSE(dir_.Exists("torv.log"));
}

TEST_P(ProgramTest, NothingToDoLogsAndEnds) {
  SetupGeSpec setup;
  // The log style comes from SETUP.GE; 3 gives the month/day/year layout looked for below.
  setup.log_style = 3;
  dir_.Write("SETUP.GE", SetupGeBytes(setup));
  dir_.Write("torv.cfg", "log_file torv.log\r\n");
  EXPECT_EQ(Run({"torv.cfg"}), 0);
  std::vector<std::string> lines = console_.Lines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "\xFE Nothing to do");
  // The colour stays 7 on this path.
  EXPECT_EQ(console_.Colour(), kColourLightGrey);
  std::string log = dir_.Read("torv.log");
  // The match runs into the next line's time stamp, which proves that another line follows the
  // message directly.
  EXPECT_NE(log.find("12/15/92 14:05  Nothing to do\r\n12/15/92 14:05  "),
            std::string::npos)
      << log;
  EXPECT_FALSE(dir_.Exists("TORV.DAT"));
}

TEST_P(ProgramTest, UncheckedFailureReportsOneLineWithDosNumber) {
  dir_.Write("SETUP.GE", SetupGeBytes({}));
  // The folder LOGS does not exist, so the run fails on its log. The number 3 is both the exit
  // status and the number in the report, and the name is reported with its backslash as
  // configured.
  dir_.Write("torv.cfg", "LOG_FILE LOGS\\TORV.LOG\r\n");
  EXPECT_EQ(Run({"torv.cfg"}), kDosPathNotFound);
  ASSERT_EQ(console_.failures().size(), 1u);
  EXPECT_EQ(console_.failures()[0],
            std::string(GetParam().name) +
                ": error 3 (path not found) on LOGS\\TORV.LOG");
  EXPECT_EQ(console_.text(), "\n");  // no banner
}

// Exceptions of the standard library end the run with status 102 and the
// one-line report, like the program's own input/output failures.
TEST(RunGuardedTest, StandardExceptionsBecomeStatus102) {
  // A null report means that no failure line may be shown, as for a plain return or an exit
  // request.
  struct Case {
    const char* name;
    std::function<int()> body;
    int status;
    const char* report;
  };
  // The bodies that only throw state their int result, because a lambda without a return statement
  // is otherwise void and does not fit std::function<int()>. The length_error is reported by its
  // own text, while bad_alloc gets the fixed words "out of memory".
  const Case kCases[] = {
      {"returns", [] { return 7; }, 7, nullptr},
      {"exit request", []() -> int { throw ExitRequest(255); }, 255, nullptr},
      {"out of memory", []() -> int { throw std::bad_alloc(); }, 102,
       "torvtext: error 102 (out of memory)"},
      {"standard exception",
       []() -> int { throw std::length_error("basic_string::_M_create"); }, 102,
       "torvtext: error 102 (basic_string::_M_create)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    FakeConsole console;
    EXPECT_EQ(RunGuarded(console, "torvtext", c.body), c.status);
    if (c.report == nullptr) {
      EXPECT_TRUE(console.failures().empty());
    } else {
      EXPECT_EQ(console.failures(), std::vector<std::string>{c.report});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, ProgramTest,
                         ::testing::ValuesIn(kDrivers),
                         [](const auto& param_info) {
                           // GoogleTest takes only letters, digits and underscores in these names
                           // and wants them unique; a new driver's name must keep to that.
                           return std::string(param_info.param.name);
                         });

}  // namespace
}  // namespace torv::testing
