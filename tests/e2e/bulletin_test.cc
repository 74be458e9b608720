// The bulletins as the real torvtext binary writes them on Tuesday
// 15 December 1992 at 15:07, compared byte for byte with golden files, and
// the console and log lines of the reports.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/database/calendar.h"
#include "tests/e2e/run_binary.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// Runs the torvtext binary in a temporary folder that holds a made-up TORV.DAT, SETUP.GE and
// torv.cfg, then checks what the run leaves there. Area and the list builders turn short tables of
// counts into area records; the fixture writes these and the configuration, and both must be in
// place before Run starts the program. The parameterized test compares bulletins with their
// goldens, while the tests on the derived fixture check the order of the reports, the console and
// log text, and the stop at a file that cannot be created.
struct Count {
  ReportPeriod period;
  std::int32_t messages;
  std::int32_t dupes;
};

AreaRecord Area(const std::string& tag, char group, std::uint16_t number,
                std::uint8_t passthru, const std::vector<Count>& counts) {
  AreaSpec spec;
  spec.echotag = tag;
  spec.group = group;
  spec.area_number = number;
  spec.passthru = passthru;
  // The period serves as the index into spec.periods. A period that is not listed keeps the
  // default of AreaSpec, so a caller names only the periods its bulletins show.
  for (const Count& c : counts) {
    spec.periods[c.period].messages = c.messages;
    spec.periods[c.period].dupes = c.dupes;
  }
  return MakeArea(DatedForTheExampleMoment(spec));
}

// The two areas of the Example BBS bulletins (golden bulletin_total.* and
// bulletin_today.*).
std::vector<AreaRecord> ExampleAreas() {
  // LOCAL.TALK has daily mail but a Total of zero, so the same two areas give the Total and the
  // Daily bulletins different rows. Neither area is given counts for yesterday, which the
  // EmptyListing case relies on.
  return {Area("SYSOP.CHAT", 'A', 1, 0,
               {{kPeriodTotal, 843, 12}, {kPeriodDaily, 27, 0}}),
          Area("LOCAL.TALK", 'B', 12, 0,
               {{kPeriodTotal, 0, 0}, {kPeriodDaily, 5, 2}})};
}

// Passthru, excluded, unselected and ungrouped areas side by side.
std::vector<AreaRecord> MixedAreas() {
  // Only the Last-run and Monthly counts are set, the two periods the cases on this data report.
  // LOCAL.TALK has dupes but no messages in the last run, and LOCAL.TEST has as many dupes as
  // messages.
  return {
      Area("SYSOP.CHAT", 'A', 1, 0,
           {{kPeriodLastRun, 14, 1}, {kPeriodMonthly, 310, 9}}),
      Area("NODELIST.NEWS", 'A', 0, 1,
           {{kPeriodLastRun, 3, 0}, {kPeriodMonthly, 45, 2}}),
      Area("LOCAL.TEST", 'B', 5, 0,
           {{kPeriodLastRun, 8, 8}, {kPeriodMonthly, 80, 8}}),
      Area("LOCAL.TALK", 'B', 12, 0,
           {{kPeriodLastRun, 0, 4}, {kPeriodMonthly, 3, 0}}),
      Area("PROGRAMMING", 'C', 7, 0,
           {{kPeriodLastRun, 6, 0}, {kPeriodMonthly, 60, 0}}),
      Area("SCIFI", '?', 20, 0,
           {{kPeriodLastRun, 2, 0}, {kPeriodMonthly, 29, 1}}),
  };
}

// 25 numbered areas in the 16 groups "?" and A to O, and one passthru
// area: enough rows and groups to fill pages.
std::vector<AreaRecord> ManyAreas() {
  const std::string groups = "?ABCDEFGHIJKLMNO";
  std::vector<AreaRecord> areas;
  for (int i = 0; i < 25; ++i) {
    const auto n = static_cast<std::uint16_t>(i + 1);
    areas.push_back(Area(
        "AREA." + std::to_string(n), groups[static_cast<std::size_t>(i % 16)],
        n, 0, {{kPeriodDaily, n, i % 3}, {kPeriodTotal, 10 * n, i}}));
  }
  areas.push_back(Area("PASS.AREA", 'A', 0, 1,
                       {{kPeriodDaily, 4, 1}, {kPeriodTotal, 40, 1}}));
  return areas;
}

enum class Data { kExample, kMixed, kMany };

struct BulletinCase {
  const char* name;
  Data data;
  std::vector<std::string> config;  // after LOG_FILE and BBSNAME
  // The golden's name is also the name the bulletin is written under, so one string serves the
  // configuration line, the reading back and the comparison.
  std::vector<std::pair<std::string, std::string>> files;  // key, golden
};

// Names the case in test names and messages (not its bytes).
void PrintTo(const BulletinCase& c, std::ostream* os) { *os << c.name; }

class BulletinTest : public ::testing::TestWithParam<BulletinCase> {
 protected:
  BulletinTest() {
    SetupGeSpec setup;
    setup.log_style = 2;
    setup.group_names[0] = "Sysop Chat Areas";
    setup.group_names[1] = "Local Areas";
    // Index 0 stands for group A, so this names the groups from "Group C" (g = 2) to "Group O" (g
    // = 14). Group "?" has no entry here.
    for (int g = 2; g < 15; ++g) {
      setup.group_names[static_cast<std::size_t>(g)] =
          "Group " + std::string(1, static_cast<char>('A' + g));
    }
    dir_.Write("SETUP.GE", SetupGeBytes(setup));
  }

  // TORV.DAT opens with a header that is built like an area record, from a spec without a tag, and
  // the areas follow it in the order given.
  void WriteDatabase(const std::vector<AreaRecord>& areas) {
    AreaSpec header;
    header.run_date = 0;
    dir_.Write("TORV.DAT",
               TorvDatBytes(MakeArea(DatedForTheExampleMoment(header)), areas));
  }

  void WriteConfig(const std::vector<std::string>& lines) {
    // These two lines come first in each configuration, so a case lists only what sets it apart.
    // The tests read the log back under the name given here.
    std::string text = "LOG_FILE torv.log\r\nBBSNAME Example BBS\r\n";
    for (const std::string& line : lines) {
      text += line + "\r\n";
    }
    dir_.Write("torv.cfg", text);
  }

  RunResult Run() {
    return RunBinary(TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, dir_.path());
  }

  // Googletest builds a new fixture for each test, so each case and each test starts in a folder
  // of its own and finds no bulletin or log of another run.
  TempDir dir_;
};

TEST_P(BulletinTest, FilesMatchTheirGoldens) {
  const BulletinCase& c = GetParam();
  switch (c.data) {
    case Data::kExample:
      WriteDatabase(ExampleAreas());
      break;
    case Data::kMixed:
      WriteDatabase(MixedAreas());
      break;
    case Data::kMany:
      WriteDatabase(ManyAreas());
      break;
  }
  std::vector<std::string> config = c.config;
  for (const auto& [key, golden] : c.files) {
    // The configuration names the file with a DOS backslash, while the test reads it back below
    // with a forward slash: the run has to map one to the other.
    config.push_back(key + " BULLETIN\\" + golden);
  }
  WriteConfig(config);
  // The folder must exist before the run: a report whose folder is missing ends the program with
  // status 3, as UncreatableFileStopsTheRun shows.
  dir_.MakeDir("BULLETIN");
  const RunResult run = Run();
  // A failed run ends the test here with the program's output, before missing bulletins could add
  // misleading differences.
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  for (const auto& [key, golden] : c.files) {
    const std::string written = dir_.Read("BULLETIN/" + golden);
    EXPECT_EQ(written, Golden(golden))
        << key << " " << golden << " as written:\n"
        << Visible(written);
  }
}

// The last argument names each case after its name field. Googletest needs these names to be
// unique and made of letters, digits and underscores, so a new case must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Runs, BulletinTest,
    ::testing::Values(
        // The Example BBS bulletins: Total with a period begun on 10 March
        // 1992 and Daily, two non-passthru areas.
        BulletinCase{"Examples",
                     Data::kExample,
                     {"GROUPS AB"},
                     {{"TOTAL_ANSI_FILE", "bulletin_total.ans"},
                      {"TOTAL_AVATAR_FILE", "bulletin_total.avt"},
                      {"TOTAL_ASCII_FILE", "bulletin_total.asc"},
                      {"TODAY_ANSI_FILE", "bulletin_today.ans"},
                      {"TODAY_AVATAR_FILE", "bulletin_today.avt"},
                      {"TODAY_ASCII_FILE", "bulletin_today.asc"}}},
        // One section with the passthru area as an "N/A" row; the excluded
        // area and the unselected group C are left out.
        BulletinCase{"OneReport",
                     Data::kMixed,
                     {"GROUPS ?ab", "EXCLUDE local.test", "ONE_REPORT",
                      "PRESS_ENTER_PROMPT Press ^Enter^ to continue"},
                     {{"LAST_RUN_ASCII_FILE", "bulletin_one_report.asc"}}},
        // The passthru area appears nowhere; the short totals block.
        BulletinCase{"NoPassthru",
                     Data::kMixed,
                     {"GROUPS ?AB", "EXCLUDE LOCAL.TEST", "NO_PASSTHRU"},
                     {{"MONTHLY_ASCII_FILE", "bulletin_no_passthru.asc"}}},
        // Page breaks in the rows, between the sections and in the group
        // table; with CLEARSCREEN and a prompt with carets.
        BulletinCase{"PagedClearScreen",
                     Data::kMany,
                     {"GROUPS ?ABCDEFGHIJKLMNO", "PAGE_PAUSING", "CLEARSCREEN",
                      "PRESS_ENTER_PROMPT Press ^Enter^ to continue",
                      "PRESS_ENTER_HILIGHT_COLOR 14"},
                     {{"TODAY_ANSI_FILE", "bulletin_paged_clear.ans"}}},
        BulletinCase{"Paged",
                     Data::kMany,
                     {"GROUPS ?ABCDEFGHIJKLMNO", "PAGE_PAUSING",
                      "PRESS_ENTER_PROMPT ^^ Hit ^Enter^ ^^^"},
                     {{"TOTAL_ASCII_FILE", "bulletin_paged.asc"}}},
        // No area has mail yesterday: headings, group table, zero totals.
        BulletinCase{"EmptyListing",
                     Data::kExample,
                     {"GROUPS AB"},
                     {{"YESTERDAY_AVATAR_FILE", "bulletin_empty.avt"}}}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

struct DispatchRow {
  const char* key;
  const char* file;
  // Ends with a space, so that the file name can be appended as it is to form the console and log
  // line.
  const char* creating;
};

// The dispatch order: the Last-run reports come as ASCII, ANSI, Avatar.
const DispatchRow kDispatchOrder[] = {
    {"TOTAL_ANSI_FILE", "T.ANS", "Creating Total Ansi Report "},
    {"TOTAL_AVATAR_FILE", "T.AVT", "Creating Total Avatar Report "},
    {"TOTAL_ASCII_FILE", "T.ASC", "Creating Total ASCII Report "},
    {"TODAY_ANSI_FILE", "D.ANS", "Creating Daily Ansi Report "},
    {"TODAY_AVATAR_FILE", "D.AVT", "Creating Daily Avatar Report "},
    {"TODAY_ASCII_FILE", "D.ASC", "Creating Daily ASCII Report "},
    {"MONTHLY_ANSI_FILE", "M.ANS", "Creating Monthly Ansi Report "},
    {"MONTHLY_AVATAR_FILE", "M.AVT", "Creating Monthly Avatar Report "},
    {"MONTHLY_ASCII_FILE", "M.ASC", "Creating Monthly ASCII Report "},
    {"WEEKLY_ANSI_FILE", "W.ANS", "Creating Weekly Ansi Report "},
    {"WEEKLY_AVATAR_FILE", "W.AVT", "Creating Weekly Avatar Report "},
    {"WEEKLY_ASCII_FILE", "W.ASC", "Creating Weekly ASCII Report "},
    {"YESTERDAY_ANSI_FILE", "Y.ANS", "Creating Yesterday's Daily Ansi Report "},
    {"YESTERDAY_AVATAR_FILE", "Y.AVT",
     "Creating Yesterday's Daily Avatar Report "},
    {"YESTERDAY_ASCII_FILE", "Y.ASC",
     "Creating Yesterday's Daily ASCII Report "},
    {"YEARLY_ANSI_FILE", "YR.ANS", "Creating Yearly Ansi Report "},
    {"YEARLY_AVATAR_FILE", "YR.AVT", "Creating Yearly Avatar Report "},
    {"YEARLY_ASCII_FILE", "YR.ASC", "Creating Yearly ASCII Report "},
    {"LAST_RUN_ASCII_FILE", "L.ASC", "Creating Last Run ASCII Report "},
    {"LAST_RUN_ANSI_FILE", "L.ANS", "Creating Last Run Ansi Report "},
    {"LAST_RUN_AVATAR_FILE", "L.AVT", "Creating Last Run Avatar Report "},
};

// Lends the folder and the helpers to tests that take no parameter; GetParam must not be called in
// them.
class BulletinRunTest : public BulletinTest {};

TEST_F(BulletinRunTest, AllTwentyOneReportsInDispatchOrder) {
  WriteDatabase(ExampleAreas());
  // The keys stand in the configuration in reverse order: the order of the
  // reports is the program's own.
  std::vector<std::string> config = {"GROUPS AB"};
  for (auto row = std::rbegin(kDispatchOrder); row != std::rend(kDispatchOrder);
       ++row) {
    config.push_back(std::string(row->key) + " " + row->file);
  }
  WriteConfig(config);
  const RunResult run = Run();
  ASSERT_EQ(run.status, 0) << run.out << run.err;

  std::string console;
  std::string log;
  for (const DispatchRow& row : kDispatchOrder) {
    // One table row yields both expected lines: the console's starts with a square and ends in LF,
    // the log's starts with the date and time and ends in CR LF.
    console += std::string("\u25A0 ") + row.creating + row.file + "\n";
    log += std::string("15-Dec-92 15:07  ") + row.creating + row.file + "\r\n";
    EXPECT_TRUE(dir_.Exists(row.file)) << row.file;
  }
  const std::string loaded = "\u25A0 Reading Record: 2 of 2\n";
  // The example data has two areas, so this line ends the reading of the database. The text after
  // it is compared whole, and a line too many, missing or out of order fails the test.
  const std::size_t start = run.out.find(loaded);
  ASSERT_NE(start, std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(start + loaded.size()),
            console + "\u25A0 TORVTWU 1.10.\u03931 done.\n\n");
  const std::string log_text = dir_.Read("torv.log");
  EXPECT_NE(
      log_text.find(log + "15-Dec-92 15:07  TORVTWU 1.10.\3421 Down.\r\n"),
      std::string::npos)
      << Visible(log_text);
}

TEST_F(BulletinRunTest, UncreatableFileStopsTheRun) {
  WriteDatabase(ExampleAreas());
  // The bad path belongs to the second report in dispatch order, so one report comes before the
  // failure and one would come after it.
  WriteConfig({"GROUPS AB", "TOTAL_ASCII_FILE TOTAL.ASC",
               "TODAY_ASCII_FILE NOWHERE\\TODAY.ASC",
               "MONTHLY_ASCII_FILE MONTH.ASC"});
  const RunResult run = Run();
  // The folder is missing: path not found.
  EXPECT_EQ(run.status, 3);
  const std::string end =
      "\u25A0 Creating Total ASCII Report TOTAL.ASC\n"
      "\u25A0 Creating Daily ASCII Report NOWHERE\\TODAY.ASC\n"
      "\u25A0 Error Writing NOWHERE\\TODAY.ASC\n"
      "\u25A0 TORV Down.\n";
  // Without this check a shorter output would make the subtraction below wrap around, and substr
  // would throw instead of reporting a failure.
  ASSERT_GE(run.out.size(), end.size());
  EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end) << run.out;
  // The report finished before the error stays on the disk, and the Monthly one is never begun.
  EXPECT_TRUE(dir_.Exists("TOTAL.ASC"));
  EXPECT_FALSE(dir_.Exists("MONTH.ASC"));
  const std::string log = dir_.Read("torv.log");
  // The log closes with the program's own name and version, where the console says only "TORV
  // Down."
  EXPECT_NE(log.find("15-Dec-92 15:07  Error Writing NOWHERE\\TODAY.ASC\r\n"
                     "15-Dec-92 15:07  TORVTWU 1.10.\3421 Down.\r\n"),
            std::string::npos)
      << Visible(log);
}

}  // namespace
}  // namespace torv::testing
