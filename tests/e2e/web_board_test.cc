// The web flavours of a big board as the real torvtext binary writes them:
// 40,000 listed areas, more than a 16-bit count holds, spread over the
// continuation pages of HTML_ROWS, the index named by an absolute name and
// the pages by relative ones, gzip copies beside them; then a second run
// with fewer pages. Also the pages on a phone's screen in headless
// Chromium, and a damaged start date in the JSON document.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/database/calendar.h"
#include "tests/e2e/run_binary.h"
#include "tests/e2e/web_tools.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

constexpr int kAreas = 40000;
// Every tenth area is a passthru area.
constexpr int kPassthruAreas = kAreas / 10;
constexpr std::size_t kRows = 1000;

std::string BoardBytes(int areas) {
  std::vector<AreaRecord> records;
  records.reserve(static_cast<std::size_t>(areas));
  for (int i = 0; i < areas; ++i) {
    AreaSpec spec;
    spec.echotag = "AREA." + std::to_string(i);
    spec.group = static_cast<char>('A' + i % 3);
    spec.passthru = i % 10 == 9 ? 1 : 0;
    spec.area_number =
        static_cast<std::uint16_t>(spec.passthru != 0 ? 0 : i % 65535 + 1);
    for (int p = 1; p <= kPeriodCount; ++p) {
      spec.periods[p].messages = 1 + (i * 7 + p) % 500;
      spec.periods[p].dupes = i % 4;
    }
    records.push_back(MakeArea(DatedForTheExampleMoment(spec)));
  }
  AreaSpec header;
  return TorvDatBytes(MakeArea(DatedForTheExampleMoment(header)), records);
}

// The links of a page's markup, the page's icon (a data: URL) left out.
std::vector<std::string> Links(const std::string& page) {
  constexpr std::string_view kHref = "href=\"";
  std::vector<std::string> links;
  for (std::size_t at = page.find(kHref); at != std::string::npos;
       at = page.find(kHref, at + 1)) {
    const std::size_t text = at + kHref.size();
    const std::string link =
        DecodeEntities(page.substr(text, page.find('"', text) - text));
    if (!link.starts_with("data:")) {
      links.push_back(link);
    }
  }
  return links;
}

// The echotags of the page's area tables, in order (the row headings),
// found without a regular expression: the pages are large.
std::vector<std::string> AreaEchotags(const std::string& page) {
  constexpr std::string_view kTable = "<table class=\"areas\">";
  constexpr std::string_view kHeading = "<th scope=\"row\">";
  std::vector<std::string> echotags;
  for (std::size_t table = page.find(kTable); table != std::string::npos;
       table = page.find(kTable, table + 1)) {
    const std::size_t end = page.find("</tbody>", table);
    for (std::size_t th = page.find(kHeading, table); th < end;
         th = page.find(kHeading, th + 1)) {
      const std::size_t text = th + kHeading.size();
      echotags.push_back(
          DecodeEntities(page.substr(text, page.find("</th>", text) - text)));
    }
  }
  return echotags;
}

std::size_t BodyRowCount(const std::string& page) {
  std::size_t rows = 0;
  for (std::size_t body = page.find("<tbody>"); body != std::string::npos;
       body = page.find("<tbody>", body + 1)) {
    const std::size_t end = page.find("</tbody>", body);
    for (std::size_t tr = page.find("<tr", body); tr < end;
         tr = page.find("<tr", tr + 1)) {
      ++rows;
    }
  }
  return rows;
}

// The document follows the schema (formats checked), when Python's
// jsonschema is there.
void ExpectValidDocument(const std::string& file) {
  if (!MissingTools({}, true).empty()) {
    return;
  }
  const Output valid = Capture(
      PythonWithJsonSchema() +
      " -c 'import json,sys; from jsonschema import Draft202012Validator,"
      " FormatChecker; Draft202012Validator(json.load(open(sys.argv[1])),"
      " format_checker=FormatChecker()).validate(json.load(open(sys.argv[2]"
      ")))' " +
      Quote(TORV_REPORT_SCHEMA) + " " + Quote(file) + " 2>&1");
  EXPECT_EQ(valid.status, 0) << file << ": " << valid.text;
}

class BigBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupGeSpec setup;
    setup.group_names[0] = "Alpha";
    setup.group_names[1] = "Beta";
    setup.group_names[2] = "Gamma";
    dir_.Write("SETUP.GE", SetupGeBytes(setup));
    dir_.Write("TORV.DAT", BoardBytes(kAreas));
    for (const char* folder : {"bulletin", "web", "web/pages", "data"}) {
      dir_.MakeDir(folder);
    }
  }

  // Runs torvtext /WRITEAREA with the Total and Daily pages in web/pages,
  // the Total document in data/ and the index in web/, named absolutely.
  void Run(std::size_t html_rows) {
    const std::string config =
        "LOG_FILE torv.log\r\nBBSNAME Big\r\nGROUPS ABC\r\n"
        "TOTAL_ASCII_FILE bulletin\\total.asc\r\n"
        "TOTAL_HTML_FILE web\\pages\\total.html\r\n"
        "TOTAL_JSON_FILE data/total.json\r\n"
        "TODAY_HTML_FILE web/pages/today.html\r\n"
        "HTML_INDEX_FILE " +
        dir_.File("web/index.html") + "\r\nHTML_ROWS " +
        std::to_string(html_rows) + "\r\nWEB_GZIP YES\r\n";
    dir_.Write("torv.cfg", config);
    const RunResult run =
        RunBinary(TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, dir_.path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
  }

  std::string TotalPage(int part) const {
    return part == 1 ? "web/pages/total.html"
                     : "web/pages/total-" + std::to_string(part) + ".html";
  }

  // The Total pages that lie in web/pages, in order.
  std::vector<std::string> TotalPages() const {
    std::vector<std::string> pages;
    for (int part = 1; dir_.Exists(TotalPage(part)); ++part) {
      pages.push_back(TotalPage(part));
    }
    return pages;
  }

  TempDir dir_;
};

// The pages hold every listed area once, in the bulletin's order, no page
// more than HTML_ROWS rows; the counts past 16 bits are true in the pages
// and the document, wrapped in the bulletin; every link leads to a file
// beside the pages, relative to its page; each copy unzips to its file; a
// run of fewer pages leaves none of the earlier run's further pages.
TEST_F(BigBoardTest, ContinuationPagesHoldTheWholeListingWithTrueCounts) {
  ASSERT_NO_FATAL_FAILURE(Run(kRows));

  // Areas of the first page and each further page, and the listing they
  // make together.
  const std::vector<std::string> pages = TotalPages();
  const std::size_t listed = kAreas;
  ASSERT_EQ(pages.size(), listed / kRows + 1);
  std::vector<std::string> echotags;
  for (const std::string& page : pages) {
    SCOPED_TRACE(page);
    const std::string html = dir_.Read(page);
    EXPECT_LE(BodyRowCount(html), kRows);
    // Each landmark has a label of its own.
    std::vector<std::string> labels;
    constexpr std::string_view kLabel = "aria-label=\"";
    for (std::size_t at = html.find(kLabel); at != std::string::npos;
         at = html.find(kLabel, at + 1)) {
      const std::size_t text = at + kLabel.size();
      labels.push_back(html.substr(text, html.find('"', text) - text));
    }
    EXPECT_EQ(labels.size(), 3u);
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(std::adjacent_find(labels.begin(), labels.end()), labels.end());
    for (std::string& echotag : AreaEchotags(html)) {
      echotags.push_back(std::move(echotag));
    }
  }
  ASSERT_EQ(echotags.size(), listed);
  // The first section's areas, then the passthru section's.
  std::vector<std::string> expected;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kAreas; ++i) {
      if ((i % 10 == 9) == (pass == 1)) {
        expected.push_back("AREA." + std::to_string(i));
      }
    }
  }
  EXPECT_EQ(echotags, expected);

  // 40,000 areas wrap to -25536 in the bulletin's 16 bits.
  const std::string bulletin = dir_.Read("bulletin/total.asc");
  EXPECT_NE(bulletin.find("-25536 total areas with mail."), std::string::npos);
  const Rows totals = TableRows(dir_.Read(pages[0]), "totals");
  ASSERT_GE(totals.size(), 3u);
  EXPECT_EQ(totals[0],
            (std::vector<std::string>{"40,000", "total areas with mail."}));
  EXPECT_EQ(totals[1],
            (std::vector<std::string>{"4,000", "passthru areas with mail."}));
  EXPECT_EQ(totals[2], (std::vector<std::string>{
                           "36,000", "non-passthru areas with mail."}));
  const std::string json = dir_.Read("data/total.json");
  EXPECT_NE(json.find("\"areas_with_mail\":40000,"), std::string::npos);
  EXPECT_NE(json.find("\"passthru_areas_with_mail\":" +
                      std::to_string(kPassthruAreas) + ","),
            std::string::npos);
  ExpectValidDocument(dir_.File("data/total.json"));

  // Links: relative, and to a file that is there.
  std::vector<std::string> web_files = pages;
  web_files.push_back("web/pages/today.html");
  web_files.push_back("web/index.html");
  for (const std::string& page : web_files) {
    SCOPED_TRACE(page);
    const std::vector<std::string> links = Links(dir_.Read(page));
    EXPECT_FALSE(links.empty());
    for (const std::string& link : links) {
      EXPECT_FALSE(link.starts_with("/")) << link;
      const std::filesystem::path target =
          (std::filesystem::path(page).parent_path() / link).lexically_normal();
      EXPECT_TRUE(dir_.Exists(target.string())) << link;
    }
  }
  // tidy has nothing to say of a first page, a continuation page and the
  // index.
  if (MissingTools({kTidy}).empty()) {
    for (const std::string& page :
         {pages[0], pages[1], std::string("web/index.html")}) {
      const Output tidy =
          Capture("tidy -q -e " + Quote(dir_.File(page)) + " 2>&1");
      EXPECT_EQ(tidy.status, 0) << page << ":\n" << tidy.text;
      EXPECT_EQ(tidy.text, "") << page;
    }
  }

  // A continuation page links the first page and its neighbours.
  const std::vector<std::string> second = Links(dir_.Read(pages[1]));
  for (const char* link : {"total.html", "total-3.html"}) {
    EXPECT_NE(std::find(second.begin(), second.end(), link), second.end())
        << link;
  }

  // The gzip copies.
  web_files.push_back("data/total.json");
  for (const std::string& file : web_files) {
    const Output unzipped =
        Capture("gzip -dc " + Quote(dir_.File(file + ".gz")));
    EXPECT_EQ(unzipped.status, 0) << file;
    EXPECT_TRUE(unzipped.text == dir_.Read(file)) << file;
  }

  // Four times the rows: a quarter of the pages, and no page or copy of
  // the earlier run beyond them.
  ASSERT_NO_FATAL_FAILURE(Run(4 * kRows));
  const std::vector<std::string> fewer = TotalPages();
  EXPECT_EQ(fewer.size(), listed / (4 * kRows) + 1);
  for (std::size_t part = fewer.size() + 1; part <= pages.size(); ++part) {
    EXPECT_FALSE(dir_.Exists(TotalPage(static_cast<int>(part)) + ".gz"));
  }
  EXPECT_FALSE(dir_.Exists(TotalPage(static_cast<int>(pages.size()))));
}

// On a phone's screen every number of every table shows without a
// sideways scroll, and the chart's text stays readable.
TEST_F(BigBoardTest, PhoneShowsEveryNumber) {
  if (const std::string missing = MissingTools({kChromium}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  ASSERT_NO_FATAL_FAILURE(Run(kRows));
  const std::vector<std::string> pages = {
      "web/pages/total.html", "web/pages/total-2.html", TotalPages().back(),
      "web/pages/today.html", "web/index.html"};
  const std::vector<std::string> seen =
      LoadInChromium(dir_, pages, kPhoneProbe);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(pages[i]);
    ASSERT_TRUE(seen[i].starts_with("cells ")) << "not loaded: " << seen[i];
    const std::size_t end = seen[i].find('\n');
    EXPECT_GT(std::stoul(seen[i].substr(6, end - 6)), 0u);
    EXPECT_EQ(seen[i].substr(end + 1), "");
  }
}

// A damaged TORV.DAT whose Total block starts on no calendar day: the
// document says null, and the schema takes it.
TEST(WebDateTest, DateThatIsNoneIsNull) {
  TempDir dir;
  SetupGeSpec setup;
  dir.Write("SETUP.GE", SetupGeBytes(setup));
  AreaSpec header;
  header = DatedForTheExampleMoment(header);
  header.periods[kPeriodTotal].start_date = -1;
  AreaSpec area;
  area.echotag = "SOME.AREA";
  area.area_number = 1;
  area.periods[kPeriodTotal].messages = 5;
  dir.Write("TORV.DAT",
            TorvDatBytes(MakeArea(header),
                         {MakeArea(DatedForTheExampleMoment(area))}));
  dir.Write("torv.cfg", "LOG_FILE torv.log\r\nTOTAL_JSON_FILE total.json\r\n");
  const RunResult run =
      RunBinary(TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, dir.path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  const std::string json = dir.Read("total.json");
  EXPECT_NE(json.find("\"first_date\":null,\"last_date\":\"1992-12-15\""),
            std::string::npos)
      << json.substr(0, 300);
  ExpectValidDocument(dir.File("total.json"));
}

}  // namespace
}  // namespace torv::testing
