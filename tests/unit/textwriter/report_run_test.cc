// Writing a bulletin whole: the line that announces it, its file put in
// place only when complete, and the stop when it cannot be written.
#include "textwriter/report_run.h"

#include <gtest/gtest.h>

#include <optional>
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

// A run of the Total ANSI and UTF-8 bulletins with the Daily ASCII
// bulletin written between them, each named with `names` (the ANSI
// bulletin's, the ASCII one's); none named: the UTF-8 bulletin alone.
void RunUtf8Bulletin(ReportHarness& h, const char* ansi = nullptr,
                     const char* ascii = nullptr) {
  h.SelectAllGroups();
  h.AddArea("FIDO.SYSOP", 'A', 1, 0, kPeriodTotal, 1234, 5);
  h.AddArea("LOCAL.CHAT", 'B', 2, 0, kPeriodTotal, 7, 0);
  if (ansi != nullptr) {
    h.SetFileName(kPeriodTotal, kFlavourAnsi, ansi);
    h.SetFileName(kPeriodDaily, kFlavourAscii, ascii);
  }
  h.config.report_files.Set({&KindWithKey("_UTF8_FILE"), kPeriodTotal},
                            "TOTAL.UTF");
  const Statistics stats = h.Stats();
  ReportRun run(h.config, h.group_names, kReportTitle, h.clock, h.report_files);
  run.Start(stats);
  run.Write(h.platform, h.stop);
}

// The first operation of the kind on a file whose name ends so; 0: none.
int FirstOn(const ReportHarness& h, FsOp op, std::string_view end) {
  for (int n = 1; n <= h.report_files.Count(op); ++n) {
    if (h.report_files.FileOf(op, n).ends_with(end)) {
      return n;
    }
  }
  return 0;
}

// The UTF-8 bulletin is written from the ANSI bulletin's bytes as they are
// written, its file created beside the ANSI one. Where that file cannot be
// created or written, or another report has its name, it is made in its
// turn instead. Either way the run announces the same and writes the
// bulletin made alone, and leaves no scratch file.
TEST(ReportRunTest, Utf8BulletinWrittenWithTheAnsiOneOrMadeInItsTurn) {
  ReportHarness alone;
  RunUtf8Bulletin(alone);
  const std::string expected = alone.dir.Read("TOTAL.UTF");
  ASSERT_NE(expected.find("\xE2\x95\x90"), std::string::npos);  // box drawing

  ReportHarness converted;
  RunUtf8Bulletin(converted, "TOTAL.ANS", "TODAY.ASC");
  EXPECT_EQ(converted.dir.Read("TOTAL.UTF"), expected);
  // Created before the ASCII bulletin, written before its own turn.
  const int created = FirstOn(converted, FsOp::kOpen, "TOTAL.UTF.###");
  ASSERT_GT(created, 0);
  EXPECT_LT(created, FirstOn(converted, FsOp::kOpen, "TODAY.ASC.###"));
  EXPECT_LT(FirstOn(converted, FsOp::kWrite, "TOTAL.UTF.###"),
            FirstOn(converted, FsOp::kWrite, "TODAY.ASC.###"));
  const std::vector<std::string> announced = {
      "\xFE Creating Total Ansi Report TOTAL.ANS",
      "\xFE Creating Daily ASCII Report TODAY.ASC",
      "\xFE Creating Total UTF-8 Ansi Report TOTAL.UTF"};
  EXPECT_EQ(converted.console.Lines(), announced);

  struct Fault {
    const char* what;
    std::optional<FsOp> failing;  // on the UTF-8 bulletin's scratch file
    const char* ascii;            // the ASCII bulletin's name
    const char* file;             // where the UTF-8 bulletin ends up
  };
  for (const Fault& fault :
       {Fault{"not created", FsOp::kOpen, "TODAY.ASC", "TOTAL.UTF"},
        Fault{"not written", FsOp::kWrite, "TODAY.ASC", "TOTAL.UTF"},
        // The name of the file replaced is kept.
        Fault{"its name shared", std::nullopt, "total.utf", "total.utf"}}) {
    SCOPED_TRACE(fault.what);
    ReportHarness h;
    if (fault.failing) {
      h.report_files.FailOn(*fault.failing,
                            FirstOn(converted, *fault.failing, "TOTAL.UTF.###"),
                            kDosAccessDenied);
    }
    RunUtf8Bulletin(h, "TOTAL.ANS", fault.ascii);
    EXPECT_EQ(h.dir.Read(fault.file), expected);
    EXPECT_EQ(h.console.Lines().back(), announced[2]);
    EXPECT_FALSE(h.dir.Exists("TOTAL.UTF.###"));
  }
}

}  // namespace
}  // namespace torv::testing
