// The report writer's keys of the configuration file: the exclude list,
// the texts and flags, and one file per report kind and period from the
// table of report kinds.
#include "textwriter/report_config.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "textwriter/report_kinds.h"

namespace torv {
namespace {

// ---------------------------------------------------------------- exclude

TEST(ExcludeListTest, KeepsUpperCasedEntriesSortedWithoutDuplicates) {
  ExcludeList list;
  // Nine additions leave six entries: the three spellings of FIDO.NET become one, and so do "a"
  // and "A". 0x84 is the code page 437 small a umlaut, whose capital is 0x8E, so upper-casing has
  // to go beyond ASCII.
  for (std::string_view tag : {"fido.net", "B", "FIDO.NET", "a", "Fido.Net",
                               "AB", "C", "\x84z", "A"}) {
    list.Add(tag);
  }
  // Byte order: a prefix sorts first, 0x8E sorts after the letters.
  EXPECT_EQ(list.entries(), (std::vector<std::string>{"A", "AB", "B", "C",
                                                      "FIDO.NET", "\x8EZ"}));
}

// The cut is made when an entry is added, not when a tag is looked up. The 40 character tag is
// stored as 35 characters and so does not match itself afterwards, while a tag of exactly those 35
// does.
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
  // "A" sorts before all the entries and "ZZZ" after them, which takes the lookup past both ends
  // of the sorted list.
  EXPECT_FALSE(list.IsExcluded("A"));
  EXPECT_FALSE(list.IsExcluded("ZZZ"));
  EXPECT_FALSE(list.IsExcluded(""));
  // An empty entry is a real one: it sorts first and matches the empty tag, which until now was
  // not excluded.
  list.Add("");
  EXPECT_EQ(list.entries().front(), "");
  EXPECT_TRUE(list.IsExcluded(""));
}

// ---------------------------------------------------------------- lines

ReportConfig Apply(const std::vector<std::string_view>& lines) {
  // Each call starts from fresh defaults and feeds its lines in order, so a later line meets what
  // an earlier one left. The keys object writes into the local config through its pointer; what
  // the lines change in the shared configuration is dropped.
  ProgramConfig shared;
  ReportConfig config;
  ReportKeys keys(&config);
  for (std::string_view line : lines) {
    ApplyConfigLine(line, &shared, &keys);
  }
  return config;
}

ReportJob Job(std::string_view kind_key, ReportPeriod period = kPeriodTotal) {
  // The job holds the address of the entry that KindWithKey returns, so that entry has to outlive
  // it.
  return ReportJob{&KindWithKey(kind_key), period};
}

// The value starts at the first character after the blanks that follow the key, runs to the end of
// the line and is cut to 80 characters.
TEST(ApplyConfigLineTest, RestOfLineKeepsInnerAndTrailingBlanks) {
  EXPECT_EQ(Apply({"bbsname   My Board  "}).bbs_name, "My Board  ");
  // Without a value the rest of the line is the whole line.
  EXPECT_EQ(Apply({"BBSNAME"}).bbs_name, "BBSNAME");
  EXPECT_EQ(Apply({"  BBSNAME   "}).bbs_name, "  BBSNAME   ");
  EXPECT_EQ(Apply({"BBSNAME " + std::string(100, 'x')}).bbs_name,
            std::string(80, 'x'));

  ReportConfig prompt = Apply({"press_enter_prompt  Press [ENTER] now "});
  EXPECT_TRUE(prompt.press_enter_prompt_given);
  EXPECT_EQ(prompt.press_enter_prompt, "Press [ENTER] now ");
  // The key alone also counts as a prompt given, with the key's own text as the prompt.
  ReportConfig bare = Apply({"PRESS_ENTER_PROMPT"});
  EXPECT_TRUE(bare.press_enter_prompt_given);
  EXPECT_EQ(bare.press_enter_prompt, "PRESS_ENTER_PROMPT");
}

TEST(ApplyConfigLineTest, FileKeysTakeTheSecondWordCut) {
  EXPECT_EQ(Apply({"Total_Ansi_File TOTAL.ANS NO"})
                .report_files.Get(Job("_ANSI_FILE")),
            "TOTAL.ANS");
  EXPECT_EQ(Apply({"TOTAL_ANSI_FILE " + std::string(90, 'f')})
                .report_files.Get(Job("_ANSI_FILE")),
            std::string(80, 'f'));
  // Unlike the text keys, a file key without a second word gives an empty name, which wipes the
  // one set by the line before.
  EXPECT_EQ(Apply({"HTML_INDEX_FILE x.htm", "HTML_INDEX_FILE"})
                .report_files.Get(Job("HTML_INDEX_FILE")),
            "");
}

// DORMANT_DAYS: at least one day, as today is always in the window.
TEST(ApplyConfigLineTest, DormantDaysTakesADayOrMore) {
  // Zero and a word that is no number both leave the default in place.
  const std::pair<const char*, int> kCases[] = {
      {"DORMANT_DAYS 30", 30},
      {"DORMANT_DAYS 1", 1},
      {"DORMANT_DAYS 0", kDefaultDormantDays},
      {"DORMANT_DAYS x", kDefaultDormantDays},
  };
  for (const auto& [line, days] : kCases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Apply({line}).dormant_days, days);
  }
}

// Just a blank ends the key. With a tab or "=" behind it the first word is no longer BBSNAME, and
// after "; " the first word is the semicolon.
TEST(ApplyConfigLineTest, TabOrOtherCharactersMakeTheLineUnknown) {
  for (std::string_view line :
       {"BBSNAME\tMy Board", "; BBSNAME My Board", "BBSNAME= x", "", "   "}) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Apply({line}).bbs_name, "");
  }
}

// Every key the table of report kinds gives fills its own slot and no
// other: the keys of the 42 period reports, the index page and the
// reports of the history.
TEST(ApplyConfigLineTest, EachReportKeyFillsItsOwnSlot) {
  const std::vector<ReportJob>& jobs = RunOrder();
  ASSERT_EQ(jobs.size(), 48u);
  for (const ReportJob& job : jobs) {
    SCOPED_TRACE(job.Key());
    const ReportConfig config = Apply({job.Key() + " out.txt"});
    for (const ReportJob& other : jobs) {
      // Checking all the slots for each key also catches a key that fills a second slot or shares
      // one with another report.
      EXPECT_EQ(config.report_files.Get(other), other == job ? "out.txt" : "");
    }
  }
  // A key is the period's prefix and the kind's own key, which brings the underscore: "LAST_RUN"
  // and "_JSON_FILE". The daily period is spelled TODAY.
  EXPECT_EQ(Job("_JSON_FILE", kPeriodLastRun).Key(), "LAST_RUN_JSON_FILE");
  EXPECT_EQ(Job("_UTF8_FILE", kPeriodDaily).Key(), "TODAY_UTF8_FILE");
  // Near misses find no job: a period without a kind, INDEX_FILE without its HTML_, and a prefix
  // with one letter too many.
  EXPECT_FALSE(JobOfKey("TODAY_FILE"));
  EXPECT_FALSE(JobOfKey("INDEX_FILE"));
  EXPECT_FALSE(JobOfKey("TOTALS_ANSI_FILE"));
}

// This holds for keys with a single value. GROUPS and EXCLUDE lines add to what earlier ones set.
TEST(ApplyConfigLineTest, LastOccurrenceWins) {
  ReportConfig config = Apply(
      {"BBSNAME One", "BBSNAME Two", "TODAY_ASCII_FILE a.txt",
       "TODAY_ASCII_FILE b.txt", "PRESS_ENTER_COLOR 3", "PRESS_ENTER_COLOR 4"});
  EXPECT_EQ(config.bbs_name, "Two");
  EXPECT_EQ(config.report_files.Get(Job("_ASCII_FILE", kPeriodDaily)), "b.txt");
  EXPECT_EQ(config.press_enter_colour, 4);
}

TEST(ApplyConfigLineTest, GroupsSetFlagsByLetterInEitherCase) {
  struct GroupCase {
    std::vector<std::string_view> lines;
    std::vector<int> set;
  };
  // "?" is flag 0 and A to Z are 1 to 26. "@" also gives 0, as its code is one below that of "A".
  // Letters after a blank are a third word and are ignored, so "GROUPS A C" sets just 1.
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
    // The last case has no lines, so there is no first one to show.
    SCOPED_TRACE(c.lines.empty() ? "" : c.lines[0]);
    ReportConfig config = Apply(c.lines);
    std::array<bool, kGroupCount> expected{};
    for (int index : c.set) {
      expected[index] = true;
    }
    EXPECT_EQ(config.group_flags, expected);
  }
}

TEST(ApplyConfigLineTest, ExcludeAddsUpperCasedSecondWords) {
  ReportConfig config = Apply({"EXCLUDE local.chat", "EXCLUDE LOCAL.CHAT more",
                               "exclude Local.Chat", "EXCLUDE B", "EXCLUDE A"});
  EXPECT_EQ(config.exclude_list.entries(),
            (std::vector<std::string>{"A", "B", "LOCAL.CHAT"}));
  // Without a second word an empty entry goes into the list, and it excludes an area with an empty
  // tag.
  EXPECT_EQ(Apply({"EXCLUDE"}).exclude_list.entries(),
            (std::vector<std::string>{""}));
}

// The key's presence turns the flag on, so even NO or off behind it has no effect.
TEST(ApplyConfigLineTest, FlagsIgnoreWhatFollowsThem) {
  ReportConfig config = Apply(
      {"ONE_REPORT NO", "no_passthru", "PAGE_PAUSING", "ClearScreen off"});
  EXPECT_TRUE(config.one_report);
  EXPECT_TRUE(config.no_passthru);
  EXPECT_TRUE(config.page_pausing);
  EXPECT_TRUE(config.clear_screen);
  EXPECT_FALSE(config.press_enter_prompt_given);
  const ReportConfig defaults;
  EXPECT_FALSE(defaults.one_report || defaults.no_passthru ||
               defaults.page_pausing || defaults.clear_screen);
}

// HTML_ROWS takes a count of at least the first page's summary; a word
// that is no count keeps what was there. WEB_GZIP is on only for YES.
TEST(ApplyConfigLineTest, WebKeysTakeRowsAndTheGzipChoice) {
  // A count that is too small is raised to the minimum, as with 10, but -5 and a number too large
  // for the field are no counts and leave the 1000. "many" keeps the 300 from the line before it.
  // For WEB_GZIP the second word decides, in either case, so "YES please" is still a yes.
  const struct {
    std::vector<std::string_view> lines;
    int rows;
    bool gzip;
  } kCases[] = {
      {{}, 1000, false},
      {{"HTML_ROWS 2500", "web_gzip yes"}, 2500, true},
      {{"HTML_ROWS 10", "WEB_GZIP YES please"},
       ReportConfig::kMinHtmlRows,
       true},
      {{"HTML_ROWS 300", "HTML_ROWS many", "WEB_GZIP NO"}, 300, false},
      {{"HTML_ROWS -5", "WEB_GZIP"}, 1000, false},
      {{"HTML_ROWS 99999999999"}, 1000, false},
  };
  for (const auto& c : kCases) {
    const ReportConfig config = Apply(c.lines);
    EXPECT_EQ(config.html_rows, c.rows) << ::testing::PrintToString(c.lines);
    EXPECT_EQ(config.web_gzip, c.gzip) << ::testing::PrintToString(c.lines);
  }
}

// A failed conversion does not keep the default but stores the position of the first bad
// character, counted from 1: "red" gives 1, "1x" gives 2 and an empty value 1. "$" marks a
// hexadecimal number, and -1 wraps to 0xFFFF in the 16-bit field.
TEST(ApplyConfigLineTest, ColoursTakeTheConversionResultEvenOnFailure) {
  const ReportConfig defaults;
  EXPECT_EQ(defaults.press_enter_colour, 15);
  EXPECT_EQ(defaults.press_enter_hilight_colour, 12);
  const std::pair<std::string_view, std::uint16_t> kCases[] = {
      {"14", 14}, {"$0E", 14}, {"red", 1}, {"1x", 2}, {"", 1}, {"-1", 0xFFFF},
  };
  for (const auto& [value, expected] : kCases) {
    SCOPED_TRACE(value);
    ReportConfig config =
        Apply({"PRESS_ENTER_COLOR " + std::string(value),
               "press_enter_hilight_color " + std::string(value)});
    EXPECT_EQ(config.press_enter_colour, expected);
    EXPECT_EQ(config.press_enter_hilight_colour, expected);
  }
}

}  // namespace
}  // namespace torv
