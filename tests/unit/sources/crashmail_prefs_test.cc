// Tests of the crashmail.prefs reader.
#include "common/sources/crashmail_prefs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"

namespace torv {

void PrintTo(const TosserArea& area, std::ostream* os) {
  *os << "{\"" << area.echo_tag << "\", \"" << area.group << "\", "
      << area.passthru << "}";
}

namespace {

TEST(CrashMailWordsTest, BlanksQuotesAndBackslashes) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  } cases[] = {
      {"AREA  TAG\t2:1/1", {"AREA", "TAG", "2:1/1"}},
      {"GROUPNAME A \"Fido net\"", {"GROUPNAME", "A", "Fido net"}},
      {R"(DESCRIPTION "say \"hi\" \\ there")",
       {"DESCRIPTION", R"(say "hi" \ there)"}},
      {R"(AREA a\ b)", {"AREA", "a b"}},
      {"X \"\" Y", {"X", "", "Y"}},
      {"X \"open to the end", {"X", "open to the end"}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(CrashMailWords(c.line), c.words);
  }
}

TEST(ParseCrashMailPrefsTest, TakesEchoAreasTheirGroupsAndGroupNames) {
  const std::string prefs =
      "; CrashMail configuration\r\n"
      "SYSOP \"A Sysop\"\r\n"
      "GROUPNAME A \"Fidonet\"\r\n"
      "groupname l \"Local echoes\"\r\n"
      "NETMAIL \"NETMAIL\" 2:200/108.7 JAM \"/var/spool/ftn/msg/NETMAIL\"\r\n"
      "GROUP N\r\n"  // the netmail area's
      "AREA \"BAD\" 2:200/108.7 JAM \"/m/BAD\"\r\n"
      "AREA \"DEFAULT\" 2:200/108.7 JAM \"/m/%a\"\r\n"
      "AREA \"default_AB\" 2:200/108.7 JAM \"/m/%a\"\r\n"
      "GROUP A\r\n"
      "AREA \"R20_INTRESSE\" 2:200/108.7 JAM \"/m/R20_INTRESSE\"\r\n"
      "EXPORT %2:200/100.0\r\n"
      "DESCRIPTION \"Intresseklubben\"\r\n"
      "GROUP A\r\n"
      "area PASSED.ON 2:200/108.7\n"
      "  ; an indented comment line\n"
      "Group l\n"
      "LOCALAREA \"LOCAL.ONLY\" 2:200/108.7 MSG /m/local\n"
      "GROUP L\n"
      "AREA NOGROUP 2:200/108.7 MSG /m/ng\n"
      "AREA \"BADGER\" 2:200/108.7 MSG /m/badger\n"
      "GROUP Regional\n";
  const TosserFile file = ParseCrashMailPrefs(prefs, "crashmail.prefs");
  EXPECT_EQ(file.areas, (std::vector<TosserArea>{
                            {"R20_INTRESSE", "A", false},
                            {"PASSED.ON", "l", true},
                            {"NOGROUP", "", false},
                            {"BADGER", "Regional", false},
                        }));
  EXPECT_EQ(file.group_descriptions,
            (std::vector<std::pair<std::string, std::string>>{
                {"A", "Fidonet"}, {"l", "Local echoes"}}));
}

TEST(ParseCrashMailPrefsTest, MalformedLinesAreNamed) {
  struct Case {
    const char* text;
    const char* failure;
  } cases[] = {
      {"AREA\n", "Error in p line 1: AREA needs a tag and an address"},
      {"SYSOP x\nAREA \"\" 2:1/1\n",
       "Error in p line 2: AREA needs a tag and an address"},
      {"NETMAIL NET\n",
       "Error in p line 1: NETMAIL needs a tag and an address"},
      {";\nGROUP A\n", "Error in p line 2: GROUP comes before any AREA line"},
      {"AREA X 1:1/1\nGROUP\n", "Error in p line 2: GROUP needs a group"},
      {"GROUPNAME A\n",
       "Error in p line 1: GROUPNAME needs a group and a description"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseCrashMailPrefs(c.text, "p");
      ADD_FAILURE() << "accepted";
    } catch (const SourceFailure& failure) {
      EXPECT_EQ(failure.message(), c.failure);
      EXPECT_TRUE(failure.logged());
    }
  }
}

// What a reading gives: its areas as printed, or the line of its failure.
std::string ResultOf(const std::function<TosserFile()>& read) {
  try {
    return ::testing::PrintToString(read().areas);
  } catch (const SourceFailure& failure) {
    return failure.message();
  }
}

// Windows of a few bytes cut every line and every CR LF somewhere: the
// areas, and the line of a failure, are those of the whole text.
TEST(ReadCrashMailPrefsTest, SmallWindowsReadAsTheWholeText) {
  const std::string texts[] = {
      "AREA A 2:1/1 MSG /a\r\nGROUP x\rAREA \"B \\\" C\" 2:1/1\n\n"
      "GROUPNAME X \"Ex\"\r\r\nAREA LAST 2:1/1",
      "; comment\r\rAREA A 2:1/1\r\nGROUP\r\n",
  };
  testing::MemoryFileSystem files;
  for (const std::string& text : texts) {
    files.Add("prefs", text);
    const std::string whole =
        ResultOf([&] { return ParseCrashMailPrefs(text, "prefs"); });
    for (std::size_t window = 1; window <= 9; ++window) {
      SCOPED_TRACE(window);
      EXPECT_EQ(ResultOf([&] {
                  return ReadCrashMailPrefsInWindows(files, "prefs", window);
                }),
                whole);
    }
  }
}

// The file is read a window at a time: the lines that straddle a window's
// end read as from the whole text (a CR LF cut in two, a lone CR as a
// window's last byte, a line longer than two windows), and the line numbers
// of a failure stay right.
TEST(ReadCrashMailPrefsTest, LinesAcrossWindowsReadAsTheWholeText) {
  constexpr std::size_t kWindow = kCrashMailPrefsWindow;
  std::string areas;
  for (int i = 0; areas.size() < kWindow - 100; ++i) {
    areas +=
        "AREA \"ECHO." + std::to_string(i) + "\" 2:1/1 MSG /m\r\nGROUP A\r\n";
  }
  // Comments up to the last byte of the first window, which is the CR.
  const auto up_to_window_end = [&](std::string text, std::string_view end) {
    text += std::string(kWindow - end.size() - text.size(), ';');
    return text + std::string(end);
  };
  const std::string last = "AREA LAST 2:1/1\rGROUP b\nGROUPNAME B \"Bee\"";
  const std::string texts[] = {
      up_to_window_end(areas, "\r") + "\n" + last,
      up_to_window_end(areas, "\r") + "AREA CR 2:1/1\n" + last,
      areas + "DESCRIPTION \"" + std::string(2 * kWindow + 7, 'x') + "\"\r\n" +
          areas + last,
  };
  testing::MemoryFileSystem files;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    files.Add("prefs", text);
    const TosserFile read = ReadCrashMailPrefs(files, NoEnvironment(), "prefs");
    const TosserFile whole = ParseCrashMailPrefs(text, "prefs");
    EXPECT_EQ(read.areas, whole.areas);
    EXPECT_EQ(read.group_descriptions, whole.group_descriptions);
    ASSERT_FALSE(read.areas.empty());
    EXPECT_EQ(read.areas.back(), (TosserArea{"LAST", "b", true}));
  }
  ASSERT_EQ(texts[0][kWindow - 1], '\r');
  ASSERT_EQ(texts[1].substr(kWindow - 1, 3), "\rAR");

  // A failure after the windows: the same line as in the whole text, a
  // lone CR counted as a line end.
  for (const std::string& text : texts) {
    const std::string failing = text + "\nGROUP\n";
    files.Add("prefs", failing);
    EXPECT_EQ(ResultOf([&] {
                return ReadCrashMailPrefs(files, NoEnvironment(), "prefs");
              }),
              ResultOf([&] { return ParseCrashMailPrefs(failing, "prefs"); }));
  }
  EXPECT_EQ(ResultOf([&] {
              return ParseCrashMailPrefs(texts[0] + "\nGROUP\n", "prefs");
            }),
            "Error in prefs line " +
                std::to_string(
                    std::count(texts[0].begin(), texts[0].end(), '\n') + 3) +
                ": GROUP needs a group");
}

}  // namespace
}  // namespace torv
