// Tests of the fidoconfig reader: small configurations written after the
// fidoconfig manual, and what hpt's own reading of them gives.
#include "common/sources/fidoconfig.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "common/host/status.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {

using Files = std::map<std::string, std::string>;

// An area as "TAG -g GROUP -pass", the parts it has.
std::vector<std::string> Described(const TosserFile& file) {
  std::vector<std::string> areas;
  for (const TosserArea& area : file.areas) {
    // The order is fixed whatever the order in the configuration: "EchoArea local.test /m/lt -pass
    // ... -G B" becomes "local.test -g B -pass". Expected strings must be written the same way.
    areas.push_back(area.echo_tag +
                    (area.group.empty() ? "" : " -g " + area.group) +
                    (area.passthru ? " -pass" : ""));
  }
  return areas;
}

// Reads "etc/config" from a file system holding the files given.
TosserFile Read(const Files& files, testing::FakeEnvironment& environment) {
  // Each call fills a file system of its own, so files of one case cannot be seen by the next.
  testing::MemoryFileSystem memory;
  for (const auto& [name, text] : files) {
    memory.Add(name, text);
  }
  // The reader is told of etc/config alone; the other files in the map count when an include line
  // reaches them.
  return ReadFidoConfig(memory, environment, "etc/config");
}

// The failure line of reading "etc/config", or "accepted".
std::string FailureOf(const Files& files) {
  testing::FakeEnvironment environment;
  // The areas read are dropped, since just the failure matters here. "accepted" equals none of the
  // expected lines, so a configuration that wrongly passes shows up in the comparison.
  try {
    Read(files, environment);
  } catch (const SourceFailure& failure) {
    EXPECT_TRUE(failure.logged());
    return failure.message();
  }
  return "accepted";
}

TEST(FidoConfigWildcardTest, MatchesAsFidoconfigDoes) {
  struct Case {
    const char* text;
    const char* pattern;
    bool match;
  } cases[] = {
      {"hpt", "hpt", true},
      {"HPT", "hpt", true},  // letters without regard to case
      {"hptutil", "hpt", false},
      {"hptutil", "hpt*", true},
      {"hpt", "hpt*", true},
      {"node17", "node##", true},
      {"node1x", "node##", false},
      {"abc", "a?c", true},
      {"ac", "a?c", false},
      {"abcdefghi", "*ghi", true},
      {"abcdefghi", "??c??f*", true},
      {"abcdefghi", "*dh*", false},
      {"aaaaaaaaab", "*a*a*b", true},
      {"aaaaaaaaaa", "*a*a*b", false},
      {"b", "[abc]", true},
      {"d", "[a-c]", false},
      {"d", "[!a-c]", true},
      {"B", "[abc]", false},  // a set is matched with case
      {"]", "[]x]", true},    // "]" first is a member
      {"[x", "[x", true},     // no closing "]": an ordinary "["
      {"*", "\\*", true},
      {"x", "\\*", false},
      {"", "*", true},
      {"", "?", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " against " + c.pattern);
    EXPECT_EQ(FidoConfigWildcardMatch(c.text, c.pattern), c.match);
  }
}

// One configuration and what must come of it. The files are keyed by path and need an
// "etc/config", where reading starts. The areas are written in the form Described gives.
struct ConfigCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores, as GoogleTest demands.
  const char* name;
  Files files;
  std::map<std::string, std::string> environment;
  std::vector<std::string> areas;
  std::vector<std::pair<std::string, std::string>> groups;
};

// GoogleTest finds this by the namespace of ConfigCase, so it has to stay beside the type. Without
// it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const ConfigCase& c, std::ostream* os) { *os << c.name; }

class FidoConfigAreasTest : public ::testing::TestWithParam<ConfigCase> {};

// Runs once for each entry of kConfigCases. Areas and groups are compared as sequences, so order
// and repeats count: AreaKinds expects R50.SYSOP twice, first with its group and then without,
// because a second EchoArea line for a tag is kept as an area of its own. Its LocalArea, BadArea,
// DupeArea and netmail lines give no areas.
TEST_P(FidoConfigAreasTest, GivesTheAreasAndGroupsHptSees) {
  const ConfigCase& c = GetParam();
  testing::FakeEnvironment environment;
  // The case of these names matters: with FIDO set to X, "ENV.[fido].[FIDO]" reads as "ENV..X". A
  // name given by a set line is found in either case, as [BASE] is after "set base=".
  for (const auto& [name, value] : c.environment) {
    environment.Set(name, value);
  }
  // The Includes entry shows that state crosses file borders: the default group INC set in
  // etc/areas still applies to MAIN, which etc/config declares after the include has returned.
  const TosserFile file = Read(c.files, environment);
  EXPECT_EQ(Described(file), c.areas);
  EXPECT_EQ(file.group_descriptions, c.groups);
}

// Entries depend on the order of their lines. In Defaults, "-g D -pass" holds until the next
// EchoAreaDefaults line: TWO replaces the group with E but remains passthru, and OFF or an empty
// line of defaults clears both. In Variables, "set group=L" hides the environment's G, and "set
// group=" uncovers it again. In Conditions, the first true branch wins, so N2 is taken and N3 is
// not, though its condition holds too. A skipped branch has no effect: its set, its include of a
// file that does not exist and its command are passed over.
const ConfigCase kConfigCases[] = {
    {"AreaKinds",
     {{"etc/config",
       "# main configuration\n"
       "Address 2:5020/9999\n"
       "EchoArea R50.SYSOP /var/spool/fido/msgb/r50.sysop -b Squish -g R50 "
       "2:5020/1 -def\n"
       "echoarea Pass.By passThrough -g A 2:5020/1\n"
       "EchoArea local.test /m/lt -pass -d \"Test -g X area\" -G B\n"
       "EchoArea NOGROUP /m/ng -$m 500 -p -1 -dupeCheck move -a "
       "2:5020/9999\n"
       "LocalArea MY.LOCAL /m/local -g L\n"
       "BadArea BAD /m/bad\n"
       "DupeArea DUPES /m/dupes\n"
       "NetmailArea NETMAIL /m/netmail\n"
       "NetArea NET2 /m/net2\n"
       "EchoArea R50.SYSOP /m/again\n"
       "EchoArea \"QUOTED\" /m/q -g Regional\n"
       "grpDesc R50 \"Russian \\\"50\\\" region\\tRU\"\n"
       "GRPDESC A Fidonet international  \n"
       "grpdesc \"B\" \"Unclosed\n"}},
     {},
     {"R50.SYSOP -g R50", "Pass.By -g A -pass", "local.test -g B -pass",
      "NOGROUP", "R50.SYSOP", "QUOTED -g Regional"},
     {{"R50", "Russian \"50\" region\tRU"},
      {"A", "Fidonet international"},
      {"B", "Unclosed"}}},
    {"Defaults",
     {{"etc/config",
       "EchoAreaDefaults -g D -pass\n"
       "EchoArea ONE /m/one\n"
       "EchoArea TWO /m/two -g E -b Squish\n"  // stays passthru
       "EchoArea THREE -g F\n"  // no path needed with a passthru default
       "EchoAreaDefaults OFF\n"
       "EchoArea FOUR /m/four\n"
       "EchoAreaDefaults 2:5020/1 passthrough\n"
       "EchoArea FIVE\n"
       "EchoAreaDefaults\n"
       "EchoArea SIX /m/six\n"}},
     {},
     {"ONE -g D -pass", "TWO -g E -pass", "THREE -g F -pass", "FOUR",
      "FIVE -pass", "SIX"},
     {}},
    {"CommentsAndContinuation",
     {{"etc/config",
       "# a comment line\n"
       "   # an indented one\n"
       "EchoArea C1 /m/c1 -g A # after a blank\n"
       "EchoArea C2 /m/c2#not -g B#not\r\n"
       "EchoArea C3 /m/c3 -d \"a # in quotes\" -g C\n"
       "EchoArea C4 /m/c4 \\\n"
       "   -g D\n"
       "EchoArea C5 /m/c5\\\n"  // no blank before the backslash
       "EchoArea C6 /m/c6 -g E #\n"
       "commentChar ;\n"
       "EchoArea C7 /m/c7 -g F ; now this one\n"
       "# no comment any more: a keyword not known\n"
       "EchoArea C8 /m/c8 -g G # kept\n"}},
     {},
     {"C1 -g A", "C2 -g B#not", "C3", "C4 -g D", "C5", "C6 -g E", "C7 -g F",
      "C8 -g G"},
     {}},
    {"Variables",
     {{"etc/config",
       "set base=/var/spool/fido\n"
       "set Tag = R50.[module]\n"
       "EchoArea [tag] [BASE]/r50 -g [GROUP]\n"
       "set quoted=\"two words\" not this\n"
       "grpDesc [GROUP] \"[quoted]\"\n"
       "EchoArea [UNDEFINED]ZERO [base]/zero\n"
       "EchoArea ESC[[]x] /m/e -g [#]\n"
       "EchoArea ENV.[fido].[FIDO] /m/env\n"
       "set group=L\n"
       "EchoArea SET.WINS /m/s -g [group]\n"
       "set group=\n"
       "EchoArea ENV.AGAIN /m/s -g [GROUP]\n"
       "[kw] FROM.VARIABLE /m/v\n"
       "set kw=EchoArea\n"
       "[kw] FROM.VARIABLE /m/v -g [OS]\n"}},
     {{"GROUP", "G"}, {"FIDO", "X"}},
     {"R50.hpt -g G", "ZERO", "ESC[x] -g #", "ENV..X", "SET.WINS -g L",
      "ENV.AGAIN -g G", "FROM.VARIABLE -g UNIX"},
     {{"G", "two words"}}},
    {"Conditions",
     {{"etc/config",
       "if [module]==HPT\n"
       "EchoArea M1 /m/1\n"
       "else\n"
       "EchoArea M2 /m/2\n"
       "endif\n"
       "if [module]!=hpt\n"
       "EchoArea N1 /m/n1\n"
       "elseif [OS]==unix\n"
       "EchoArea N2 /m/n2\n"
       "elif [OS]==UNIX\n"
       "EchoArea N3 /m/n3\n"
       "else\n"
       "EchoArea N4 /m/n4\n"
       "endif\n"
       "if not [HOST] == node1\n"
       "EchoArea H1 /m/h1\n"
       "endif\n"
       "IFDEF HOST\n"
       "EchoArea D1 /m/d1\n"
       "endif\n"
       "ifndef NOSUCH\n"
       "  EchoArea D2 /m/d2\n"
       "  if \"[HOST]\"==\"node1\" # quotes are compared too\n"
       "  EchoArea Q1 /m/q1\n"
       "  endif\n"
       "  if [HOST]==\"node1\"\n"
       "  EchoArea Q2 /m/q2\n"
       "  endif\n"
       "endif\n"
       // hpt's =~ holds when the text does NOT match the pattern.
       "if [HOST]=~node*\n"
       "EchoArea W1 /m/w1\n"
       "endif\n"
       "if [HOST]!~node*\n"
       "EchoArea W2 /m/w2\n"
       "endif\n"
       "if [HOST]=~host*\n"
       "EchoArea W3 /m/w3\n"
       "endif\n"
       "if 0==1\n"
       "  if [x]==[y]\n"
       "  EchoArea SKIPPED /m/s\n"
       "  else\n"
       "  EchoArea SKIPPED.TOO /m/s\n"
       "  endif\n"
       "  set skipped=yes\n"
       "  include does-not-exist\n"
       "  EchoArea NOT.RUN `never run`\n"
       "else\n"
       "EchoArea E1 /m/e1\n"
       "endif\n"
       "ifdef skipped\n"
       "EchoArea E2 /m/e2\n"
       "endif\n"}},
     {{"HOST", "node1"}},
     {"M1", "N2", "D1", "D2", "Q1", "W2", "W3", "E1"},
     {}},
    {"Includes",
     {{"etc/config",
       "set areas=etc/areas\n"
       "include [areas]\n"
       "EchoArea MAIN /m/main\n"
       "INCLUDE [configdir]groups\n"},
      {"etc/areas",
       "EchoAreaDefaults -g INC\n"
       "EchoArea FROM.INCLUDE /m/fi\n"
       "if [module]==hpt\n"
       "include etc/nested\n"
       "endif\n"},
      {"etc/nested", "EchoArea NESTED /m/n\n"},
      {"etc/groups", "grpDesc INC Included areas\n"}},
     {},
     {"FROM.INCLUDE -g INC", "NESTED -g INC", "MAIN -g INC"},
     {{"INC", "Included areas"}}},
};

// The names come out as Manual/FidoConfigAreasTest.GivesTheAreasAndGroupsHptSees/Defaults and so
// on, which lets a filter pick a single entry. Without the naming function the entries would be
// numbered.
INSTANTIATE_TEST_SUITE_P(Manual, FidoConfigAreasTest,
                         ::testing::ValuesIn(kConfigCases),
                         [](const auto& param_info) {
                           return std::string(param_info.param.name);
                         });

TEST(FidoConfigFailureTest, MalformedLinesAreNamedWithTheirFile) {
  struct Case {
    Files files;
    const char* failure;
  } cases[] = {
      {{{"etc/config", "EchoArea\n"}},
       "Error in etc/config line 1: EchoArea needs an echotag"},
      {{{"etc/config", "# tags\nEchoArea \"\" /m/x\n"}},
       "Error in etc/config line 2: EchoArea needs an echotag"},
      {{{"etc/config", "EchoArea TAG\n"}},
       "Error in etc/config line 1: EchoArea TAG needs a path or Passthrough"},
      {{{"etc/config", "EchoArea TAG msgbase\n"}},
       "Error in etc/config line 1: EchoArea TAG needs a path or Passthrough"},
      {{{"etc/config", "EchoArea T /m/t -g\n"}},
       "Error in etc/config line 1: -g needs a group"},
      {{{"etc/config", "EchoAreaDefaults -pass -g\n"}},
       "Error in etc/config line 1: -g needs a group"},
      {{{"etc/config", "grpDesc A\n"}},
       "Error in etc/config line 1: grpDesc needs a group and a description"},
      {{{"etc/config", "grpDesc\n"}},
       "Error in etc/config line 1: grpDesc needs a group and a description"},
      {{{"etc/config", "# x\nname `hostname`\n"}},
       "Error in etc/config line 2: a `command` is not run"},
      {{{"etc/config", "if 0==1\nif `hostname`==node\nendif\nendif\n"}},
       "Error in etc/config line 2: a `command` is not run"},
      {{{"etc/config", "if [OS]\nendif\n"}},
       "Error in etc/config line 1: the condition has none of ==, !=, =~ and "
       "!~"},
      {{{"etc/config", "if a==a\nEchoArea A /m/a\n"}},
       "Error in etc/config line 1: if without endif"},
      {{{"etc/config", "ifdef OS\nifndef OS\nendif\n"}},
       "Error in etc/config line 1: ifdef without endif"},
      {{{"etc/config", "else\n"}},
       "Error in etc/config line 1: else without if"},
      {{{"etc/config", "endif\n"}},
       "Error in etc/config line 1: endif without if"},
      {{{"etc/config", "elseif a==b\n"}},
       "Error in etc/config line 1: elseif without if"},
      {{{"etc/config", "if a==b\nelse\nelse\nendif\n"}},
       "Error in etc/config line 3: else after else"},
      {{{"etc/config", "if a==b\nelse\nelif a==a\nendif\n"}},
       "Error in etc/config line 3: elseif after else"},
      {{{"etc/config", "ifdef [EMPTY]\nendif\n"}},
       "Error in etc/config line 1: ifdef needs the name of a variable"},
      {{{"etc/config", "set novalue\n"}},
       "Error in etc/config line 1: set needs a name, \"=\" and a value"},
      {{{"etc/config", "include\n"}},
       "Error in etc/config line 1: include needs a file name"},
      {{{"etc/config", "EchoArea A /m/a \\\n  -g X\nEchoArea\n"}},
       "Error in etc/config line 3: EchoArea needs an echotag"},
      // An included file: its name and line, or the line that includes it.
      {{{"etc/config", "include etc/areas\n"}, {"etc/areas", "\n\nEchoArea\n"}},
       "Error in etc/areas line 3: EchoArea needs an echotag"},
      {{{"etc/config", "EchoArea A /m/a\ninclude etc/gone\n"}},
       "Error in etc/config line 2: Unable to open etc/gone (file not found)"},
      {{{"etc/config", "include etc/areas\n"},
        {"etc/areas", "include nested\n"},
        {"etc/nested", ""}},
       "Error in etc/areas line 1: Unable to open nested (file not found)"},
      {{{"etc/config", "include etc/areas\n"},
        {"etc/areas", "if a==a\ninclude etc/more\nendif\n"},
        {"etc/more", "endif\nendif\n"}},
       "Error in etc/more line 2: endif without if"},
      {{{"etc/config", "include etc/config\n"}},
       "Error in etc/config line 1: include loop: etc/config is already being "
       "read"},
      {{{"etc/config", "include a\n"},
        {"a", "\ninclude b\n"},
        {"b", "include a"}},
       "Error in b line 1: include loop: a is already being read"},
      {{{"etc/config", "include a\ninclude a\n"}, {"a", "EchoArea A /m/a\n"}},
       "Error in etc/config line 2: a is included more than once"},
  };
  for (const Case& c : cases) {
    // The expected line identifies the case, as the map of files has no name of its own.
    SCOPED_TRACE(c.failure);
    // Two refusals of repeated includes are kept apart: a file that is still being read is a loop,
    // while one that was read to its end and is named again is "included more than once". An
    // include path is not taken from the folder of the including file, which is why "nested" is
    // not found although etc/nested exists.
    EXPECT_EQ(FailureOf(c.files), c.failure);
  }
}

// Each part goes just past one limit of the reader and expects a failure line instead of endless
// work: the depth of includes, the length of a filled-in line and the length of a text compared
// with a wildcard.
TEST(FidoConfigFailureTest, RunawayIncludesAndVariablesAreBounded) {
  // Files that include the next one, deeper than any real configuration.
  Files chain = {{"etc/config", "include f1\n"}};
  // Gives f1 to f39, more than the limit needs. The f40 named by the last is never reached.
  for (int i = 1; i < 40; ++i) {
    chain["f" + std::to_string(i)] = "include f" + std::to_string(i + 1);
  }
  // etc/config counts as the first level, so f31 is the 32nd and still allowed. Its include of f32
  // would be the 33rd, and the failure names the line that asks for it.
  EXPECT_EQ(FailureOf(chain),
            "Error in f31 line 1: includes are nested more than 32 deep");

  // A variable that doubles with every line: 8 characters, then 16 ...
  std::string doubling = "set a=12345678\n";
  for (int i = 0; i < 20; ++i) {
    doubling += "set a=[a][a]\n";
  }
  EXPECT_EQ(FailureOf({{"etc/config", doubling}}),
            "Error in etc/config line 14: the line is longer than 65536 "
            "characters once its variables are filled in");

  const std::string long_text(1025, 'x');
  EXPECT_EQ(FailureOf({{"etc/config",
                        "set a=" + long_text + "\nif [a]=~x*\nendif\n"}}),
            "Error in etc/config line 2: a wildcard condition compares more "
            "than 1024 characters");
}

TEST(FidoConfigFailureTest, FilesThatCannotBeReadAreNamed) {
  // With no files at all the folder etc is missing too, hence "path not found". The line has no
  // "Error in ... line" before it, because no line of a configuration asked for this file.
  EXPECT_EQ(FailureOf({}), "Unable to open etc/config (path not found)");

  testing::MemoryFileSystem memory;
  memory.Add("etc/config", "EchoArea A /m/a\ninclude etc/areas\n");
  memory.Add("etc/areas", "EchoArea B /m/b\n");
  testing::FaultyFileSystem faulty(memory);
  // Reads are counted over both files: the first takes etc/config and the second falls on
  // etc/areas. A change in how many reads the reader makes for a small file would move the fault,
  // and the number here would have to follow.
  faulty.FailOn(testing::FsOp::kRead, 2, kDosReadFault);
  // ReadFidoConfig is called directly because Read builds its own file system and has no way to
  // take the faulty one.
  try {
    ReadFidoConfig(faulty, NoEnvironment(), "etc/config");
    // Without this a reading that throws nothing would let the test pass, as the checks below
    // stand in the catch block.
    ADD_FAILURE() << "accepted";
  } catch (const SourceFailure& failure) {
    // The failure of the included file is wrapped in the place of its include line, so the message
    // names both files: where the include stands and what could not be read.
    EXPECT_EQ(failure.message(),
              "Error in etc/config line 2: Error reading etc/areas (read "
              "error)");
    EXPECT_TRUE(failure.logged());
  }
}

}  // namespace
}  // namespace torv
