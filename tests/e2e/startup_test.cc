// The start-up of the real binaries: usage screens, the configuration
// error, a log in a missing folder, the console in a pipe, DOS-style paths.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/e2e/run_binary.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// Puts each binary in kPrograms through the same start-up cases, one gtest parameter per row. A
// test fills the fixture's temporary folder with a setup file and configuration as it needs them,
// then runs the binary with that folder as its working directory, so relative names resolve there.
// It then compares exit status, output and files left behind with the row's golden names and
// version text.
struct Program {
  const char* name;
  const char* binary;
  const char* usage_golden;
  const char* nothing_golden;
  const char* version;  // as UTF-8
};

// Names the case in test names and messages (not its bytes).
void PrintTo(const Program& c, std::ostream* os) { *os << c.name; }

const Program kPrograms[] = {
    {"torvtext", TORVTEXT_BINARY, "torvtext_usage.txt",
     "torvtext_nothing_to_do.txt", "TORVTWU 1.10.\u03931"},
    {"torvutil", TORVUTIL_BINARY, "torvutil_usage.txt",
     "torvutil_nothing_to_do.txt", "TORVMU 1.10.\u03931"},
    {"torvcount", TORVCOUNT_BINARY, "torvcount_usage.txt",
     "torvcount_nothing_to_do.txt", "TORVECU 1.10.\u03931"},
    {"torvpost", TORVPOST_BINARY, "torvpost_usage.txt",
     "torvpost_nothing_to_do.txt", "TORVEPU 1.10.\u03931"},
};

class StartupTest : public ::testing::TestWithParam<Program> {
 protected:
  // Must come before the run. A name with folders, as in the DOS path test, needs them made first.
  void WriteSetup(const std::string& name = "SETUP.GE") {
    SetupGeSpec setup;
    setup.log_style = 2;
    dir_.Write(name, SetupGeBytes(setup));
  }
  TempDir dir_;
};

TEST_P(StartupTest, NoArgumentShowsUsageScreen) {
  RunResult run = RunBinary(GetParam().binary, {}, dir_.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Golden(GetParam().usage_golden)) << Visible(run.out);
  EXPECT_EQ(run.err, "");
}

// missing.cfg is never written, so status 0 instead of 2 shows that the option wins even as the
// last argument.
TEST_P(StartupTest, QuestionOptionShowsUsageBeforeReadingConfig) {
  RunResult run = RunBinary(GetParam().binary,
                            {"missing.cfg", "/WRITEAREA", "-?"}, dir_.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Golden(GetParam().usage_golden)) << Visible(run.out);
}

// In first place "/?" is taken as the configuration's name, unlike "-?", so the run fails on a
// file of that name.
TEST_P(StartupTest, MissingConfigurationShowsNameAsTyped) {
  RunResult run = RunBinary(GetParam().binary, {"/?"}, dir_.path());
  EXPECT_EQ(run.status, 2);  // file not found
  EXPECT_NE(run.out.find("\u25A0 Error reading /?\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");
}

TEST_P(StartupTest, NothingToDoWithConfigurationAlone) {
  WriteSetup();
  dir_.Write("torv.cfg", "LOG_FILE torv.log\r\n");
  RunResult run = RunBinary(GetParam().binary, {"torv.cfg"}, dir_.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, Golden(GetParam().nothing_golden)) << Visible(run.out);
  EXPECT_FALSE(dir_.Exists("TORV.DAT"));
}

TEST_P(StartupTest, LogInMissingFolderEndsWithPathNotFound) {
  WriteSetup();
  dir_.Write("torv.cfg", "LOG_FILE nowhere/torv.log\r\n");
  RunResult run = RunBinary(GetParam().binary, {"torv.cfg"}, dir_.path());
  EXPECT_EQ(run.status, 3);
  // The run ends at the start-of-run log line: no banner.
  EXPECT_EQ(run.out, "\n");
  EXPECT_NE(run.err.find("error 3 (path not found) on nowhere/torv.log"),
            std::string::npos)
      << run.err;
  // The first line feed must also be the last byte. Empty output would pass too, as npos equals
  // size() - 1 wrapped round, but the check above rules that out.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line only";
}

// The folder exists as "logs" and is configured as "LOGS\": the log must land in the existing
// folder, with its file name in the case typed.
TEST_P(StartupTest, DosStylePathsFindFilesOfEitherCase) {
  dir_.MakeDir("srv/bbs/gecho");
  dir_.MakeDir("logs");
  WriteSetup("srv/bbs/gecho/setup.ge");
  dir_.Write("torv.cfg", "GECHO_PATH " + dir_.File("srv/bbs/gecho") +
                             "\r\nLOG_FILE LOGS\\TORV.LOG\r\n");
  RunResult run = RunBinary(GetParam().binary, {"torv.cfg"}, dir_.path());
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  std::string log = dir_.Read("logs/TORV.LOG");
  // The frozen clock, 1992-12-15 15:07:09, makes this stamp predictable; the seconds are not
  // shown.
  EXPECT_NE(log.find("15-Dec-92 15:07  Nothing to do\r\n"), std::string::npos)
      << log;
}

TEST_P(StartupTest, PipedConsoleIsPlainUtf8) {
  WriteSetup();
  dir_.Write("torv.cfg", "");
  RunResult run = RunBinary(GetParam().binary, {"torv.cfg"}, dir_.path());
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_NE(run.out.find("1.10.\u03931"), std::string::npos) << run.out;
  // Byte 0xFE never occurs in valid UTF-8; in code page 437 it is the square that UTF-8 output
  // carries as U+25A0.
  EXPECT_EQ(run.out.find('\xFE'), std::string::npos);
}

TEST_P(StartupTest, TerminalConsoleIsColouredUtf8) {
  WriteSetup();
  dir_.Write("torv.cfg", "");
  // The terminal turns line ends into CR LF, so the texts sought below stay within one line.
  RunResult run =
      RunBinaryOnTerminal(GetParam().binary, {"torv.cfg"}, dir_.path());
  EXPECT_EQ(run.status, 0);
  // The banner in light cyan (SGR 96) and yellow (SGR 93), then grey.
  EXPECT_NE(run.out.find("\x1b[0;96mTORV "), std::string::npos)
      << Visible(run.out);
  EXPECT_NE(run.out.find("\x1b[0;93mEchomail"), std::string::npos);
  EXPECT_NE(run.out.find("\x1b[0;37m\u25A0 Nothing to do"), std::string::npos);
}

// "--help" and "-h" are the usage screen, "--version" the version text in
// UTF-8: status 0, nothing read, nothing logged, whatever follows.
TEST_P(StartupTest, HelpAndVersionAsTheFirstArgument) {
  // Names a log so that a run that went on to use this configuration would leave torv.log, which
  // the last check looks for.
  dir_.Write("torv.cfg", "LOG_FILE torv.log\r\n");
  for (const char* help : {"--help", "-h"}) {
    RunResult run =
        RunBinary(GetParam().binary, {help, "torv.cfg", "/X"}, dir_.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, Golden(GetParam().usage_golden)) << Visible(run.out);
    EXPECT_EQ(run.err, "");
  }
  RunResult run =
      RunBinary(GetParam().binary, {"--version", "torv.cfg"}, dir_.path());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string(GetParam().version) + "\n");
  EXPECT_EQ(run.err, "");
  // Only the first argument is looked at: later it is an option word.
  run = RunBinary(GetParam().binary, {"missing.cfg", "--version"}, dir_.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_FALSE(dir_.Exists("torv.log"));
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, StartupTest,
                         ::testing::ValuesIn(kPrograms),
                         [](const auto& param_info) {
                           // Becomes the last part of the test's name, so each row needs a
                           // distinct name of letters, digits or underscores.
                           return param_info.param.name;
                         });

}  // namespace
}  // namespace torv::testing
