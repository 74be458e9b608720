// Tests of the configuration file reader: the keys every program reads,
// the lines offered to a program's own keys, and the file.
#include "common/run/config.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/host/posix_platform.h"
#include "common/host/status.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {

// ---------------------------------------------------------------- lines

// A program's keys that note every line offered to them.
class RecordedKeys : public ProgramKeys {
 public:
  void Apply(const ConfigLine& line) override {
    lines.push_back({std::string(line.text), line.keyword, line.value,
                     std::string(line.rest)});
  }
  struct Seen {
    std::string text, keyword, value, rest;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> lines;
};

ProgramConfig Apply(const std::vector<std::string_view>& lines,
                    ProgramKeys* keys = nullptr) {
  ProgramConfig config;
  for (std::string_view line : lines) {
    ApplyConfigLine(line, &config, keys);
  }
  return config;
}

// Every line reaches the program's keys taken apart, whether or not a
// shared key took it; the shared keys ignore what is not theirs.
TEST(ApplyConfigLineTest, ProgramKeysSeeEveryLineTakenApart) {
  RecordedKeys keys;
  const ProgramConfig config =
      Apply({"bbsname   My Board  ", "LOG_FILE  a.log  extra words",
             "  PAGE_PAUSING", "GROUP_NAME x"},
            &keys);
  using Seen = RecordedKeys::Seen;
  EXPECT_EQ(keys.lines,
            (std::vector<Seen>{
                {"bbsname   My Board  ", "BBSNAME", "My", "My Board  "},
                {"LOG_FILE  a.log  extra words", "LOG_FILE", "a.log",
                 "a.log  extra words"},
                // Without a second word the rest is the whole line.
                {"  PAGE_PAUSING", "PAGE_PAUSING", "", "  PAGE_PAUSING"},
                {"GROUP_NAME x", "GROUP_NAME", "x", "x"}}));
  EXPECT_EQ(config.log_file, "a.log");
  const ProgramConfig defaults;
  EXPECT_EQ(
      Apply({"BBSNAME x", "PAGE_PAUSING", "TOTAL_ANSI_FILE t", "DUPE_DAYS 3"})
          .lock_wait_seconds,
      defaults.lock_wait_seconds);
}

TEST(ApplyConfigLineTest, WordValuesTakeTheSecondWordOnly) {
  EXPECT_EQ(Apply({"LOG_FILE  C:\\GECHO\\TORV.LOG  extra words"}).log_file,
            "C:\\GECHO\\TORV.LOG");
  // The key alone clears a word value.
  EXPECT_EQ(Apply({"LOG_FILE x.log", "LOG_FILE"}).log_file, "");
}

TEST(ApplyConfigLineTest, TabOrOtherCharactersMakeTheLineUnknown) {
  const ProgramConfig defaults;
  for (std::string_view line : {"; LOG_FILE x.log", "LOG_FILE= x", "", "   ",
                                "LOG_FILE\tx.log", "GECHO_PATH\t/x"}) {
    SCOPED_TRACE(line);
    ProgramConfig config = Apply({line});
    EXPECT_EQ(config.log_file, defaults.log_file);
    EXPECT_EQ(config.gecho_path, defaults.gecho_path);
  }
}

struct DirectoryCase {
  std::string line;
  std::string expected;
};

TEST(ApplyConfigLineTest, DirectoriesEndInOneSeparator) {
  const std::string long_dir(80, 'd');
  const DirectoryCase kCases[] = {
      {"GECHO_PATH /fido/gecho", "/fido/gecho/"},
      {"GECHO_PATH /fido/gecho/", "/fido/gecho/"},
      {"GECHO_PATH C:\\GECHO", "C:\\GECHO/"},
      {"GECHO_PATH C:\\GECHO\\", "C:\\GECHO\\"},
      {"GECHO_PATH gecho", "gecho/"},
      {"GECHO_PATH", "/"},
      {"gecho_path   ", "/"},
      // The separator is appended before the cut, so it is lost here.
      {"GECHO_PATH " + long_dir, long_dir},
      {"GECHO_PATH " + std::string(79, 'd'), std::string(79, 'd') + "/"},
  };
  for (const DirectoryCase& c : kCases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(Apply({c.line}).gecho_path, c.expected);
    std::string torv_line = "TORV_PATH" + c.line.substr(10);
    EXPECT_EQ(Apply({torv_line}).torv_path, c.expected);
  }
  EXPECT_EQ(Apply({}).gecho_path, "");
  EXPECT_EQ(Apply({}).torv_path, "");
}

// LOCK_WAIT serves every program. A value that is not a plain whole number
// in range leaves the setting as it was.
TEST(ApplyConfigLineTest, LockWaitTakesWholeNumbers) {
  const std::pair<const char*, int> kCases[] = {
      {"LOCK_WAIT 5", 5},
      {"lock_wait 0", 0},
      {"LOCK_WAIT 86400", 86400},
      {"LOCK_WAIT 86401", kDefaultLockWaitSeconds},
      {"LOCK_WAIT -1", kDefaultLockWaitSeconds},
      {"LOCK_WAIT 1x", kDefaultLockWaitSeconds},
      {"LOCK_WAIT", kDefaultLockWaitSeconds},
  };
  for (const auto& [line, lock_wait] : kCases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Apply({line}).lock_wait_seconds, lock_wait);
  }
}

// HISTORY_FILE and HISTORY_DAYS serve every program that rolls the
// database over; a days value that is not a plain number keeps the default.
TEST(ApplyConfigLineTest, HistoryKeysServeEveryProgram) {
  const ProgramConfig none = Apply({});
  EXPECT_EQ(none.history_file, "");
  EXPECT_EQ(none.history_days, kDefaultHistoryDays);
  const ProgramConfig given =
      Apply({"history_file stats\\HIST.DB", "HISTORY_DAYS 0"});
  EXPECT_EQ(given.history_file, "stats\\HIST.DB");
  EXPECT_EQ(given.history_days, 0);
  for (const char* line :
       {"HISTORY_DAYS -5", "HISTORY_DAYS 9x", "HISTORY_DAYS 99999999"}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Apply({line}).history_days, kDefaultHistoryDays);
  }
}

// Every program knows where its areas, group names and log style come
// from; a value that does not fit leaves the setting as it was.
TEST(ApplyConfigLineTest, SourceKeysServeEveryProgram) {
  const std::vector<std::string_view> lines = {
      "CRASHMAIL_PREFS /etc/old.prefs",
      "FIDOCONFIG /etc/fido/config",
      "crashmail_prefs /etc/crashmail.prefs",  // the last line of a key wins
      "LOG_STYLE 2",
      "LOG_STYLE 4",
      "LOG_STYLE x",
      "GROUP_LETTER Local l",
      "GROUP_LETTER Net ?",
      "GROUP_LETTER Bad 1",
      "GROUP_LETTER Short",
      "GROUP_NAME b  Fidonet  echoes ",
      "GROUP_NAME Q",
      "GROUP_NAME 7 Digits",
  };
  {
    const ProgramConfig config = Apply(lines);
    EXPECT_EQ(config.area_source_files,
              (std::vector<std::pair<std::string, std::string>>{
                  {"FIDOCONFIG", "/etc/fido/config"},
                  {"CRASHMAIL_PREFS", "/etc/crashmail.prefs"}}));
    EXPECT_EQ(config.log_style, std::optional<std::uint8_t>(2));
    EXPECT_EQ(config.group_letters, (std::vector<std::pair<std::string, char>>{
                                        {"Local", 'L'}, {"Net", '?'}}));
    for (int g = 0; g < kGroupCount; ++g) {
      if (g == GroupIndex('B')) {
        EXPECT_EQ(config.group_names[g], "Fidonet  echoes ");
      } else {
        EXPECT_FALSE(config.group_names[g].has_value()) << g;
      }
    }
  }
  EXPECT_FALSE(Apply({"LOG_STYLE"}).log_style);
}

// ---------------------------------------------------------------- file

class ReadConfigTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  PosixFileSystem files_{dir_.path()};
};

TEST_F(ReadConfigTest, ReadsEveryLineOfTheFile) {
  dir_.Write("torv.cfg",
             "; TORV configuration\r\n"
             "BBSNAME   My Board  \r\n"
             "gecho_path c:\\gecho\r\n"
             "TORV_PATH /var/torv");  // no line end after the last line
  ProgramConfig config;
  RecordedKeys keys;
  ASSERT_TRUE(ReadConfig(files_, "torv.cfg", &config, &keys).ok());
  EXPECT_EQ(config.gecho_path, "c:\\gecho/");
  EXPECT_EQ(config.torv_path, "/var/torv/");
  ASSERT_EQ(keys.lines.size(), 4u);
  EXPECT_EQ(keys.lines[1].rest, "My Board  ");
}

TEST_F(ReadConfigTest, StopsAtTheEndOfFileMark) {
  dir_.Write("torv.cfg", "LOG_FILE a.log\r\n\x1aLOG_FILE b.log\r\n");
  ProgramConfig config;
  ASSERT_TRUE(ReadConfig(files_, "torv.cfg", &config).ok());
  EXPECT_EQ(config.log_file, "a.log");
}

TEST_F(ReadConfigTest, MissingFileGivesItsKindAndChangesNothing) {
  ProgramConfig config;
  config.log_file = "kept";
  EXPECT_EQ(ReadConfig(files_, "absent.cfg", &config).code(), kDosFileNotFound);
  EXPECT_EQ(ReadConfig(files_, "nodir/absent.cfg", &config).code(),
            kDosPathNotFound);
  EXPECT_EQ(config.log_file, "kept");
}

TEST_F(ReadConfigTest, LfAndCrOnlyFilesReadLikeDosFiles) {
  const std::string lines[] = {"BBSNAME  Board ", "LOG_FILE torv.log",
                               "GROUPS AB", "TORV_PATH stats"};
  for (const char* end : {"\r\n", "\n", "\r"}) {
    std::string text;
    for (const std::string& line : lines) {
      text += line + end;
    }
    dir_.Write("torv.cfg", text);
    ProgramConfig config;
    RecordedKeys keys;
    ASSERT_TRUE(ReadConfig(files_, "torv.cfg", &config, &keys).ok());
    ASSERT_EQ(keys.lines.size(), 4u);
    EXPECT_EQ(keys.lines[0].rest, "Board ");
    EXPECT_EQ(config.log_file, "torv.log");
    EXPECT_EQ(config.torv_path, "stats/");
  }
}

TEST_F(ReadConfigTest, ReadErrorAfterOpeningThrowsIoFailure) {
  dir_.Write("torv.cfg", "BBSNAME x\r\n");
  testing::FaultyFileSystem faulty(files_);
  faulty.FailOn(testing::FsOp::kRead, 1, kDosReadFault);
  ProgramConfig config;
  try {
    ReadConfig(faulty, "torv.cfg", &config);
    FAIL() << "no IoFailure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.status().code(), kDosReadFault);
    EXPECT_EQ(failure.status().file(), "torv.cfg");
  }
}

}  // namespace
}  // namespace torv
