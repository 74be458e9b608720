// Tests of the configuration file reader, its text helpers and the line
// reader of DOS text files.
#include "common/config.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/cp437.h"
#include "common/posix_platform.h"
#include "common/status.h"
#include "common/text_file.h"
#include "common/words.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {

// ---------------------------------------------------------------- helpers

TEST(UpperCaseTest, EveryByteMapsAsThePcCharacterSetSays) {
  // The accented small letters of code page 437 and their upper case.
  const std::map<unsigned char, unsigned char> accented = {
      {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41},
      {0x86, 0x8F}, {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45},
      {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F},
      {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59},
      {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5},
  };
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
  // never end.
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    // A byte that is neither a to z nor in the table must come back unchanged, so capitals such as
    // 0x8E are checked to stay as they are.
    unsigned char expected = byte;
    if (byte >= 'a' && byte <= 'z') expected = byte - 'a' + 'A';
    if (auto it = accented.find(byte); it != accented.end()) {
      expected = it->second;
    }
    // Where char is signed, bytes from 0x80 up are negative, so the result is cast back to
    // unsigned char to be compared as a number from 0 to 255.
    EXPECT_EQ(static_cast<unsigned char>(UpperCaseChar(static_cast<char>(b))),
              expected)
        << "byte " << b;
  }
}

TEST(UpperCaseTest, TextUpperCasesEveryByteAndKeepsItsLength) {
  // The length of 11 is given because a string made from the bare literal would stop at the
  // embedded NUL. The z behind the NUL shows that the conversion goes by length, too.
  EXPECT_EQ(UpperCaseText(std::string("fido\x84r\x82-1\0z", 11)),
            std::string("FIDO\x8ER"
                        "E-1\0Z",
                        11));
  EXPECT_EQ(UpperCaseText(""), "");
}

// A text, the number of the word wanted (counting from 1) and what both word functions must give.
// `start` is the 1-based position of the word in `text`, and 0 goes with an empty `word` when
// there is no such word.
struct WordCase {
  int n;
  std::string_view text;
  std::string_view delimiters;
  std::string_view word;
  int start;
};

// Leading delimiters are skipped and a run counts as one separator. In "   KEY   value  rest" KEY
// fills positions 4 to 6 and three blanks follow, so word 2 starts at 10; value ends at 14 and two
// blanks follow, so word 3 starts at 17. Word 0 does not exist.
TEST(NthWordTest, SplitsAtRunsOfDelimiters) {
  const WordCase kCases[] = {
      {1, "KEY value", " ", "KEY", 1},
      {2, "KEY value", " ", "value", 5},
      {2, "   KEY   value  rest", " ", "value", 10},
      {3, "   KEY   value  rest", " ", "rest", 17},
      {4, "   KEY   value  rest", " ", "", 0},
      {2, "KEY", " ", "", 0},
      {2, "KEY   ", " ", "", 0},
      {1, "", " ", "", 0},
      {1, "    ", " ", "", 0},
      {0, "KEY value", " ", "", 0},
      {2, "KEY\tvalue", " ", "", 0},  // a tab is not a blank
      {1, "KEY\tvalue", " ", "KEY\tvalue", 1},
      {2, "a,b;;c", ",;", "b", 3},
      {3, "a,b;;c", ",;", "c", 6},
  };
  for (const WordCase& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.n << " of \"" << c.text << "\"");
    // The same input goes to both functions, so the word and its position cannot drift apart
    // unnoticed.
    EXPECT_EQ(NthWord(c.n, c.text, c.delimiters), c.word);
    EXPECT_EQ(NthWordStart(c.n, c.text, c.delimiters), c.start);
  }
}

// `value` has two meanings: the low 16 bits of the number when `success` is true, else the 1-based
// position of the first bad character.
struct IntegerCase {
  std::string_view text;
  bool success;
  std::uint16_t value;
};

// Numbers wrap modulo 65536: -70000 + 2 * 65536 = 61072. Text that ends too early gives the
// position just behind its end, so "+" fails at 2 and "-$" at 3. Blanks around the number are
// dropped before positions are counted, but a tab is a bad character.
TEST(TextToIntegerTest, ConvertsOrGivesThePositionOfTheFirstBadCharacter) {
  const IntegerCase kCases[] = {
      {"14", true, 14},
      {"$0E", true, 14},
      {"$0e", true, 14},
      {"$fFfF", true, 0xFFFF},
      {"  14  ", true, 14},
      {"+7", true, 7},
      {"-1", true, 0xFFFF},
      {"-$10", true, 0xFFF0},
      {"0", true, 0},
      {"-0", true, 0},
      {"70000", true, 70000 & 0xFFFF},
      {"$12345", true, 0x2345},
      // The low 16 bits of numbers beyond any integer type.
      {"123456789012345678901", true, 27701},
      {"-70000", true, 61072},
      {"red", false, 1},
      {"", false, 1},
      {"   ", false, 1},
      {"1x", false, 2},
      {"  1x", false, 2},  // counted after the blanks are dropped
      {"1 2", false, 2},
      {"+", false, 2},
      {"$", false, 2},
      {"-$", false, 3},
      {"$G", false, 2},
      {"14h", false, 3},
      {"0x0E", false, 2},
      {"+-1", false, 2},
      {"\t14", false, 1},
  };
  for (const IntegerCase& c : kCases) {
    SCOPED_TRACE(c.text);
    IntegerConversion result = TextToInteger(c.text);
    EXPECT_EQ(result.success, c.success);
    // Compared on failure as well, since callers may use the position; the colour keys below store
    // it.
    EXPECT_EQ(result.value, c.value);
  }
}

// ---------------------------------------------------------------- exclude

TEST(ExcludeListTest, KeepsUpperCasedEntriesSortedWithoutDuplicates) {
  ExcludeList list;
  // Nine tags go in and six entries remain: the three spellings of FIDO.NET fall together, as do
  // "a" and "A".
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
  // Its first 35 characters equal the cut form of `long_tag`, so this second Add must be
  // recognised as a duplicate after the cut, not before it.
  list.Add(std::string(35, 'Q') + "xyz");  // the same after the cut
  ASSERT_EQ(list.entries().size(), 1u);
  EXPECT_EQ(list.entries()[0], std::string(35, 'Q'));
  EXPECT_TRUE(list.IsExcluded(std::string(35, 'q')));
  // The cut applies to entries but not to the tag looked up: 40 characters do not match the
  // 35-character entry that the same text produced.
  EXPECT_FALSE(list.IsExcluded(long_tag));
}

TEST(ExcludeListTest, MatchesWholeTagsInAnyCase) {
  ExcludeList list;
  // An empty list excludes nothing, not even the empty tag.
  EXPECT_FALSE(list.IsExcluded(""));
  list.Add("LOCAL.CHAT");
  list.Add("ZZ");
  EXPECT_TRUE(list.IsExcluded("local.chat"));
  EXPECT_TRUE(list.IsExcluded("Local.Chat"));
  // Neither a prefix of an entry nor an entry with something added matches, and blanks around a
  // tag are not dropped.
  EXPECT_FALSE(list.IsExcluded("LOCAL"));
  EXPECT_FALSE(list.IsExcluded("LOCAL.CHATS"));
  EXPECT_FALSE(list.IsExcluded(" LOCAL.CHAT"));
  // "A" sorts before the first entry and "ZZZ" after the last, so these lookups run off either end
  // of the sorted list.
  EXPECT_FALSE(list.IsExcluded("A"));
  EXPECT_FALSE(list.IsExcluded("ZZZ"));
  EXPECT_FALSE(list.IsExcluded(""));
  // An empty entry is a legal one. It sorts in front of the others, and from here on the empty tag
  // counts as excluded.
  list.Add("");
  EXPECT_EQ(list.entries().front(), "");
  EXPECT_TRUE(list.IsExcluded(""));
}

// ---------------------------------------------------------------- lines

ProgramConfig Apply(std::vector<std::string_view> lines,
                    ProgramKind kind = ProgramKind::kTextWriter) {
  // Starts from the default values and applies the lines in order to one config, so a later line
  // works on what the earlier ones left. The kind decides which keys are known.
  ProgramConfig config;
  for (std::string_view line : lines) ApplyConfigLine(line, kind, &config);
  return config;
}

TEST(ApplyConfigLineTest, RestOfLineKeepsInnerAndTrailingBlanks) {
  // Keys match in any case. The run of blanks behind the key is skipped, while those within and
  // after the value stay.
  EXPECT_EQ(Apply({"bbsname   My Board  "}).bbs_name, "My Board  ");
  // Without a value the rest of the line is the whole line.
  EXPECT_EQ(Apply({"BBSNAME"}).bbs_name, "BBSNAME");
  EXPECT_EQ(Apply({"  BBSNAME   "}).bbs_name, "  BBSNAME   ");
  // A value longer than 80 characters is cut to 80 without an error.
  EXPECT_EQ(Apply({"BBSNAME " + std::string(100, 'x')}).bbs_name,
            std::string(80, 'x'));

  ProgramConfig prompt = Apply({"press_enter_prompt  Press [ENTER] now "});
  EXPECT_TRUE(prompt.press_enter_prompt_given);
  EXPECT_EQ(prompt.press_enter_prompt, "Press [ENTER] now ");
  // The key alone still marks the prompt as given, and the prompt then becomes the whole line, as
  // with BBSNAME.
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
  // Word values share the limit of 80 characters: 90 go in and 80 are kept.
  EXPECT_EQ(Apply({"TOTAL_ANSI_FILE " + std::string(90, 'f')})
                .report_files.Get(kPeriodTotal, kFlavourAnsi),
            std::string(80, 'f'));
}

// The blank is the delimiter that ends a key. In "BBSNAME\tMy Board" the first word is therefore
// "BBSNAME\tMy", which is no key, and in "; BBSNAME My Board" it is ";", so comment lines need no
// rule of their own. Unknown lines are passed over silently.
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

// The line is a std::string, not a view, because some cases are built by concatenation and a view
// of such a temporary would dangle once the array is initialised.
struct DirectoryCase {
  std::string line;
  std::string expected;
};

TEST(ApplyConfigLineTest, DirectoriesEndInOneSeparator) {
  // With 80 characters the added separator would be the 81st and is cut off; the case with 79 just
  // fits it in as the 80th. A backslash at the end also counts as a separator, so none is added
  // after it.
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
    // "GECHO_PATH" has 10 characters, so this swaps the key and keeps the rest of the line. A case
    // line must be at least that long, because substr throws when the position lies beyond the
    // end; for the bare key it gives "".
    std::string torv_line = "TORV_PATH" + c.line.substr(10);
    EXPECT_EQ(Apply({torv_line}).torv_path, c.expected);
  }
  // Without the line the directory stays empty, which differs from a key without a value, which
  // gives "/".
  EXPECT_EQ(Apply({}).gecho_path, "");
  EXPECT_EQ(Apply({}).torv_path, "");
}

TEST(ApplyConfigLineTest, EachReportKeyFillsItsOwnSlot) {
  // The names stand in the order of the numeric values of ReportPeriod, and the flavours below in
  // that of OutputFlavour. Both enums count from 1, hence the "- 1" at the lookups; a new value
  // needs its name at the matching place.
  const char* const kPeriods[] = {"TOTAL",     "TODAY",  "MONTHLY", "WEEKLY",
                                  "YESTERDAY", "YEARLY", "LAST_RUN"};
  const char* const kFlavours[] = {"ANSI", "AVATAR", "ASCII"};
  for (int period = 1; period <= kPeriodCount; ++period) {
    for (int flavour = 1; flavour <= kFlavourCount; ++flavour) {
      std::string key = std::string(kPeriods[period - 1]) + "_" +
                        kFlavours[flavour - 1] + "_FILE";
      SCOPED_TRACE(key);
      // The line is a temporary that is gone when this statement ends, so the checks below also
      // rely on the config holding its own copy of the file name.
      ProgramConfig config = Apply({key + " out.txt"});
      for (int p = 1; p <= kPeriodCount; ++p) {
        for (int f = 1; f <= kFlavourCount; ++f) {
          // The other slots are looked at too, so a key that also wrote into a neighbouring slot
          // would be caught.
          EXPECT_EQ(config.report_files.Get(static_cast<ReportPeriod>(p),
                                            static_cast<OutputFlavour>(f)),
                    p == period && f == flavour ? "out.txt" : "");
        }
      }
    }
  }
}

// This holds for keys with a single value. GROUPS and EXCLUDE lines add to what earlier lines set,
// as the next tests show.
TEST(ApplyConfigLineTest, LastOccurrenceWins) {
  ProgramConfig config = Apply(
      {"BBSNAME One", "BBSNAME Two", "TODAY_ASCII_FILE a.txt",
       "TODAY_ASCII_FILE b.txt", "PRESS_ENTER_COLOR 3", "PRESS_ENTER_COLOR 4"});
  EXPECT_EQ(config.bbs_name, "Two");
  EXPECT_EQ(config.report_files.Get(kPeriodDaily, kFlavourAscii), "b.txt");
  EXPECT_EQ(config.press_enter_colour, 4);
}

// Flag 0 belongs to both "?" and "@", and A to Z are flags 1 to 26, so "?AbZ" sets 0, 1, 2 and 26.
// Characters outside that range are ignored without stopping the line. Just the second word is
// read: "GROUPS A C" sets flag 1 alone.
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
    // The last case has no lines, so taking the first one unguarded would read past an empty
    // vector.
    SCOPED_TRACE(c.lines.empty() ? "" : c.lines[0]);
    ProgramConfig config = Apply(c.lines);
    // The braces set the flags to false. Comparing the whole array then finds flags that are set
    // but should not be, as well as missing ones.
    std::array<bool, kGroupCount> expected{};
    for (int index : c.set) expected[index] = true;
    EXPECT_EQ(config.group_flags, expected);
  }
}

TEST(ApplyConfigLineTest, ExcludeAddsUpperCasedSecondWords) {
  ProgramConfig config =
      Apply({"EXCLUDE local.chat", "EXCLUDE LOCAL.CHAT more",
             "exclude Local.Chat", "EXCLUDE B", "EXCLUDE A"});
  EXPECT_EQ(config.exclude_list.entries(),
            (std::vector<std::string>{"A", "B", "LOCAL.CHAT"}));
  // The key alone adds an empty entry, unlike GROUPS without a value, which changes nothing.
  EXPECT_EQ(Apply({"EXCLUDE"}).exclude_list.entries(),
            (std::vector<std::string>{""}));
}

// The presence of the key is what counts: "ONE_REPORT NO" and "ClearScreen off" still switch the
// flag on. No value switches one off again.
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

// No default is kept for a bad value. "red" fails at position 1, so the colour becomes 1, and "1x"
// gives 2. "-1" is stored as 0xFFFF, so the field can hold values far beyond the 16 text colours.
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

// Reads the same lines as both kinds of program. The utility must leave the fields of the other
// keys at their defaults.
TEST(ApplyConfigLineTest, UtilityKnowsOnlyTheLogAndTheDirectories) {
  ProgramConfig config = Apply(kFullConfig, ProgramKind::kUtility);
  EXPECT_EQ(config.log_file, "torv.log");
  EXPECT_EQ(config.gecho_path, "gecho/");
  EXPECT_EQ(config.torv_path, "data\\");

  // Starts with the default values, so the comparisons below follow along when a default is
  // changed.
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

  // The counterpart: the same lines do take effect for the text writer, so the checks above did
  // not pass merely because a line was malformed.
  ProgramConfig full = Apply(kFullConfig, ProgramKind::kTextWriter);
  EXPECT_EQ(full.bbs_name, "The Board");
  EXPECT_EQ(full.report_files.Get(kPeriodLastRun, kFlavourAscii), "l.asc");
  EXPECT_TRUE(full.one_report && full.no_passthru && full.page_pausing &&
              full.clear_screen && full.press_enter_prompt_given);
  EXPECT_EQ(full.press_enter_hilight_colour, 2);
}

// ---------------------------------------------------------------- text file

// Serves fixed bytes, at most `max_read` per Read, and fails the Read
// number `fail_read` (counting from 1) when it is set.
class StringFile : public File {
 public:
  // With the default arguments reads are not shortened and none fails, because the count of reads
  // starts at 1 and does not meet a `fail_read` of 0.
  explicit StringFile(std::string bytes, std::size_t max_read = SIZE_MAX,
                      int fail_read = 0)
      : bytes_(std::move(bytes)), max_read_(max_read), fail_read_(fail_read) {}

  Status Read(std::size_t n, std::string* out) override {
    // The count goes up before the comparison, so the first Read is number 1. A failing Read
    // leaves `*out` and the position untouched.
    if (++reads_ == fail_read_) return Status::Error(kDosReadFault, "T.CFG");
    // `position_` never passes the size, so the subtraction cannot wrap. At the end n becomes 0
    // and the Read succeeds with an empty string, which is how the reader learns of the end.
    n = std::min({n, max_read_, bytes_.size() - position_});
    *out = bytes_.substr(position_, n);
    position_ += n;
    return Status::Ok();
  }
  // The remaining operations just satisfy the interface. Size succeeds without setting its result,
  // so code run on this file must not depend on the size.
  Status Write(std::string_view) override { return Status::Ok(); }
  Status Seek(std::uint64_t) override { return Status::Ok(); }
  Status Size(std::uint64_t*) override { return Status::Ok(); }
  Status Sync() override { return Status::Ok(); }
  Status Close() override { return Status::Ok(); }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  std::size_t max_read_;
  int fail_read_;
  int reads_ = 0;
};

// Reads to the end with the given chunk size, then asks once more, since a caller may call
// ReadLine again after it has returned false.
std::vector<std::string> ReadAllLines(const std::string& bytes,
                                      std::size_t chunk_size) {
  StringFile file(bytes);
  TextFileReader reader(file, chunk_size);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(&line)) lines.push_back(line);
  EXPECT_FALSE(reader.ReadLine(&line)) << "the end must stay the end";
  return lines;
}

// Both members own their bytes, because one case holds a NUL and others are put together at run
// time.
struct LineCase {
  std::string bytes;
  std::vector<std::string> lines;
};

// A line is cut to 255 characters and the rest up to its end is dropped, not returned as another
// line: 300 x give 255, and "next" follows. In "a\r\r\nb" the second CR ends an empty line and
// takes the LF with it.
TEST(TextFileReaderTest, SplitsAtCarriageReturnsWhateverTheChunkSize) {
  const std::string long_line(300, 'x');
  // Literals are broken after \x1a where an "a" or "c" follows, since those letters would
  // otherwise be read as more digits of the hex escape.
  const LineCase kCases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},  // no line end after the last
      {"one\rtwo\r", {"one", "two"}},  // CR alone ends a line
      {"a\nb\r\nc", {"a\nb", "c"}},    // LF alone is a character
      {"a\r\n\nb\r\n", {"a", "\nb"}},  // only one LF belongs to CR
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n", {"\n"}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},  // 0x1A ends the file
      {"a\r\x1a\n", {"a"}},
      {"\x1a"
       "a\r\n",
       {}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {long_line + "\r\nnext\r\n", {long_line.substr(0, 255), "next"}},
      {long_line + "\x1a"
                   "more",
       {long_line.substr(0, 255)}},
      {std::string(255, 'y') + "\r\n", {std::string(255, 'y')}},
  };
  for (const LineCase& c : kCases) {
    // The small sizes put CR and LF into different chunks, so the reader must remember across a
    // refill that an LF may still belong to the CR. 4096 holds any of the cases in one chunk.
    for (std::size_t chunk : {1, 2, 3, 7, 256, 4096}) {
      SCOPED_TRACE(::testing::Message() << "case \"" << c.bytes.substr(0, 20)
                                        << "\", chunk " << chunk);
      EXPECT_EQ(ReadAllLines(c.bytes, chunk), c.lines);
    }
  }
}

TEST(TextFileReaderTest, ShortReadsBeforeTheEndAreNotTheEnd) {
  // The reader asks for its default chunk but gets one byte at a time. If it took a short read for
  // the end, it would stop after "a".
  StringFile file("ab\r\ncd\r\nef", /*max_read=*/1);
  TextFileReader reader(file);
  std::string line;
  std::vector<std::string> lines;
  while (reader.ReadLine(&line)) lines.push_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", "ef"}));
}

TEST(TextFileReaderTest, ReadErrorThrowsIoFailure) {
  StringFile file("one\r\ntwo\r\n", SIZE_MAX, /*fail_read=*/2);
  // The chunk of 5 bytes is exactly "one\r\n". The first line therefore comes from the first Read
  // alone, and the second call needs Read number 2, the one that fails.
  TextFileReader reader(file, /*chunk_size=*/5);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(line, "one");
  try {
    reader.ReadLine(&line);
    // Reached when nothing was thrown. FAIL records the failure and returns from the test; it does
    // not throw into the handler below.
    FAIL() << "no IoFailure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.status().code(), kDosReadFault);
  }
}

// ---------------------------------------------------------------- file

class ReadConfigTest : public ::testing::Test {
 protected:
  // Must stay in front of `files_`, which is built from its path. Members are destroyed in reverse
  // order, so the directory is removed after the file system object is gone.
  testing::TempDir dir_;
  PosixFileSystem files_{dir_.path()};
};

TEST_F(ReadConfigTest, ReadsEveryLineOfTheFile) {
  // Written through `dir_` but read through `files_`, which resolves the bare name against the
  // same directory. The first line has no known key and is skipped.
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
      ReadConfig(files_, "torv.cfg", ProgramKind::kTextWriter, &config));
  EXPECT_EQ(config.bbs_name, "My Board  ");
  EXPECT_EQ(config.gecho_path, "c:\\gecho/");
  EXPECT_EQ(config.torv_path, "/var/torv/");
  EXPECT_EQ(config.exclude_list.entries(),
            (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(config.group_flags[0] && config.group_flags[1]);
}

TEST_F(ReadConfigTest, StopsAtTheEndOfFileMark) {
  // The L after \x1a is no hex digit, so the escape ends there. The second LOG_FILE line would win
  // if the reader went past the mark.
  dir_.Write("torv.cfg", "LOG_FILE a.log\r\n\x1aLOG_FILE b.log\r\n");
  ProgramConfig config;
  ASSERT_TRUE(ReadConfig(files_, "torv.cfg", ProgramKind::kUtility, &config));
  EXPECT_EQ(config.log_file, "a.log");
}

TEST_F(ReadConfigTest, MissingFileReturnsFalseAndChangesNothing) {
  ProgramConfig config;
  // Set beforehand to a value that is not the default, so that a reset of the config would show as
  // well as a change.
  config.bbs_name = "kept";
  EXPECT_FALSE(
      ReadConfig(files_, "absent.cfg", ProgramKind::kTextWriter, &config));
  // A missing folder counts as a missing file: the result is false, not an exception.
  EXPECT_FALSE(
      ReadConfig(files_, "nodir/absent.cfg", ProgramKind::kUtility, &config));
  EXPECT_EQ(config.bbs_name, "kept");
}

TEST_F(ReadConfigTest, ReadErrorAfterOpeningThrowsIoFailure) {
  dir_.Write("torv.cfg", "BBSNAME x\r\n");
  testing::FaultyFileSystem faulty(files_);
  // Opening still works and the first read fails. That is the line between the two outcomes: a
  // file that is not there gives false, one that opens but cannot be read throws.
  faulty.FailOn(testing::FsOp::kRead, 1, kDosReadFault);
  ProgramConfig config;
  try {
    ReadConfig(faulty, "torv.cfg", ProgramKind::kTextWriter, &config);
    FAIL() << "no IoFailure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.status().code(), kDosReadFault);
    // The failure carries the name as it was passed in, not the full path inside the temporary
    // directory.
    EXPECT_EQ(failure.status().file(), "torv.cfg");
  }
}

}  // namespace
}  // namespace torv
