// The posting program's keys: the defaults, the report writer's keys read
// beside them, and every key that is missing or cannot be used named in
// the line that refuses the post.
#include "poster/post_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torv {
namespace {

// Feeds configuration lines to the posting program's keys and checks what comes out of them.
// ReadLines applies a list of lines in order to one fresh Read, which gathers the post, report and
// shared settings. CheckPostConfig then either fills a PostSettings and returns nullopt, or
// returns a problem whose message is compared whole. The board name travels from the report
// settings into the check, where it is the origin when POST_ORIGIN is not given.
struct Read {
  PostConfig post;
  ReportConfig report;
  ProgramConfig program;
};

// The keys hold pointers into read, so they are used only here while it is in scope; the caller
// gets the filled settings alone.
Read ReadLines(const std::vector<std::string>& lines) {
  Read read;
  PostKeys keys(&read.post, &read.report);
  for (const std::string& line : lines) {
    ApplyConfigLine(line, &read.program, &keys);
  }
  return read;
}

// Leaving out one of these three is enough to have the post refused. Tests copy the list before
// adding lines to it.
const std::vector<std::string> kNeeded = {
    "POST_DIR ftn/inbound", "POST_AREA TORV.STATS", "POST_ADDRESS 2:280/1001"};

TEST(PostConfigTest, DefaultsFromTheAddressAndTheBbsName) {
  std::vector<std::string> lines = kNeeded;
  lines.push_back("BBSNAME The Sample Board");
  lines.push_back("GROUPS AL");
  const Read read = ReadLines(lines);
  EXPECT_EQ(read.report.bbs_name, "The Sample Board");
  // GROUPS belongs to the report writer, so a flag set here shows that the posting keys hand such
  // lines on.
  EXPECT_TRUE(read.report.group_flags[1]);
  PostSettings settings;
  ASSERT_EQ(CheckPostConfig(read.post, read.report.bbs_name, &settings),
            std::nullopt);
  EXPECT_EQ(settings.dir, "ftn/inbound/");
  EXPECT_EQ(settings.split, 10240u);
  EXPECT_EQ(settings.subject, std::nullopt);
  const PostHeader& header = settings.header;
  EXPECT_EQ(header.area, "TORV.STATS");
  // An address without a point gets point 0, and with no POST_DEST the post goes to that same
  // address.
  EXPECT_EQ(header.from, (FtnAddress{2, 280, 1001, 0}));
  EXPECT_EQ(header.to, header.from);
  EXPECT_EQ(header.from_name, "TORV");
  EXPECT_EQ(header.to_name, "All");
  EXPECT_EQ(header.origin, "The Sample Board");
  EXPECT_EQ(header.password, "");
}

TEST(PostConfigTest, EveryKeyGiven) {
  std::vector<std::string> lines = kNeeded;
  // The lower-case post_dest shows that the case of a key does not matter.
  for (const char* line :
       {"post_dest 2:280/1.3", "POST_FROM   Stats  Robot  ",
        "POST_TO Echo Readers", "POST_SUBJECT This week's mail",
        "POST_ORIGIN Somewhere else", "POST_PASSWORD SECRET",
        "POST_SPLIT 4096"}) {
    lines.push_back(line);
  }
  const Read read = ReadLines(lines);
  PostSettings settings;
  ASSERT_EQ(CheckPostConfig(read.post, "Board", &settings), std::nullopt);
  EXPECT_EQ(settings.split, 4096u);
  EXPECT_EQ(settings.subject, "This week's mail");
  EXPECT_EQ(settings.header.to, (FtnAddress{2, 280, 1, 3}));
  // Blanks inside a name stay; those behind it go.
  EXPECT_EQ(settings.header.from_name, "Stats  Robot");
  EXPECT_EQ(settings.header.to_name, "Echo Readers");
  EXPECT_EQ(settings.header.origin, "Somewhere else");
  EXPECT_EQ(settings.header.password, "SECRET");
}

TEST(PostConfigTest, KeysThatCannotBeUsedAreNamed) {
  struct Case {
    std::vector<std::string> lines;  // over kNeeded, or in its place
    bool replace;
    const char* message;
  } cases[] = {
      {{"POST_AREA TORV.STATS", "POST_ADDRESS 2:280/1001"},
       true,
       "POST_DIR is not given"},
      {{"POST_DIR in", "POST_ADDRESS 2:280/1001"},
       true,
       "POST_AREA is not given"},
      {{"POST_DIR in", "POST_AREA X", "POST_ADDRESS"},
       true,
       "POST_ADDRESS is not given"},
      {{"POST_ADDRESS 2:280"},
       false,
       "POST_ADDRESS 2:280 is no address of the form zone:net/node[.point]"},
      {{"POST_DEST fidonet"},
       false,
       "POST_DEST fidonet is no address of the form zone:net/node[.point]"},
      {{"POST_PASSWORD NINECHARS"},
       false,
       "POST_PASSWORD is longer than 8 characters, the most a packet holds"},
      {{"POST_SPLIT 1023"},
       false,
       "POST_SPLIT 1023 is no whole number from 1024 to 1000000"},
      {{"POST_SPLIT 10k"},
       false,
       "POST_SPLIT 10k is no whole number from 1024 to 1000000"},
      {{"POST_SPLIT 1000001"},
       false,
       "POST_SPLIT 1000001 is no whole number from 1024 to 1000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Lines that do not replace kNeeded come after it, so a second POST_ADDRESS 2:280 takes the
    // place of the good one before it.
    std::vector<std::string> lines = c.replace ? c.lines : kNeeded;
    if (!c.replace) {
      lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    }
    const Read read = ReadLines(lines);
    PostSettings settings;
    const std::optional<PostProblem> problem =
        CheckPostConfig(read.post, "Board", &settings);
    // The next line dereferences the problem, so the test must stop here when there is none.
    ASSERT_NE(problem, std::nullopt);
    EXPECT_EQ(problem->message, c.message);
  }
}

}  // namespace
}  // namespace torv
