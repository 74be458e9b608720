// Writing a bulletin whole: the line that announces it, its file put in
// place only when complete, and the stop when it cannot be written.
#include "textwriter/report_run.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "common/host/status.h"
#include "tests/unit/textwriter/report_harness.h"

namespace torv::testing {
namespace {

struct CreatingCase {
  ReportPeriod period;
  OutputFlavour flavour;
  const char* text;
};

// Names the case in test names and messages (not its bytes).
void PrintTo(const CreatingCase& c, std::ostream* os) {
  *os << c.text << "(flavour " << c.flavour << ")";
}

class CreatingLineTest : public ::testing::TestWithParam<CreatingCase> {};

TEST_P(CreatingLineTest, ConsoleAndLogAnnounceTheFile) {
  const CreatingCase& c = GetParam();
  ReportHarness h;
  h.SetFileName(c.period, c.flavour, "BULL\\OUT.TXT");
  h.dir.MakeDir("BULL");
  h.Report(c.period, c.flavour);
  EXPECT_EQ(h.console.coloured(),
            std::string("{7}\xFE ") + c.text + "BULL\\OUT.TXT\n");
  EXPECT_EQ(h.dir.Read("torv.log"),
            std::string("15-Dec-92 15:07  ") + c.text + "BULL\\OUT.TXT\r\n");
  EXPECT_TRUE(h.dir.Exists("BULL/OUT.TXT"));
}

INSTANTIATE_TEST_SUITE_P(
    AllReports, CreatingLineTest,
    ::testing::Values(
        CreatingCase{kPeriodTotal, kFlavourAnsi, "Creating Total Ansi Report "},
        CreatingCase{kPeriodTotal, kFlavourAvatar,
                     "Creating Total Avatar Report "},
        CreatingCase{kPeriodTotal, kFlavourAscii,
                     "Creating Total ASCII Report "},
        CreatingCase{kPeriodDaily, kFlavourAnsi, "Creating Daily Ansi Report "},
        CreatingCase{kPeriodDaily, kFlavourAvatar,
                     "Creating Daily Avatar Report "},
        CreatingCase{kPeriodDaily, kFlavourAscii,
                     "Creating Daily ASCII Report "},
        CreatingCase{kPeriodMonthly, kFlavourAnsi,
                     "Creating Monthly Ansi Report "},
        CreatingCase{kPeriodMonthly, kFlavourAvatar,
                     "Creating Monthly Avatar Report "},
        CreatingCase{kPeriodMonthly, kFlavourAscii,
                     "Creating Monthly ASCII Report "},
        CreatingCase{kPeriodWeekly, kFlavourAnsi,
                     "Creating Weekly Ansi Report "},
        CreatingCase{kPeriodWeekly, kFlavourAvatar,
                     "Creating Weekly Avatar Report "},
        CreatingCase{kPeriodWeekly, kFlavourAscii,
                     "Creating Weekly ASCII Report "},
        CreatingCase{kPeriodYesterday, kFlavourAnsi,
                     "Creating Yesterday's Daily Ansi Report "},
        CreatingCase{kPeriodYesterday, kFlavourAvatar,
                     "Creating Yesterday's Daily Avatar Report "},
        CreatingCase{kPeriodYesterday, kFlavourAscii,
                     "Creating Yesterday's Daily ASCII Report "},
        CreatingCase{kPeriodYearly, kFlavourAnsi,
                     "Creating Yearly Ansi Report "},
        CreatingCase{kPeriodYearly, kFlavourAvatar,
                     "Creating Yearly Avatar Report "},
        CreatingCase{kPeriodYearly, kFlavourAscii,
                     "Creating Yearly ASCII Report "},
        CreatingCase{kPeriodLastRun, kFlavourAnsi,
                     "Creating Last Run Ansi Report "},
        CreatingCase{kPeriodLastRun, kFlavourAvatar,
                     "Creating Last Run Avatar Report "},
        CreatingCase{kPeriodLastRun, kFlavourAscii,
                     "Creating Last Run ASCII Report "}));

TEST(ReportRunTest, UncreatableFileStopsAfterTheCreatingLine) {
  ReportHarness h;
  h.SetFileName(kPeriodLastRun, kFlavourAscii, "missing/LAST.TXT");
  EXPECT_EQ(ExitStatusOf([&] { h.Report(kPeriodLastRun, kFlavourAscii); }),
            kDosPathNotFound);
  EXPECT_EQ(h.console.Lines(),
            (std::vector<std::string>{
                "\xFE Creating Last Run ASCII Report missing/LAST.TXT",
                "\xFE Error Writing missing/LAST.TXT", "\xFE TORV Down."}));
}

}  // namespace
}  // namespace torv::testing
