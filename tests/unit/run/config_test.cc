// Tests of the configuration file reader.
#include "common/run/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/files/text_file.h"
#include "common/host/posix_platform.h"
#include "common/host/status.h"
#include "common/text/cp437.h"
#include "common/text/words.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {

// ---------------------------------------------------------------- exclude

TEST(ExcludeListTest, KeepsUpperCasedEntriesSortedWithoutDuplicates) {
  ExcludeList list;
  for (std::string_view tag : {"fido.net", "B", "FIDO.NET", "a", "Fido.Net",
                               "AB", "C", "\x84z", "A"}) {
    list.Add(tag);
  }
  // Byte order: a prefix sorts first, 0x8E sorts after the letters.
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"A", "AB", "B", "C",
                                                      "FIDO.NET", "\x8EZ"}));
}

TEST(ExcludeListTest, CutsEntriesTo35Characters) {
  ExcludeList list;
  const std::string long_tag(40, 'q');
  list.Add(long_tag);
  list.Add(std::string(35, 'Q') + "xyz");  // the same after the cut
  ASSERT_EQ(list.entries().size(), 1u);
  EXPECT_EQ(list.entries()[0], std::string(35, 'Q'));
  EXPECT_TRUE(list.IsExcluded(std::string(35, 'q')));
  EXPECT_FALSE(list.IsExcluded(long_tag));
}

TEST(ExcludeListTest, MatchesWholeTagsInAnyCase) {
  ExcludeList list;
  EXPECT_FALSE(list.IsExcluded(""));
  list.Add("LOCAL.CHAT");
  list.Add("ZZ");
  EXPECT_TRUE(list.IsExcluded("local.chat"));
  EXPECT_TRUE(list.IsExcluded("Local.Chat"));
  EXPECT_FALSE(list.IsExcluded("LOCAL"));
  EXPECT_FALSE(list.IsExcluded("LOCAL.CHATS"));
  EXPECT_FALSE(list.IsExcluded(" LOCAL.CHAT"));
  EXPECT_FALSE(list.IsExcluded("A"));
  EXPECT_FALSE(list.IsExcluded("ZZZ"));
  EXPECT_FALSE(list.IsExcluded(""));
  list.Add("");
  EXPECT_EQ(list.entries().front(), "");
  EXPECT_TRUE(list.IsExcluded(""));
}

// ---------------------------------------------------------------- lines

ProgramConfig Apply(const std::vector<std::string_view>& lines,
                    ProgramKind kind = ProgramKind::kTextWriter) {
  ProgramConfig config;
  for (std::string_view line : lines) {
    ApplyConfigLine(line, kind, &config);
  }
  return config;
}

TEST(ApplyConfigLineTest, RestOfLineKeepsInnerAndTrailingBlanks) {
  EXPECT_EQ(Apply({"bbsname   My Board  "}).bbs_name, "My Board  ");
  // Without a value the rest of the line is the whole line.
  EXPECT_EQ(Apply({"BBSNAME"}).bbs_name, "BBSNAME");
  EXPECT_EQ(Apply({"  BBSNAME   "}).bbs_name, "  BBSNAME   ");
  EXPECT_EQ(Apply({"BBSNAME " + std::string(100, 'x')}).bbs_name,
            std::string(80, 'x'));

  ProgramConfig prompt = Apply({"press_enter_prompt  Press [ENTER] now "});
  EXPECT_TRUE(prompt.press_enter_prompt_given);
  EXPECT_EQ(prompt.press_enter_prompt, "Press [ENTER] now ");
  ProgramConfig bare = Apply({"PRESS_ENTER_PROMPT"});
  EXPECT_TRUE(bare.press_enter_prompt_given);
  EXPECT_EQ(bare.press_enter_prompt, "PRESS_ENTER_PROMPT");
}

TEST(ApplyConfigLineTest, WordValuesTakeTheSecondWordOnly) {
  ProgramConfig config = Apply({
      "LOG_FILE  C:\\GECHO\\TORV.LOG  extra words",
      "Total_Ansi_File TOTAL.ANS NO",
  });
  EXPECT_EQ(config.log_file, "C:\\GECHO\\TORV.LOG");
  EXPECT_EQ(config.report_files.Get(kPeriodTotal, kFlavourAnsi), "TOTAL.ANS");
  // The key alone clears a word value.
  EXPECT_EQ(Apply({"LOG_FILE x.log", "LOG_FILE"}).log_file, "");
  EXPECT_EQ(Apply({"TOTAL_ANSI_FILE " + std::string(90, 'f')})
                .report_files.Get(kPeriodTotal, kFlavourAnsi),
            std::string(80, 'f'));
}

TEST(ApplyConfigLineTest, TabOrOtherCharactersMakeTheLineUnknown) {
  const ProgramConfig defaults;
  for (std::string_view line :
       {"BBSNAME\tMy Board", "; BBSNAME My Board", "BBSNAME= x", "", "   ",
        "LOG_FILE\tx.log", "GECHO_PATH\t/x"}) {
    SCOPED_TRACE(line);
    ProgramConfig config = Apply({line});
    EXPECT_EQ(config.bbs_name, defaults.bbs_name);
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

TEST(ApplyConfigLineTest, EachReportKeyFillsItsOwnSlot) {
  const char* const kPeriods[] = {"TOTAL",     "TODAY",  "MONTHLY", "WEEKLY",
                                  "YESTERDAY", "YEARLY", "LAST_RUN"};
  const char* const kFlavours[] = {"ANSI", "AVATAR", "ASCII",
                                   "UTF8", "HTML",   "JSON"};
  for (int period = 1; period <= kPeriodCount; ++period) {
    for (int flavour = 1; flavour <= kFlavourCount; ++flavour) {
      std::string key = std::string(kPeriods[period - 1]) + "_" +
                        kFlavours[flavour - 1] + "_FILE";
      SCOPED_TRACE(key);
      ProgramConfig config = Apply({key + " out.txt"});
      for (int p = 1; p <= kPeriodCount; ++p) {
        for (int f = 1; f <= kFlavourCount; ++f) {
          EXPECT_EQ(config.report_files.Get(static_cast<ReportPeriod>(p),
                                            static_cast<OutputFlavour>(f)),
                    p == period && f == flavour ? "out.txt" : "");
        }
      }
    }
  }
}

TEST(ApplyConfigLineTest, LastOccurrenceWins) {
  ProgramConfig config = Apply(
      {"BBSNAME One", "BBSNAME Two", "TODAY_ASCII_FILE a.txt",
       "TODAY_ASCII_FILE b.txt", "PRESS_ENTER_COLOR 3", "PRESS_ENTER_COLOR 4"});
  EXPECT_EQ(config.bbs_name, "Two");
  EXPECT_EQ(config.report_files.Get(kPeriodDaily, kFlavourAscii), "b.txt");
  EXPECT_EQ(config.press_enter_colour, 4);
}

TEST(ApplyConfigLineTest, GroupsSetFlagsByLetterInEitherCase) {
  struct GroupCase {
    std::vector<std::string_view> lines;
    std::vector<int> set;
  };
  const GroupCase kCases[] = {
      {{"GROUPS ?AbZ"}, {0, 1, 2, 26}},
      {{"GROUPS abc"}, {1, 2, 3}},
      {{"GROUPS @"}, {0}},
      {{"GROUPS X?"}, {0, 24}},
      {{"GROUPS A", "groups c"}, {1, 3}},
      {{"GROUPS A C"}, {1}},
      {{"GROUPS"}, {}},
      // Out of range: digits, brackets, DEL, a national capital; the
      // small e acute upper-cases to E.
      {{"GROUPS 09[`{\x7F\x8E\xFF"}, {}},
      {{"GROUPS \x82"}, {5}},
      {{}, {}},
  };
  for (const GroupCase& c : kCases) {
    SCOPED_TRACE(c.lines.empty() ? "" : c.lines[0]);
    ProgramConfig config = Apply(c.lines);
    std::array<bool, kGroupCount> expected{};
    for (int index : c.set) {
      expected[index] = true;
    }
    EXPECT_EQ(config.group_flags, expected);
  }
}

TEST(ApplyConfigLineTest, ExcludeAddsUpperCasedSecondWords) {
  ProgramConfig config =
      Apply({"EXCLUDE local.chat", "EXCLUDE LOCAL.CHAT more",
             "exclude Local.Chat", "EXCLUDE B", "EXCLUDE A"});
  EXPECT_EQ(config.exclude_list.entries(),
            (std::vector<std::string>{"A", "B", "LOCAL.CHAT"}));
  EXPECT_EQ(Apply({"EXCLUDE"}).exclude_list.entries(),
            (std::vector<std::string>{""}));
}

TEST(ApplyConfigLineTest, FlagsIgnoreWhatFollowsThem) {
  ProgramConfig config = Apply(
      {"ONE_REPORT NO", "no_passthru", "PAGE_PAUSING", "ClearScreen off"});
  EXPECT_TRUE(config.one_report);
  EXPECT_TRUE(config.no_passthru);
  EXPECT_TRUE(config.page_pausing);
  EXPECT_TRUE(config.clear_screen);
  EXPECT_FALSE(config.press_enter_prompt_given);
  const ProgramConfig defaults;
  EXPECT_FALSE(defaults.one_report || defaults.no_passthru ||
               defaults.page_pausing || defaults.clear_screen);
}

TEST(ApplyConfigLineTest, ColoursTakeTheConversionResultEvenOnFailure) {
  const ProgramConfig defaults;
  EXPECT_EQ(defaults.press_enter_colour, 15);
  EXPECT_EQ(defaults.press_enter_hilight_colour, 12);
  const std::pair<std::string_view, std::uint16_t> kCases[] = {
      {"14", 14}, {"$0E", 14}, {"red", 1}, {"1x", 2}, {"", 1}, {"-1", 0xFFFF},
  };
  for (const auto& [value, expected] : kCases) {
    SCOPED_TRACE(value);
    ProgramConfig config =
        Apply({"PRESS_ENTER_COLOR " + std::string(value),
               "press_enter_hilight_color " + std::string(value)});
    EXPECT_EQ(config.press_enter_colour, expected);
    EXPECT_EQ(config.press_enter_hilight_colour, expected);
  }
}

// A configuration using every key, as the report writer's sample has it.
const std::vector<std::string_view> kFullConfig = {
    "BBSNAME The Board",
    "LOG_FILE torv.log",
    "GECHO_PATH gecho",
    "TORV_PATH data\\",
    "TOTAL_ANSI_FILE t.ans",
    "LAST_RUN_ASCII_FILE l.asc",
    "GROUPS AB",
    "EXCLUDE X",
    "ONE_REPORT",
    "NO_PASSTHRU",
    "PAGE_PAUSING",
    "CLEARSCREEN",
    "PRESS_ENTER_PROMPT Go",
    "PRESS_ENTER_COLOR 1",
    "PRESS_ENTER_HILIGHT_COLOR 2",
};

TEST(ApplyConfigLineTest, UtilityKnowsOnlyTheLogAndTheDirectories) {
  ProgramConfig config = Apply(kFullConfig, ProgramKind::kUtility);
  EXPECT_EQ(config.log_file, "torv.log");
  EXPECT_EQ(config.gecho_path, "gecho/");
  EXPECT_EQ(config.torv_path, "data\\");

  ProgramConfig expected;
  expected.log_file = config.log_file;
  expected.gecho_path = config.gecho_path;
  expected.torv_path = config.torv_path;
  EXPECT_EQ(config.bbs_name, expected.bbs_name);
  EXPECT_EQ(config.report_files, expected.report_files);
  EXPECT_EQ(config.group_flags, expected.group_flags);
  EXPECT_TRUE(config.exclude_list.entries().empty());
  EXPECT_FALSE(config.one_report || config.no_passthru || config.page_pausing ||
               config.clear_screen || config.press_enter_prompt_given);
  EXPECT_EQ(config.press_enter_prompt, expected.press_enter_prompt);
  EXPECT_EQ(config.press_enter_colour, expected.press_enter_colour);
  EXPECT_EQ(config.press_enter_hilight_colour,
            expected.press_enter_hilight_colour);

  ProgramConfig full = Apply(kFullConfig, ProgramKind::kTextWriter);
  EXPECT_EQ(full.bbs_name, "The Board");
  EXPECT_EQ(full.report_files.Get(kPeriodLastRun, kFlavourAscii), "l.asc");
  EXPECT_TRUE(full.one_report && full.no_passthru && full.page_pausing &&
              full.clear_screen && full.press_enter_prompt_given);
  EXPECT_EQ(full.press_enter_hilight_colour, 2);
}

// LOCK_WAIT serves every program, DUPE_DAYS only the counter. A value that
// is not a plain whole number in range leaves the setting as it was.
TEST(ApplyConfigLineTest, LockWaitAndDupeDaysTakeWholeNumbers) {
  struct Case {
    const char* line;
    ProgramKind kind;
    int lock_wait;
    int dupe_days;
  };
  const Case kCases[] = {
      {"LOCK_WAIT 5", ProgramKind::kUtility, 5, kDefaultDupeDays},
      {"lock_wait 0", ProgramKind::kTextWriter, 0, kDefaultDupeDays},
      {"LOCK_WAIT 86400", ProgramKind::kCounter, 86400, kDefaultDupeDays},
      {"LOCK_WAIT 86401", ProgramKind::kCounter, kDefaultLockWaitSeconds,
       kDefaultDupeDays},
      {"LOCK_WAIT -1", ProgramKind::kUtility, kDefaultLockWaitSeconds,
       kDefaultDupeDays},
      {"LOCK_WAIT 1x", ProgramKind::kUtility, kDefaultLockWaitSeconds,
       kDefaultDupeDays},
      {"LOCK_WAIT", ProgramKind::kUtility, kDefaultLockWaitSeconds,
       kDefaultDupeDays},
      {"DUPE_DAYS 30", ProgramKind::kCounter, kDefaultLockWaitSeconds, 30},
      {"DUPE_DAYS 0", ProgramKind::kCounter, kDefaultLockWaitSeconds, 0},
      {"DUPE_DAYS 3651", ProgramKind::kCounter, kDefaultLockWaitSeconds,
       kDefaultDupeDays},
      {"DUPE_DAYS 30", ProgramKind::kTextWriter, kDefaultLockWaitSeconds,
       kDefaultDupeDays},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    const ProgramConfig config = Apply({c.line}, c.kind);
    EXPECT_EQ(config.lock_wait_seconds, c.lock_wait);
    EXPECT_EQ(config.dupe_days, c.dupe_days);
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
  for (ProgramKind kind : {ProgramKind::kTextWriter, ProgramKind::kUtility,
                           ProgramKind::kCounter}) {
    const ProgramConfig config = Apply(lines, kind);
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
  EXPECT_FALSE(Apply({"LOG_STYLE"}, ProgramKind::kUtility).log_style);
}

// ---------------------------------------------------------------- text file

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
             "EXCLUDE b\r\n"
             "EXCLUDE a\r\n"
             "groups ?a\r\n"
             "TORV_PATH /var/torv");  // no line end after the last line
  ProgramConfig config;
  ASSERT_TRUE(
      ReadConfig(files_, "torv.cfg", ProgramKind::kTextWriter, &config).ok());
  EXPECT_EQ(config.bbs_name, "My Board  ");
  EXPECT_EQ(config.gecho_path, "c:\\gecho/");
  EXPECT_EQ(config.torv_path, "/var/torv/");
  EXPECT_EQ(config.exclude_list.entries(),
            (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(config.group_flags[0] && config.group_flags[1]);
}

TEST_F(ReadConfigTest, StopsAtTheEndOfFileMark) {
  dir_.Write("torv.cfg", "LOG_FILE a.log\r\n\x1aLOG_FILE b.log\r\n");
  ProgramConfig config;
  ASSERT_TRUE(
      ReadConfig(files_, "torv.cfg", ProgramKind::kUtility, &config).ok());
  EXPECT_EQ(config.log_file, "a.log");
}

TEST_F(ReadConfigTest, MissingFileGivesItsKindAndChangesNothing) {
  ProgramConfig config;
  config.bbs_name = "kept";
  EXPECT_EQ(ReadConfig(files_, "absent.cfg", ProgramKind::kTextWriter, &config)
                .code(),
            kDosFileNotFound);
  EXPECT_EQ(
      ReadConfig(files_, "nodir/absent.cfg", ProgramKind::kUtility, &config)
          .code(),
      kDosPathNotFound);
  EXPECT_EQ(config.bbs_name, "kept");
}

TEST_F(ReadConfigTest, LfAndCrOnlyFilesReadLikeDosFiles) {
  const std::string lines[] = {"BBSNAME  Board ", "LOG_FILE torv.log",
                               "GROUPS AB", "TORV_PATH stats"};
  ProgramConfig expected;
  for (const char* end : {"\r\n", "\n", "\r"}) {
    std::string text;
    for (const std::string& line : lines) {
      text += line + end;
    }
    dir_.Write("torv.cfg", text);
    ProgramConfig config;
    ASSERT_TRUE(
        ReadConfig(files_, "torv.cfg", ProgramKind::kTextWriter, &config).ok());
    EXPECT_EQ(config.bbs_name, "Board ");
    EXPECT_EQ(config.log_file, "torv.log");
    EXPECT_TRUE(config.group_flags[1] && config.group_flags[2]);
    EXPECT_EQ(config.torv_path, "stats/");
  }
}

TEST_F(ReadConfigTest, ReadErrorAfterOpeningThrowsIoFailure) {
  dir_.Write("torv.cfg", "BBSNAME x\r\n");
  testing::FaultyFileSystem faulty(files_);
  faulty.FailOn(testing::FsOp::kRead, 1, kDosReadFault);
  ProgramConfig config;
  try {
    ReadConfig(faulty, "torv.cfg", ProgramKind::kTextWriter, &config);
    FAIL() << "no IoFailure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.status().code(), kDosReadFault);
    EXPECT_EQ(failure.status().file(), "torv.cfg");
  }
}

}  // namespace
}  // namespace torv
