// The web flavours as the real torvtext binary writes them, held to the
// ASCII bulletins of the same run: the pages and the index as headless
// Chromium loads them and as tidy reads them, the JSON documents against
// docs/torv-report.schema.json, and the UTF-8 bulletins turned back into
// code page 437 by iconv. The fixture names an area after a script
// element, another with "&" and quotes, and a group with code page 437
// letters, and configures every period in every flavour. Also: the schema
// refuses what the writer never writes, and torv-json(5) shows it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "common/database/calendar.h"
#include "tests/e2e/run_binary.h"
#include "tests/e2e/web_tools.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// ---- The fixture ----------------------------------------------------------

// A period: its word in the keys, and the stem of its files, which is
// also its name in the JSON document.
struct Period {
  const char* key;
  const char* stem;
};

const Period kPeriods[] = {
    {"TOTAL", "total"},         {"TODAY", "daily"},
    {"MONTHLY", "monthly"},     {"WEEKLY", "weekly"},
    {"YESTERDAY", "yesterday"}, {"YEARLY", "yearly"},
    {"LAST_RUN", "last_run"},
};

// The files of a period, as the configuration names them ("\" for "/")
// and where they land.
std::string AsciiFile(const Period& p) {
  return "bulletin/" + std::string(p.stem) + ".asc";
}
std::string AnsiFile(const Period& p) {
  return "bulletin/" + std::string(p.stem) + ".ans";
}
std::string Utf8File(const Period& p) {
  return "bulletin/" + std::string(p.stem) + ".utf8";
}
std::string HtmlFile(const Period& p) {
  return "web/pages/" + std::string(p.stem) + ".html";
}
std::string JsonFile(const Period& p) {
  return "data/" + std::string(p.stem) + ".json";
}
constexpr char kIndexFile[] = "web/index.html";

std::string DosName(std::string name) {
  for (char& c : name) {
    c = c == '/' ? '\\' : c;
  }
  return name;
}

// An area with {messages, dupes} for the periods 1 to 7.
AreaRecord Area(const std::string& tag, char group, std::uint16_t number,
                std::uint8_t passthru,
                const std::array<std::pair<std::int32_t, std::int32_t>,
                                 kPeriodCount>& counts) {
  AreaSpec spec;
  spec.echotag = tag;
  spec.group = group;
  spec.area_number = number;
  spec.passthru = passthru;
  for (int p = 1; p <= kPeriodCount; ++p) {
    spec.periods[p].messages = counts[static_cast<std::size_t>(p - 1)].first;
    spec.periods[p].dupes = counts[static_cast<std::size_t>(p - 1)].second;
  }
  return MakeArea(DatedForTheExampleMoment(spec));
}

constexpr char kScriptTag[] = "<script>alert(1)</script>";
constexpr char kQuotesTag[] = "Q&A.\"IT'S\"";
// The name of group B: code page 437 letters (Ä Ö é) and markup; and the
// same in UTF-8.
constexpr char kGroupName[] = "\x8E\x99 Caf\x82 & <Net>";
constexpr char kGroupNameUtf8[] = "\u00C4\u00D6 Caf\u00E9 & <Net>";
constexpr char kBbsName[] = "<i>Example</i> & \"Co\" \x8E\x99";
constexpr char kBbsNameUtf8[] = "<i>Example</i> & \"Co\" \u00C4\u00D6";

// Counts in the order Total, Daily, Monthly, Weekly, Yesterday, Yearly,
// Last run. BIG.AREA's Total brings the sums past 2^31, and its negative
// counters stand for wrapped ones; the longest echotag has the widest
// numbers.
std::vector<AreaRecord> FixtureAreas() {
  return {
      Area(kScriptTag, 'A', 1, 0,
           {{{843, 12},
             {27, 0},
             {310, 9},
             {45, 2},
             {14, 1},
             {700, 11},
             {6, 0}}}),
      Area(kQuotesTag, 'B', 12, 0,
           {{{95, 3}, {5, 2}, {40, 1}, {0, 0}, {9, 0}, {90, 3}, {5, 2}}}),
      Area("PASS.THRU", 'A', 0, 1,
           {{{400, 40}, {3, 1}, {45, 2}, {20, 0}, {0, 0}, {380, 39}, {3, 1}}}),
      Area("BIG.AREA", 'C', 300, 0,
           {{{2147483000, -7},
             {1, 0},
             {1000000, 5},
             {0, 0},
             {0, 3},
             {-20, -1},
             {0, 4}}}),
      Area("HIDDEN.AREA", 'A', 2, 0,
           {{{50, 5}, {2, 0}, {20, 1}, {4, 0}, {1, 0}, {50, 5}, {2, 0}}}),
      Area("THE.LONGEST.ECHOTAG.TORV.DAT.HOLDS!", 'A', 65535, 0,
           {{{1999999999, -2147483647},
             {1000000000, -1000000000},
             {1999999999, -2147483647},
             {1, 1},
             {1000000000, -1000000000},
             {1999999999, -2147483647},
             {1000000000, -1000000000}}}),
      Area("OTHER.GROUP", 'D', 3, 0,
           {{{70, 0}, {4, 0}, {30, 0}, {7, 0}, {2, 0}, {70, 0}, {4, 0}}}),
      Area("NO.GROUP", '?', 7, 0,
           {{{33, 1}, {0, 0}, {8, 0}, {1, 1}, {2, 0}, {33, 1}, {0, 0}}}),
      Area("QUIET.PASS", 'B', 0, 1,
           {{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}),
  };
}

// ---- The ASCII bulletin ---------------------------------------------------

// What a bulletin shows, read from its text in UTF-8: the area rows
// {area, group, echotag, messages, dupes[, per day, per day]}, the group
// rows {letter, name, messages, dupes[, ...]}, the totals lines {number,
// label}, and the dates of its period.
struct Bulletin {
  Rows areas;
  Rows groups;
  Rows totals;
  std::string first_date;  // YYYY-MM-DD
  std::string last_date;
  std::string days;
};

// "Dec 15, 1992" as "1992-12-15".
std::string IsoDate(const std::string& month, const std::string& day,
                    const std::string& year) {
  static const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const std::size_t m = kMonths.find(month) / 3 + 1;
  return year + "-" + (m < 10 ? "0" : "") + std::to_string(m) + "-" + day;
}

Bulletin ReadBulletin(const std::string& utf8) {
  static const std::regex kAreaRow(
      R"(^ *\[ *([0-9]+|N/A)\] +(\S) +(\S+) +(-?[0-9]+) +(-?[0-9]+))"
      R"((?: +(-?[0-9]+\.[0-9][0-9]) +(-?[0-9]+\.[0-9][0-9]))?$)");
  static const std::regex kGroupRow(
      R"(^ +([A-Z?])   (.+?) +(-?[0-9]+) +(-?[0-9]+))"
      R"((?: +(-?[0-9]+\.[0-9][0-9]) +(-?[0-9]+\.[0-9][0-9]))?$)");
  static const std::regex kTotalsLine(
      R"(^ *(-?[0-9]+(?:\.[0-9][0-9])?) +(\S.*)$)");
  static const std::regex kRange(
      R"(from ([A-Z][a-z][a-z]) ([0-9][0-9]), ([0-9]{4}) to ([A-Z][a-z][a-z]) ([0-9][0-9]), ([0-9]{4}) - ([0-9]+) days total)");
  static const std::regex kTotalsHeading(
      R"(^   Totals (for|since) [A-Z][a-z][a-z] ([A-Z][a-z][a-z]) ([0-9][0-9]), ([0-9]{4})$)");
  Bulletin bulletin;
  enum { kAreas, kGroups, kTotals } part = kAreas;
  for (const std::string& raw : Split(utf8, '\n')) {
    const std::string line = !raw.empty() && raw.back() == '\r'
                                 ? raw.substr(0, raw.size() - 1)
                                 : raw;
    std::smatch m;
    const auto captured = [&m](std::size_t from) {
      std::vector<std::string> row;
      for (std::size_t i = from; i < m.size(); ++i) {
        if (m[i].matched) {
          row.push_back(Trim(m[i].str()));
        }
      }
      return row;
    };
    if (line.find("Group Statistics for: ") != std::string::npos) {
      part = kGroups;
    } else if (std::regex_match(line, m, kTotalsHeading)) {
      part = kTotals;
      if (bulletin.first_date.empty()) {
        bulletin.first_date = bulletin.last_date = IsoDate(m[2], m[3], m[4]);
        bulletin.days = "1";
      }
    } else if (part == kAreas && std::regex_search(line, m, kRange)) {
      bulletin.first_date = IsoDate(m[1], m[2], m[3]);
      bulletin.last_date = IsoDate(m[4], m[5], m[6]);
      bulletin.days = m[7];
    } else if (part == kAreas && std::regex_match(line, m, kAreaRow)) {
      bulletin.areas.push_back(captured(1));
    } else if (part == kGroups && std::regex_match(line, m, kGroupRow)) {
      bulletin.groups.push_back(captured(1));
    } else if (part == kTotals && std::regex_match(line, m, kTotalsLine)) {
      bulletin.totals.push_back(captured(1));
    }
  }
  return bulletin;
}

// ---- The JSON documents as Python reads them -------------------------------

// Validates every document against the schema and writes what each holds,
// one tab-separated line per item: HEAD, AREA and GROUP rows shaped as
// the bulletin's, TOTAL key value. The per-day values are kept as the
// document writes them.
constexpr char kJsonReader[] = R"(
import json, sys
from jsonschema import Draft202012Validator, FormatChecker
with open(sys.argv[1], encoding='utf-8') as f:
    schema = json.load(f)
Draft202012Validator.check_schema(schema)
validator = Draft202012Validator(schema, format_checker=FormatChecker())
lines = []
for name in sys.argv[2:]:
    with open(name, encoding='utf-8') as f:
        text = f.read()
    lines.append('DOC\t' + name)
    for error in validator.iter_errors(json.loads(text)):
        path = '/'.join(str(p) for p in error.absolute_path)
        lines.append('ERROR\t' + path + '\t' + error.message)
    doc = json.loads(text, parse_float=str)
    lines.append('\t'.join(['HEAD', doc['period'], doc['first_date'],
                            doc['last_date'], str(doc['days'])]))
    per_day = ['messages_per_day', 'dupes_per_day']
    for a in doc['areas']:
        row = ['AREA', 'N/A' if a['area'] is None else str(a['area']),
               a['group'], a['echotag'], str(a['messages']), str(a['dupes'])]
        lines.append('\t'.join(row + [a[k] for k in per_day if k in a]))
    for g in doc['groups']:
        row = ['GROUP', g['group'], g['name'], str(g['messages']),
               str(g['dupes'])]
        lines.append('\t'.join(row + [g[k] for k in per_day if k in g]))
    for key, value in doc['totals'].items():
        lines.append('\t'.join(['TOTAL', str(value), key]))
sys.stdout.buffer.write(('\n'.join(lines) + '\n').encode('utf-8'))
)";

// The key of each totals line in the JSON document, by its label.
const std::map<std::string, std::string> kTotalsKeys = {
    {"total areas with mail.", "areas_with_mail"},
    {"passthru areas with mail.", "passthru_areas_with_mail"},
    {"non-passthru areas with mail.", "non_passthru_areas_with_mail"},
    {"total messages processed.", "messages"},
    {"messages processed in passthru areas.", "passthru_messages"},
    {"messages processed in non-passthru areas.", "non_passthru_messages"},
    {"dupes received total.", "dupes"},
    {"dupes received in passthru areas.", "passthru_dupes"},
    {"dupes received in non-passthru areas.", "non_passthru_dupes"},
    {"total average messages processed per day.", "messages_per_day"},
    {"average messages processed per day in passthru areas.",
     "passthru_messages_per_day"},
    {"average messages processed per day in non-passthru areas.",
     "non_passthru_messages_per_day"},
    {"total average dupes processed per day.", "dupes_per_day"},
    {"average dupes processed per day in passthru areas.",
     "passthru_dupes_per_day"},
    {"average dupes processed per day in non-passthru areas.",
     "non_passthru_dupes_per_day"},
};

// What a document holds, as the reader wrote it.
struct JsonDocument {
  std::vector<std::string> errors;
  std::vector<std::string> head;  // period, first date, last date, days
  Rows areas;
  Rows groups;
  Rows totals;  // {value, label of the bulletin}
};

// ---- The tests ------------------------------------------------------------

struct WebCase {
  const char* name;
  std::vector<std::string> settings;  // configuration lines
  std::size_t total_lines;            // of the Total bulletin's totals
};

void PrintTo(const WebCase& c, std::ostream* os) { *os << c.name; }

class WebTest : public ::testing::TestWithParam<WebCase> {
 protected:
  void SetUp() override {
    SetupGeSpec setup;
    setup.group_names[0] = "Sysop Chat";
    setup.group_names[1] = kGroupName;
    setup.group_names[2] = "Big Ones";
    setup.group_names[3] = "Not Selected";
    dir_.Write("SETUP.GE", SetupGeBytes(setup));
    AreaSpec header;
    dir_.Write("TORV.DAT",
               TorvDatBytes(MakeArea(DatedForTheExampleMoment(header)),
                            FixtureAreas()));

    std::string config = "LOG_FILE torv.log\r\nBBSNAME " +
                         std::string(kBbsName) +
                         "\r\nGROUPS ?ABC\r\nEXCLUDE hidden.area\r\n";
    for (const std::string& line : GetParam().settings) {
      config += line + "\r\n";
    }
    for (const Period& p : kPeriods) {
      const std::string key = p.key;
      const std::string stem = p.stem;
      config += key + "_ANSI_FILE " + DosName(AnsiFile(p)) + "\r\n" + key +
                "_AVATAR_FILE bulletin\\" + stem + ".avt\r\n" + key +
                "_ASCII_FILE " + DosName(AsciiFile(p)) + "\r\n" + key +
                "_UTF8_FILE " + DosName(Utf8File(p)) + "\r\n" + key +
                "_HTML_FILE " + DosName(HtmlFile(p)) + "\r\n" + key +
                "_JSON_FILE " + DosName(JsonFile(p)) + "\r\n";
    }
    config += "HTML_INDEX_FILE " + DosName(kIndexFile) + "\r\n";
    dir_.Write("torv.cfg", config);
    for (const char* folder : {"bulletin", "web", "web/pages", "data"}) {
      dir_.MakeDir(folder);
    }
    const RunResult run =
        RunBinary(TORVTEXT_BINARY, {"torv.cfg", "/WRITEAREA"}, dir_.path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
  }

  // The ASCII bulletin of the period, read in UTF-8.
  Bulletin AsciiBulletin(const Period& p) {
    const Output utf8 =
        Capture("iconv -f CP437 -t UTF-8 " + Quote(dir_.File(AsciiFile(p))));
    EXPECT_EQ(utf8.status, 0);
    return ReadBulletin(utf8.text);
  }

  // The documents of every period, by period, as the reader gives them.
  std::vector<JsonDocument> ReadJsonDocuments() {
    std::string command = PythonWithJsonSchema() + " -c " + Quote(kJsonReader) +
                          " " + Quote(TORV_REPORT_SCHEMA);
    for (const Period& p : kPeriods) {
      command += " " + Quote(dir_.File(JsonFile(p)));
    }
    const Output read = Capture(command + " 2>&1");
    EXPECT_EQ(read.status, 0) << read.text;
    std::vector<JsonDocument> documents;
    for (const std::string& line : Split(read.text, '\n')) {
      std::vector<std::string> fields = Split(line, '\t');
      const std::string kind = fields[0];
      fields.erase(fields.begin());
      if (kind == "DOC") {
        documents.emplace_back();
      } else if (documents.empty()) {
        continue;
      } else if (kind == "ERROR") {
        documents.back().errors.push_back(line);
      } else if (kind == "HEAD") {
        documents.back().head = fields;
      } else if (kind == "AREA") {
        documents.back().areas.push_back(fields);
      } else if (kind == "GROUP") {
        documents.back().groups.push_back(fields);
      } else if (kind == "TOTAL") {
        documents.back().totals.push_back(fields);
      }
    }
    return documents;
  }

  TempDir dir_;
};

// The fixture is not read past: the Total bulletin lists the hostile
// areas and the group with the code page 437 name, with wrapped sums.
TEST_P(WebTest, FixtureReachesTheBulletins) {
  if (const std::string missing = MissingTools({kIconv}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const Bulletin total = AsciiBulletin(kPeriods[0]);
  ASSERT_FALSE(total.areas.empty());
  EXPECT_EQ(total.areas[0][2], kScriptTag);
  EXPECT_EQ(total.areas[1][2], kQuotesTag);
  bool group_shown = false;
  for (const auto& row : total.groups) {
    group_shown |= row[1] == kGroupNameUtf8;
  }
  EXPECT_TRUE(group_shown);
  EXPECT_EQ(total.totals.size(), GetParam().total_lines);
  EXPECT_EQ(total.days, "281");
}

TEST_P(WebTest, PagesInChromiumShowTheBulletinsRowsAsText) {
  if (const std::string missing = MissingTools({kChromium, kIconv});
      !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  std::vector<std::string> pages;
  for (const Period& p : kPeriods) {
    pages.push_back(HtmlFile(p));
  }
  pages.push_back(kIndexFile);
  const std::vector<std::string> doms = LoadInChromium(dir_, pages);

  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(pages[i]);
    const std::string& dom = doms[i];
    ASSERT_NE(dom.find("<h1"), std::string::npos) << "not loaded: " << dom;
    // The names came as text: no element of their markup is in the DOM.
    EXPECT_EQ(dom.find("<script"), std::string::npos);
    EXPECT_EQ(dom.find("<i>"), std::string::npos);
    const std::string heading = FirstText(dom, "h1");
    EXPECT_TRUE(heading.ends_with(std::string(": ") + kBbsNameUtf8)) << heading;
    if (pages[i] == kIndexFile) {
      continue;
    }
    const Bulletin bulletin = AsciiBulletin(kPeriods[i]);
    EXPECT_EQ(WithoutSeparators(TableRows(dom, "areas")), bulletin.areas);
    EXPECT_EQ(WithoutSeparators(TableRows(dom, "groups")), bulletin.groups);
    EXPECT_EQ(WithoutSeparators(TableRows(dom, "totals")), bulletin.totals);
  }

  // The index links every period's page and document, relative to its
  // own folder.
  static const std::regex kLink(R"re(<a href="([^"]*)")re");
  std::vector<std::string> targets;
  const std::string& index = doms.back();
  for (std::sregex_iterator a(index.begin(), index.end(), kLink), e; a != e;
       ++a) {
    targets.push_back((std::filesystem::path("web") / DecodeEntities((*a)[1]))
                          .lexically_normal()
                          .string());
  }
  std::vector<std::string> expected;
  for (const Period& p : kPeriods) {
    expected.push_back(HtmlFile(p));
    expected.push_back(JsonFile(p));
  }
  EXPECT_EQ(targets, expected);
}

// On a phone's screen every number of every table shows without a
// sideways scroll, long and hostile names too.
TEST_P(WebTest, PhoneShowsEveryNumber) {
  if (const std::string missing = MissingTools({kChromium}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  std::vector<std::string> pages = {kIndexFile};
  for (const Period& p : kPeriods) {
    pages.push_back(HtmlFile(p));
  }
  const std::vector<std::string> seen =
      LoadInChromium(dir_, pages, kPhoneProbe);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(pages[i]);
    ASSERT_TRUE(seen[i].starts_with("cells ")) << "not loaded: " << seen[i];
    EXPECT_EQ(seen[i].substr(seen[i].find('\n') + 1), "");
  }
}

TEST_P(WebTest, TidyFindsNothingToSay) {
  if (const std::string missing = MissingTools({kTidy}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  std::vector<std::string> pages = {kIndexFile};
  for (const Period& p : kPeriods) {
    pages.push_back(HtmlFile(p));
  }
  for (const std::string& page : pages) {
    const Output tidy =
        Capture("tidy -q -e " + Quote(dir_.File(page)) + " 2>&1");
    EXPECT_EQ(tidy.status, 0) << page << ":\n" << tidy.text;
    EXPECT_EQ(tidy.text, "") << page;
  }
}

TEST_P(WebTest, JsonDocumentsFollowTheSchemaAndTheBulletins) {
  if (const std::string missing = MissingTools({kIconv}, true);
      !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const std::vector<JsonDocument> documents = ReadJsonDocuments();
  ASSERT_EQ(documents.size(), std::size(kPeriods));
  for (std::size_t i = 0; i < documents.size(); ++i) {
    const Period& p = kPeriods[i];
    SCOPED_TRACE(JsonFile(p));
    const JsonDocument& document = documents[i];
    EXPECT_TRUE(document.errors.empty())
        << ::testing::PrintToString(document.errors);
    const Bulletin bulletin = AsciiBulletin(p);
    EXPECT_EQ(document.head,
              (std::vector<std::string>{p.stem, bulletin.first_date,
                                        bulletin.last_date, bulletin.days}));
    EXPECT_EQ(document.areas, bulletin.areas);
    EXPECT_EQ(document.groups, bulletin.groups);
    Rows totals;
    for (const auto& line : bulletin.totals) {
      const auto key = kTotalsKeys.find(line[1]);
      totals.push_back({line[0], key == kTotalsKeys.end() ? "?" : key->second});
    }
    EXPECT_EQ(document.totals, totals);
  }
}

TEST_P(WebTest, Utf8BulletinsAreTheAnsiBulletinsInUtf8) {
  if (const std::string missing = MissingTools({kIconv}); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  // iconv knows every character of code page 437 from 0x80 on.
  std::string high;
  for (int b = 0x80; b < 0x100; ++b) {
    high += static_cast<char>(b);
  }
  dir_.Write("high.txt", high);
  const Output round_trip =
      Capture("iconv -f CP437 -t UTF-8 " + Quote(dir_.File("high.txt")) +
              " | iconv -f UTF-8 -t CP437");
  ASSERT_EQ(round_trip.status, 0);
  ASSERT_EQ(round_trip.text, high);

  for (const Period& p : kPeriods) {
    SCOPED_TRACE(Utf8File(p));
    const std::string ansi = dir_.Read(AnsiFile(p));
    const std::string utf8 = dir_.Read(Utf8File(p));
    // iconv fails on a character it cannot put into code page 437, and
    // leaves the bytes below 0x80, the control bytes among them, as they
    // are.
    const Output back =
        Capture("iconv -f UTF-8 -t CP437 " + Quote(dir_.File(Utf8File(p))));
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.text, ansi) << Visible(back.text);
    // Only the bytes from 0x80 on differ.
    const auto below_0x80 = [](const std::string& bytes) {
      std::string low;
      std::copy_if(bytes.begin(), bytes.end(), std::back_inserter(low),
                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
      return low;
    };
    EXPECT_EQ(below_0x80(utf8), below_0x80(ansi));
    EXPECT_NE(utf8, ansi);
    EXPECT_NE(ansi.find('\x1B'), std::string::npos);
  }
}

// Changes a long and a short document in ways the writer never does and
// prints the name of each change that the schema lets through.
constexpr char kSchemaProbe[] = R"py(
import copy, json, sys
from jsonschema import Draft202012Validator, FormatChecker
with open(sys.argv[1], encoding='utf-8') as f:
    validator = Draft202012Validator(json.load(f),
                                     format_checker=FormatChecker())
def toggle(d, key):
    if key in d:
        del d[key]
    else:
        d[key] = 0
def area(d, **fields):
    d['areas'][0].update(fields)
changes = {
    'unknown key': lambda d: d.update(extra=1),
    'unknown period': lambda d: d.update(period='hourly'),
    'impossible date': lambda d: d.update(first_date='1992-13-01'),
    'time with a blank': lambda d: d.update(written='1992-12-15 15:07:09'),
    'days out of range': lambda d: d.update(
        days=2 if d['period'] == 'daily' else 65536),
    'per-day values toggled': lambda d: toggle(d['areas'][0], 'dupes_per_day'),
    'numbered passthru area': lambda d: area(d, passthru=True, area=5),
    'unnumbered area': lambda d: area(d, passthru=False, area=None),
    'counter past 32 bits': lambda d: area(d, messages=2**31),
    'counter below 32 bits': lambda d: area(d, dupes=-2**31 - 1),
    'echotag of 36': lambda d: area(d, echotag='X' * 36),
    'group in lower case': lambda d: d['groups'][0].update(group='a'),
    'group without mail': lambda d: d['groups'][0].update(messages=0),
    'negative area count': lambda d: d['totals'].update(
        areas_with_mail=-1),
    'date of another shape': lambda d: d.update(last_date='15.12.1992'),
    'blocks mixed': lambda d: toggle(d['totals'], 'passthru_dupes'),
    'per-day total toggled': lambda d: toggle(d['totals'], 'dupes_per_day'),
}
for name in sys.argv[2:]:
    with open(name, encoding='utf-8') as f:
        document = json.load(f)
    if not validator.is_valid(document):
        print(name + ': not valid as written')
    for change, apply in changes.items():
        changed = copy.deepcopy(document)
        apply(changed)
        if validator.is_valid(changed):
            print(name + ': ' + change + ' let through')
)py";

// The schema is no wider than the documents: what the writer never
// writes, it refuses.
TEST_P(WebTest, SchemaRefusesWhatTheWriterNeverWrites) {
  if (const std::string missing = MissingTools({}, true); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const Output probe =
      Capture(PythonWithJsonSchema() + " -c " + Quote(kSchemaProbe) + " " +
              Quote(TORV_REPORT_SCHEMA) + " " +
              Quote(dir_.File(JsonFile(kPeriods[0]))) + " " +
              Quote(dir_.File(JsonFile(kPeriods[1]))) + " 2>&1");
  EXPECT_EQ(probe.status, 0) << probe.text;
  EXPECT_EQ(probe.text, "");
}

// Reads the schema that torv-json(5) shows (roff escapes undone) and
// compares it with the schema file, titles and descriptions left out.
constexpr char kManualSchemaCheck[] = R"py(
import difflib, json, re, sys
def bare(o):
    if isinstance(o, dict):
        return {k: bare(v) for k, v in o.items()
                if k not in ('title', 'description')}
    if isinstance(o, list):
        return [bare(v) for v in o]
    return o
with open(sys.argv[1], encoding='utf-8') as f:
    schema = bare(json.load(f))
with open(sys.argv[2], encoding='utf-8') as f:
    page = f.read()
block = re.search(r'^\.SS The schema\n.*?^\.EX\n(.*?)^\.EE', page,
                  re.S | re.M)
shown = json.loads(block.group(1).replace('\\-', '-').replace('\\e', '\\'))
if shown != schema:
    lines = [json.dumps(x, indent=1, sort_keys=True).splitlines()
             for x in (schema, shown)]
    print('\n'.join(difflib.unified_diff(*lines, 'schema file', 'manual page',
                                         lineterm='')))
    sys.exit(1)
)py";

TEST(WebManualTest, ManualPageShowsTheSchema) {
  if (const std::string missing = MissingTools({}, true); !missing.empty()) {
    GTEST_SKIP() << missing;
  }
  const std::string page =
      (std::filesystem::path(TORV_REPORT_SCHEMA).parent_path() / "man" /
       "torv-json.5")
          .string();
  const Output check =
      Capture(PythonWithJsonSchema() + " -c " + Quote(kManualSchemaCheck) +
              " " + Quote(TORV_REPORT_SCHEMA) + " " + Quote(page) + " 2>&1");
  EXPECT_EQ(check.status, 0) << check.text;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, WebTest,
    ::testing::Values(WebCase{"TwoSections", {}, 15},
                      WebCase{"NoPassthru", {"NO_PASSTHRU"}, 5},
                      WebCase{"OneReport", {"ONE_REPORT"}, 15}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace torv::testing
