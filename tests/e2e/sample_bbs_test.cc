// The sample BBS run by the real torvtext with its configuration file as a
// DOS editor writes it (CR LF), as a Linux editor writes it (LF) and with
// CR alone: every key takes effect alike, so the bulletins, the dormant
// list and the log are the same bytes. The sample's history gives the
// trends bulletins and a dormant list of the areas gone quiet, the new
// area in its grace.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/e2e/run_binary.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// The text with every CR LF line end replaced.
std::string WithLineEnds(const std::string& text, const std::string& end) {
  std::string converted;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      converted += end;
      ++i;
    } else {
      converted += text[i];
    }
  }
  return converted;
}

// Every file the run wrote below the folder, by name.
std::map<std::string, std::string> Written(const TempDir& dir,
                                           const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry :
       std::filesystem::directory_iterator(dir.File(folder))) {
    const std::string name = entry.path().filename().string();
    files[name] = dir.Read(folder + "/" + name);
  }
  return files;
}

TEST(SampleBbsTest, ConfigurationLineEndsMakeNoDifference) {
  const std::string config = ReadBinaryFile(SAMPLE_CONFIG);
  ASSERT_NE(config.find("\r\n"), std::string::npos);
  std::map<std::string, std::string> first_bulletins;
  std::string first_log;
  for (const char* end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(end[0] == '\r' && end[1] == '\n' ? "CR LF"
                 : end[0] == '\n'                 ? "LF"
                                                  : "CR");
    TempDir dir;
    dir.Write("torv.cfg", WithLineEnds(config, end));
    dir.MakeDir("logs");
    dir.MakeDir("bulletin");
    RunResult made = RunBinary(SAMPLE_GENERATOR_BINARY, {"."}, dir.path());
    ASSERT_EQ(made.status, 0) << made.err;
    RunResult run =
        RunBinary(TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, dir.path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    const std::map<std::string, std::string> bulletins =
        Written(dir, "bulletin");
    EXPECT_EQ(bulletins.size(), 23u);
    EXPECT_NE(bulletins.at("TRENDS.ASC").find("Rising Echoes"),
              std::string::npos);
    EXPECT_EQ(dir.Read("DORMANT.TXT"), "BBS.ADS\r\nPASCAL\r\nOS2.PROG\r\n");
    const std::string log = dir.Read("logs/TORV.LOG");
    if (first_bulletins.empty()) {
      first_bulletins = bulletins;
      first_log = log;
      continue;
    }
    EXPECT_EQ(bulletins, first_bulletins);
    EXPECT_EQ(log, first_log);
  }
}

}  // namespace
}  // namespace torv::testing
