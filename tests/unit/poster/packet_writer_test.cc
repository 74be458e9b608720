// The packet writer: every field of the header and of each message read
// back against what the post asked for, the kludges, tear and origin lines,
// the parts of a long text at the edges of the limit, and the counting
// program's reader taking the packet as echomail.
#include "poster/packet_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "counter/packet.h"
#include "tests/support/packets.h"

namespace torv {
namespace {

using testing::ParsedMessage;
using testing::ParsedPacket;

// Parses with the test support's own parser rather than the counting program's. The check on
// damage is an EXPECT, so the caller still gets the packet and goes on to its own checks.
ParsedPacket ReadBack(std::string_view bytes) {
  ParsedPacket packet = testing::ParsePacket(bytes);
  EXPECT_EQ(packet.damage, "");
  return packet;
}

// The base post that the tests alter field by field. Its two nodes differ, 1001 and 1, so swapped
// addresses would show, while zone and net are the same on both sides. The last number of the time
// is the offset from UTC in minutes.
PostHeader SamplePost() {
  PostHeader post;
  post.from = FtnAddress{2, 280, 1001, 0};
  post.to = FtnAddress{2, 280, 1, 0};
  post.password = "SECRET";
  post.area = "TORV.STATS";
  post.from_name = "TORV";
  post.to_name = "All";
  post.subject = "Weekly Echomail Statistics";
  post.origin = "The CrashMail Sample Board";
  post.product = "TORVPOST 1.10";
  post.revision_major = 1;
  post.revision_minor = 10;
  post.when = LocalDateTime{2027, 1, 4, 1, 48, 25, 60};
  return post;
}

TEST(PacketWriterTest, HeaderAndMessageReadBackFieldByField) {
  const PostHeader post = SamplePost();
  // The byte 0xB3 lies outside ASCII, which is what brings the CHRS line into the expected text
  // below.
  const std::string body = "Line one\rLine \xB3 two\r";
  const std::string bytes = PacketBytes(post, {body}, 0x6b3afb57);
  const ParsedPacket packet = ReadBack(bytes);

  // Word takes a byte offset into the header, not a word index, which is why the offsets go up in
  // twos.
  EXPECT_EQ(packet.Word(0), 1001);  // orig node
  EXPECT_EQ(packet.Word(2), 1);     // dest node
  EXPECT_EQ(packet.Word(4), 2027);
  EXPECT_EQ(packet.Word(6), 0);  // January, counted from 0
  EXPECT_EQ(packet.Word(8), 4);
  EXPECT_EQ(packet.Word(10), 1);
  EXPECT_EQ(packet.Word(12), 48);
  EXPECT_EQ(packet.Word(14), 25);
  EXPECT_EQ(packet.Word(16), 0);  // baud
  EXPECT_EQ(packet.Word(18), 2);  // version
  EXPECT_EQ(packet.Word(20), 280);
  EXPECT_EQ(packet.Word(22), 280);
  // The cast is needed where plain char is signed: there the byte would compare as -2, not as
  // 0xFE.
  EXPECT_EQ(static_cast<unsigned char>(packet.header[24]), 0xFE);
  EXPECT_EQ(packet.header[25], 1);
  // The six letters are filled up with NULs to the eight bytes of the field. The length given to
  // std::string keeps those NULs, as the constructor would otherwise stop at the first one.
  EXPECT_EQ(packet.header.substr(26, 8), std::string("SECRET\0\0", 8));
  EXPECT_EQ(packet.Word(34), 2);  // zones, QMail's place
  EXPECT_EQ(packet.Word(36), 2);
  EXPECT_EQ(packet.Word(38), 0);       // aux net
  EXPECT_EQ(packet.Word(40), 0x0100);  // capability word, swapped
  // The revision is split over the header: the major number 1 is at byte 25 above, the minor
  // number 10 here at byte 43.
  EXPECT_EQ(packet.header[42], 0);
  EXPECT_EQ(packet.header[43], 10);
  EXPECT_EQ(packet.Word(44), 0x0001);  // capability word: type 2+
  // The zones stand in the header a second time, followed by the two points, both 0 here.
  EXPECT_EQ(packet.Word(46), 2);
  EXPECT_EQ(packet.Word(48), 2);
  EXPECT_EQ(packet.Word(50), 0);
  EXPECT_EQ(packet.Word(52), 0);
  EXPECT_EQ(packet.header.substr(54, 4), std::string(4, '\0'));

  ASSERT_EQ(packet.messages.size(), 1u);
  const ParsedMessage& m = packet.messages[0];
  EXPECT_EQ(m.type, 2);
  EXPECT_EQ(m.orig_node, 1001);
  EXPECT_EQ(m.dest_node, 1);
  EXPECT_EQ(m.orig_net, 280);
  EXPECT_EQ(m.dest_net, 280);
  EXPECT_EQ(m.attribute, 0);
  EXPECT_EQ(m.cost, 0);
  // The field is 20 bytes: 19 characters, with two blanks between date and time, and a closing
  // NUL. The year has two digits here, unlike the full 2027 in the header.
  EXPECT_EQ(m.date_time, std::string("04 Jan 27  01:48:25\0", 20));
  EXPECT_EQ(m.to, "All");
  EXPECT_EQ(m.from, "TORV");
  EXPECT_EQ(m.subject, "Weekly Echomail Statistics");
  // The whole text in order, so a line added, lost or moved fails the test. The literal is broken
  // before CHRS because C is a hex digit and would be read as part of the \x01 escape.
  EXPECT_EQ(m.text,
            "AREA:TORV.STATS\r"
            "\x01MSGID: 2:280/1001 6b3afb57\r"
            "\x01PID: TORVPOST 1.10\r"
            "\x01TZUTC: 0100\r"
            "\x01"
            "CHRS: CP437 2\r"
            "Line one\rLine \xB3 two\r"
            "--- TORVPOST 1.10\r"
            " * Origin: The CrashMail Sample Board (2:280/1001)\r"
            "SEEN-BY: 280/1001\r"
            "\x01PATH: 280/1001\r");
  EXPECT_TRUE(packet.closed);
  // The parser must end exactly at the last byte, so nothing may follow the packet's close.
  EXPECT_EQ(packet.end, bytes.size());

  // The same bytes go through the counting program's reader, which has to see one echomail message
  // in the area and no netmail.
  PacketReader reader;
  const PacketContents& contents = reader.Read(bytes);
  EXPECT_FALSE(contents.damaged()) << contents.damage;
  EXPECT_EQ(contents.areas, std::vector<std::string>{"TORV.STATS"});
  EXPECT_EQ(contents.echomail.size(), 1u);
  EXPECT_EQ(contents.netmail, 0u);
}

// A point posts from its own four-part address; SEEN-BY and PATH name its
// boss, as points are not listed there.
TEST(PacketWriterTest, PointAddressInHeaderKludgesAndOrigin) {
  // Sender and receiver are the same point here, so both point words must hold 5. The empty
  // password must leave eight NULs, and the serial 1 must be filled up to eight hex digits.
  PostHeader post = SamplePost();
  post.from = FtnAddress{2, 280, 1001, 5};
  post.to = post.from;
  post.password.clear();
  const ParsedPacket packet = ReadBack(PacketBytes(post, {"Text\r"}, 1));
  EXPECT_EQ(packet.Word(20), 280);
  EXPECT_EQ(packet.Word(50), 5);
  EXPECT_EQ(packet.Word(52), 5);
  EXPECT_EQ(packet.header.substr(26, 8), std::string(8, '\0'));
  ASSERT_EQ(packet.messages.size(), 1u);
  const std::string& text = packet.messages[0].text;
  EXPECT_NE(text.find("\x01MSGID: 2:280/1001.5 00000001\r"), std::string::npos);
  EXPECT_NE(
      text.find("(2:280/1001.5)\rSEEN-BY: 280/1001\r\x01PATH: 280/1001\r"),
      std::string::npos)
      << text;
}

// The offset is written as hours and minutes: 330 is 5 * 60 + 30 and gives 0530. West of Greenwich
// a minus goes in front, even when the hours are zero as in -0030; east of it there is no plus. A
// high byte in either the body or the origin is enough to call for CHRS.
TEST(PacketWriterTest, KludgesFollowTheTextAndTheClock) {
  struct Case {
    int offset;
    std::string body;
    std::string origin;
    const char* tzutc;
    bool chrs;
  } cases[] = {
      {0, "plain\r", "Board", "0000", false},
      {330, "plain\r", "Board", "0530", false},
      {-300, "plain\r", "Board", "-0500", false},
      {-30, "\x84pfel\r", "Board", "-0030", true},
      {0, "plain\r", "B\x94rd", "0000", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tzutc);
    PostHeader post = SamplePost();
    post.when.utc_offset_minutes = c.offset;
    post.origin = c.origin;
    const std::string text =
        ReadBack(PacketBytes(post, {c.body}, 1)).messages.at(0).text;
    EXPECT_NE(text.find("\x01TZUTC: " + std::string(c.tzutc) + "\r"),
              std::string::npos);
    // Comparing the result of the search with c.chrs checks both ways: the line must be there when
    // wanted and absent for plain ASCII.
    EXPECT_EQ(text.find("\x01"
                        "CHRS: CP437 2\r") != std::string::npos,
              c.chrs);
  }
}

// Names and subjects keep what their fields hold; the origin line keeps to
// 79 characters with the whole address.
TEST(PacketWriterTest, OverlongTextsAreCutToTheirFields) {
  // Each text is longer than its field; to_name is over by a single character, which tests the
  // edge itself.
  PostHeader post = SamplePost();
  post.from_name = std::string(40, 'f');
  post.to_name = std::string(36, 't');
  post.subject = std::string(80, 's');
  post.origin = std::string(90, 'o');
  const ParsedPacket packet = ReadBack(PacketBytes(post, {"x\r"}, 1));
  const ParsedMessage& m = packet.messages.at(0);
  EXPECT_EQ(m.from, std::string(35, 'f'));
  EXPECT_EQ(m.to, std::string(35, 't'));
  EXPECT_EQ(m.subject, std::string(71, 's'));
  // Of the 79 characters, " * Origin: " takes 11 and " (2:280/1001)" takes 13, which leaves 55 for
  // the origin text. The CR is not counted in the 79, hence the size of 80 below.
  const std::string origin =
      " * Origin: " + std::string(79 - 11 - 13, 'o') + " (2:280/1001)\r";
  EXPECT_EQ(origin.size(), 80u);
  EXPECT_NE(m.text.find("\r" + origin), std::string::npos) << m.text;
}

TEST(PacketWriterTest, PartsCarryTheirOwnKludgesSerialsAndNumbers) {
  const PostHeader post = SamplePost();
  // Each part takes the next serial. Starting at 0xfffffffe, the third one passes the 32-bit limit
  // and goes on from 00000000.
  const ParsedPacket packet =
      ReadBack(PacketBytes(post, {"one\r", "two\r", "three\r"}, 0xfffffffe));
  ASSERT_EQ(packet.messages.size(), 3u);
  const char* serials[] = {"fffffffe", "ffffffff", "00000000"};
  const char* bodies[] = {"one\r", "two\r", "three\r"};
  for (std::size_t i = 0; i < 3; ++i) {
    const ParsedMessage& m = packet.messages[i];
    EXPECT_EQ(m.subject,
              "Weekly Echomail Statistics (" + std::to_string(i + 1) + "/3)");
    EXPECT_TRUE(m.text.starts_with("AREA:TORV.STATS\r\x01MSGID: 2:280/1001 " +
                                   std::string(serials[i]) + "\r"))
        << m.text;
    // The body follows TZUTC directly because these parts are plain ASCII and get no CHRS line.
    EXPECT_NE(m.text.find("\x01TZUTC: 0100\r" + std::string(bodies[i]) +
                          "--- TORVPOST 1.10\r"),
              std::string::npos)
        << m.text;
    EXPECT_TRUE(m.text.ends_with("SEEN-BY: 280/1001\r\x01PATH: 280/1001\r"));
  }
  EXPECT_TRUE(packet.closed);
}

// A single part gets no number. Otherwise the subject gives way to the number: " (10/12)" takes 8
// of the 71 characters, so 63 of the subject remain.
TEST(PacketWriterTest, PartSubjectKeepsItsNumberWithinTheField) {
  EXPECT_EQ(PartSubject("Stats", 1, 1), "Stats");
  EXPECT_EQ(PartSubject("Stats", 2, 3), "Stats (2/3)");
  const std::string long_subject(71, 's');
  EXPECT_EQ(PartSubject(long_subject, 1, 1), long_subject);
  EXPECT_EQ(PartSubject(long_subject, 10, 12),
            std::string(71 - 8, 's') + " (10/12)");
}

// The text split where its lines end: a text of exactly the limit is one
// part, one line more makes two, and a line longer than the limit is a
// part of its own, never cut.
TEST(PacketWriterTest, SplitAtLineEndsAtTheEdges) {
  // With lines of 10 bytes, a limit of 30 holds three of them and a limit of 29 only two. The CR
  // counts towards the limit and stays with its line. An empty text still gives one empty part,
  // not an empty list.
  const std::string line(9, 'x');
  const std::string ten = line + "\r";  // 10 bytes
  struct Case {
    const char* name;
    std::string text;
    std::size_t limit;
    std::vector<std::string> parts;
  } cases[] = {
      {"exactly the limit", ten + ten + ten, 30, {ten + ten + ten}},
      {"one line over", ten + ten + ten + ten, 30, {ten + ten + ten, ten}},
      {"one byte under", ten + ten + ten, 31, {ten + ten + ten}},
      {"one byte over", ten + ten + ten, 29, {ten + ten, ten}},
      {"a long line alone",
       ten + std::string(45, 'y') + "\r" + ten,
       30,
       {ten, std::string(45, 'y') + "\r", ten}},
      {"no line end at the end", ten + "tail", 12, {ten, "tail"}},
      {"empty", "", 30, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The parts are views into c.text, so they are copied into strings to compare them with the
    // expected list.
    const std::vector<std::string_view> parts =
        SplitAtLineEnds(c.text, c.limit);
    EXPECT_EQ(std::vector<std::string>(parts.begin(), parts.end()), c.parts);
  }
}

// A zone of 0 is refused while net and node may be 0. Each number may go up to 65535, and a blank
// in front or anything left over after the address makes the whole text invalid.
TEST(PacketWriterTest, AddressesParseOnlyWhenWhole) {
  struct Case {
    const char* text;
    std::optional<FtnAddress> address;
  } cases[] = {
      {"2:280/1001", FtnAddress{2, 280, 1001, 0}},
      {"2:280/1001.5", FtnAddress{2, 280, 1001, 5}},
      {"65535:65535/65535.65535", FtnAddress{65535, 65535, 65535, 65535}},
      {"1:0/0", FtnAddress{1, 0, 0, 0}},
      {"0:280/1001", std::nullopt},
      {"280/1001", std::nullopt},
      {"2:280", std::nullopt},
      {"2:280/", std::nullopt},
      {"2:280/1001.", std::nullopt},
      {"2:65536/1", std::nullopt},
      {"2:280/1001@fidonet", std::nullopt},
      {"2:-1/1", std::nullopt},
      {"2/280:1001", std::nullopt},
      {" 2:280/1001", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseFtnAddress(c.text), c.address);
    if (c.address) {
      // An accepted address must print as it was read, so a point of 0 is left out: {2, 280, 1001,
      // 0} gives "2:280/1001".
      EXPECT_EQ(c.address->Text(), c.text);
    }
  }
}

// A CR LF pair becomes one CR, not two, so the empty line at the end of the sample survives as a
// single extra CR.
TEST(PacketWriterTest, LineEndsBecomeCr) {
  EXPECT_EQ(WithCrLineEnds("a\r\nb\nc\rd\r\n\r\n"), "a\rb\rc\rd\r\r");
  EXPECT_EQ(WithCrLineEnds(""), "");
}

}  // namespace
}  // namespace torv
