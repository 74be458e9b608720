// The packet reader: header and length checks on every cut of a packet,
// echomail and netmail, echotags, dupe keys, and packets written by a
// tosser's own packet writer.
#include "counter/packet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "counter/crc32.h"
#include "tests/support/fixtures.h"
#include "tests/support/packets.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {

using ::torv::testing::EchomailMessageSpec;
using ::torv::testing::EchomailSpec;
using ::torv::testing::MessageSpec;
using ::torv::testing::PacketBytes;
using ::torv::testing::PacketKind;
using ::torv::testing::PacketSpec;

// The default text is one line ended by a CR. It has no AREA line, which is what makes the reader
// count the message as netmail.
MessageSpec Netmail(std::string text = "Hello, Bob.\r") {
  MessageSpec message;
  message.to = "Bob Receiver";
  message.text = std::move(text);
  return message;
}

// Everything but the area and the MSGID keeps the spec's defaults, so two messages built here
// differ only in what the caller passes.
MessageSpec Echomail(std::string area, std::string msgid = "") {
  EchomailSpec spec;
  spec.area = std::move(area);
  spec.msgid = std::move(msgid);
  return EchomailMessageSpec(spec);
}

// The text goes in exactly as given, with no AREA line or kludge added, so a test decides each
// byte by which the reader sorts the message.
MessageSpec WithText(std::string text) {
  MessageSpec message;
  message.text = std::move(text);
  return message;
}

// Three echomail messages and a netmail, of two areas.
PacketSpec MixedPacket() {
  // The netmail sits between the echomail, so a message's position in the packet is not its index
  // in the result: message 4 is echomail[2]. The last area repeats the first in lower case, so
  // three echomail messages give only two areas.
  PacketSpec spec;
  spec.messages = {Echomail("FIDO.TEST", "2:201/329 00000001"), Netmail(),
                   Echomail("BBS.ADS"),
                   Echomail("fido.test", "2:201/329 00000002")};
  return spec;
}

// The offset at which message `index` (from 0) of the built packet starts.
std::size_t MessageOffset(PacketSpec spec, std::size_t index) {
  // Building the packet from only the messages before `index`, without the closing word, makes its
  // size the offset wanted. With index 0 that is the bare header, 58 bytes; with the full message
  // count it is the offset of the closing word. The spec is a copy, so the caller's packet stays
  // whole.
  spec.messages.resize(index);
  spec.closed = false;
  return PacketBytes(spec).size();
}

// Joins the parts of a dupe key as the reader is expected to hash them, with a NUL between parts
// but none after the last: {"A", "B"} gives the three bytes A, NUL, B. The order of the parts
// matters, since the CRC is taken over the joined bytes.
std::string KeyBytes(const std::vector<std::string>& parts) {
  std::string bytes;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) {
      bytes.push_back('\0');
    }
    bytes += parts[i];
  }
  return bytes;
}

// Used in failure messages only. Echomail is given as a count, so a wrong area index or key does
// not show here.
std::string Describe(const PacketContents& c) {
  std::string s = "damage=\"" + c.damage + "\" areas=";
  for (const std::string& area : c.areas) {
    s += area + ",";
  }
  s += " echomail=" + std::to_string(c.echomail.size()) +
       " netmail=" + std::to_string(c.netmail) +
       " bad=" + std::to_string(c.bad_area_lines);
  return s;
}

TEST(PacketReaderTest, ReadsEveryHeaderKind) {
  // The same messages go behind each kind of header and must give the same result, so what follows
  // the header may not depend on its kind.
  for (PacketKind kind :
       {PacketKind::kType2, PacketKind::kType2Plus, PacketKind::kType22}) {
    PacketSpec spec = MixedPacket();
    spec.header.kind = kind;
    const std::string bytes = PacketBytes(spec);
    PacketReader reader;
    const PacketContents& c = reader.Read(bytes);
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_FALSE(c.damaged()) << c.damage;
    EXPECT_EQ(c.areas, (std::vector<std::string>{"FIDO.TEST", "BBS.ADS"}));
    ASSERT_EQ(c.echomail.size(), 3u);
    // The area field is an index into c.areas. FIDO.TEST is seen first and gets 0, BBS.ADS gets 1,
    // and the lower-case fido.test must find index 0 again instead of adding a third area.
    EXPECT_EQ(c.echomail[0].area, 0u);
    EXPECT_EQ(c.echomail[1].area, 1u);
    EXPECT_EQ(c.echomail[2].area, 0u);
    EXPECT_EQ(c.netmail, 1u);
    EXPECT_EQ(c.bad_area_lines, 0u);
    EXPECT_EQ(c.end, bytes.size());
  }
}

TEST(PacketReaderTest, EmptyPacketIsWellFormed) {
  const std::string bytes = PacketBytes(PacketSpec{});
  // With no messages there are only the 58 bytes of header and the 2 bytes of the closing zero
  // word.
  ASSERT_EQ(bytes.size(), 60u);
  PacketReader reader;
  const PacketContents& c = reader.Read(bytes);
  EXPECT_FALSE(c.damaged()) << c.damage;
  EXPECT_TRUE(c.echomail.empty());
  EXPECT_EQ(c.end, 60u);
}

TEST(PacketReaderTest, BytesAfterTheClosingWordAreIgnored) {
  PacketSpec spec = MixedPacket();
  const std::size_t closed_size = PacketBytes(spec).size();
  // The explicit length keeps the NUL, at which a plain C string would end. The first two bytes
  // read as the little-endian word 2, the type of a message, so a reader that did not stop at the
  // closing word would take the rest for another message.
  spec.trailing = std::string("\x02\x00garbage", 9);
  PacketReader reader;
  const PacketContents& c = reader.Read(PacketBytes(spec));
  EXPECT_FALSE(c.damaged()) << c.damage;
  EXPECT_EQ(c.echomail.size(), 3u);
  // The end is just past the closing word, not the size of the buffer, so a caller can tell how
  // much of the bytes belonged to the packet.
  EXPECT_EQ(c.end, closed_size);
}

TEST(PacketReaderTest, HeaderMustHoldVersionTwo) {
  PacketReader reader;
  // 0x0200 is 2 with its bytes swapped, so it catches a reader that takes the word in the wrong
  // byte order. It is reported as version 512.
  for (std::uint16_t version :
       std::initializer_list<std::uint16_t>{0, 1, 3, 0x0200, 0xFFFF}) {
    PacketSpec spec = MixedPacket();
    spec.header.version = version;
    EXPECT_EQ(
        reader.Read(PacketBytes(spec)).damage,
        "packet version " + std::to_string(version) + " at offset 18, not 2");
  }
}

// Every proper prefix of a well-formed packet is damaged, with nothing
// counted, and the reason names the right place.
TEST(PacketReaderTest, EveryCutIsDamaged) {
  const PacketSpec spec = MixedPacket();
  const std::string bytes = PacketBytes(spec);
  std::vector<std::size_t> starts;
  // The loop runs one past the last message on purpose: starts gets one entry per message and then
  // the offset of the closing word, which the branches below rely on.
  for (std::size_t i = 0; i <= spec.messages.size(); ++i) {
    starts.push_back(MessageOffset(spec, i));
  }
  PacketReader reader;
  // The full size is left out, since that packet is well formed. One reader serves all the cuts,
  // so anything left over from an earlier Read would show up as a nonzero count.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    // A buffer of exactly the cut size, so the sanitizer sees any overrun.
    const std::string cut = bytes.substr(0, size);
    const PacketContents& c = reader.Read(cut);
    ASSERT_TRUE(c.damaged()) << "size " << size;
    EXPECT_TRUE(c.areas.empty() && c.echomail.empty() && c.netmail == 0 &&
                c.bad_area_lines == 0 && c.end == 0)
        << "size " << size << ": " << Describe(c);

    std::string expected;
    // The order of these branches matters. The search in the last one reads starts[m + 1], and it
    // stays within the vector only because sizes at or past starts.back() have been dealt with
    // before it.
    if (size < 58) {
      expected = "the packet header is cut short: " + std::to_string(size) +
                 " of 58 bytes";
    } else if (size >= starts.back()) {
      expected = "the packet ends at offset " + std::to_string(starts.back()) +
                 " without its closing zero word";
    } else {
      std::size_t m = 0;
      // Finds the message in which the cut falls. A cut exactly at the start of a message belongs
      // to that message, because the ones before it are complete.
      while (starts[m + 1] <= size) {
        ++m;
      }
      // It takes two bytes to read the word that tells a message from the end. Cut at starts[1] +
      // 1, the packet is reported as lacking its closing word at starts[1]; cut at starts[1] + 2,
      // the type is there and message 2 runs past the end.
      expected = size - starts[m] < 2
                     ? "the packet ends at offset " +
                           std::to_string(starts[m]) +
                           " without its closing zero word"
                     : "message " + std::to_string(m + 1) + " at offset " +
                           std::to_string(starts[m]) +
                           " runs past the end of the packet";
    }
    EXPECT_EQ(c.damage, expected) << "size " << size;
  }
}

TEST(PacketReaderTest, WordThatIsNeitherMessageNorEndIsDamage) {
  PacketSpec spec = MixedPacket();
  // The low byte of 0x0102 is 2, so a reader that compared only one byte would accept it. Messages
  // are numbered from 1 in the reasons, so messages[2] is reported as message 3.
  spec.messages[2].type = 0x0102;
  PacketReader reader;
  EXPECT_EQ(reader.Read(PacketBytes(spec)).damage,
            "message 3 at offset " + std::to_string(MessageOffset(spec, 2)) +
                " has type 258, not 2");

  // A NUL inside a text ends the message early; the rest of the text is
  // then read where the next message should start.
  spec = MixedPacket();
  // The length is given because the literal holds a NUL. The reader sees the text "Hi" and then
  // looks for a message type in "there".
  spec.messages[1].text = std::string("Hi\0there", 8);
  // The 34 bytes are the message's 14 bytes of words and its 20-byte date-time. Each name and the
  // subject add their NUL, and the last 3 bytes are "Hi" with its NUL. The word found there is 't'
  // + 256 * 'h', which is 116 + 26624 = 26740.
  const std::size_t next = MessageOffset(spec, 1) + 34 +
                           spec.messages[1].to.size() + 1 +
                           spec.messages[1].from.size() + 1 +
                           spec.messages[1].subject.size() + 1 + 3;
  EXPECT_EQ(reader.Read(PacketBytes(spec)).damage,
            "message 3 at offset " + std::to_string(next) + " has type " +
                std::to_string('t' | ('h' << 8)) + ", not 2");
}

// A name or subject needs its NUL within its maximum; one byte more is
// damage, even when a NUL follows later.
TEST(PacketReaderTest, FieldsLongerThanTheirMaximumAreDamage) {
  // The pointer to member lets one loop change whichever field the case names. The offsets hold
  // because only the field under test is changed, and the fields before it keep their default
  // lengths.
  struct Case {
    std::string MessageSpec::*field;
    std::size_t longest;  // without the NUL
    const char* name;
    std::size_t offset_in_message;  // of the field, for a default message
  };
  const MessageSpec defaults = Netmail();
  const Case cases[] = {
      {&MessageSpec::to, 35, "to-name", 34},
      {&MessageSpec::from, 35, "from-name", 34 + defaults.to.size() + 1},
      {&MessageSpec::subject, 71, "subject",
       34 + defaults.to.size() + 1 + defaults.from.size() + 1},
  };
  PacketReader reader;
  for (const Case& c : cases) {
    PacketSpec spec = MixedPacket();
    spec.messages[1] = defaults;
    // At its longest the text and its NUL just fill the maximum: 35 characters and a NUL make 36
    // bytes for a name, 72 for the subject.
    spec.messages[1].*c.field = std::string(c.longest, 'x');
    EXPECT_FALSE(reader.Read(PacketBytes(spec)).damaged()) << c.name;

    spec.messages[1].*c.field = std::string(c.longest + 1, 'x');
    // The start depends only on message 1, so the overlong field in message 2 does not move it.
    const std::size_t start = MessageOffset(spec, 1);
    EXPECT_EQ(reader.Read(PacketBytes(spec)).damage,
              "message 2 at offset " + std::to_string(start) + ": the " +
                  c.name + " at offset " +
                  std::to_string(start + c.offset_in_message) +
                  " has no NUL within its " + std::to_string(c.longest + 1) +
                  " bytes");
  }
}

TEST(PacketReaderTest, SortsEchomailFromNetmail) {
  // A tag of 50 characters is the longest accepted. With one more the message is neither echomail
  // nor netmail but counts as a bad area line.
  const std::string tag50(50, 'T');
  // Each case has one of three outcomes: a tag means echomail, no tag with bad_area_line set means
  // an AREA line without a usable tag, and neither means netmail. The literals with \x01 before
  // AREA are split because the A would otherwise be read as part of the hex escape. The 0x84 case
  // expects 0x8E, so upper-casing has to reach beyond ASCII.
  const struct {
    std::string text;
    std::string tag;  // empty: not echomail
    bool bad_area_line;
  } cases[] = {
      {"AREA:FIDO.TEST\rHello\r", "FIDO.TEST", false},
      {"\x01"
       "AREA:FIDO.TEST\rHello\r",
       "FIDO.TEST", false},
      {"AREA:fido.Test\r", "FIDO.TEST", false},
      {"AREA:  fido.test \t\r", "FIDO.TEST", false},
      {"AREA:\tFIDO TEST\r", "FIDO", false},
      {"AREA:FIDO.TEST", "FIDO.TEST", false},
      {"AREA:FIDO.TEST\r\nHello\r\n", "FIDO.TEST", false},
      {"AREA:\x84rger\r",
       "\x8E"
       "RGER",
       false},
      {"AREA:" + tag50 + "\r", tag50, false},
      {"AREA:" + tag50 + "X\r", "", true},
      {"AREA:\r", "", true},
      {"AREA:   \rFIDO.TEST\r", "", true},
      {"AREA:", "", true},
      {"area:FIDO.TEST\r", "", false},
      {" AREA:FIDO.TEST\r", "", false},
      {"\x01\x01"
       "AREA:FIDO.TEST\r",
       "", false},
      {"AREA FIDO.TEST\r", "", false},
      {"Hello\rAREA:FIDO.TEST\r", "", false},
      {"", "", false},
  };
  PacketReader reader;
  for (const auto& c : cases) {
    PacketSpec spec;
    spec.messages = {WithText(c.text)};
    const PacketContents& got = reader.Read(PacketBytes(spec));
    SCOPED_TRACE(c.text);
    ASSERT_FALSE(got.damaged()) << got.damage;
    if (!c.tag.empty()) {
      EXPECT_EQ(got.areas, std::vector<std::string>{c.tag});
      EXPECT_EQ(got.echomail.size(), 1u);
      EXPECT_EQ(got.netmail + got.bad_area_lines, 0u);
    } else {
      EXPECT_TRUE(got.areas.empty() && got.echomail.empty());
      EXPECT_EQ(got.bad_area_lines, c.bad_area_line ? 1u : 0u);
      EXPECT_EQ(got.netmail, c.bad_area_line ? 0u : 1u);
    }
  }
}

// Enough areas to grow the reader's index several times, in an order that
// returns to earlier areas, in mixed case; then a second packet on the same
// reader starts from no areas.
TEST(PacketReaderTest, AreasAreListedOnceInOrderOfFirstAppearance) {
  PacketSpec spec;
  std::vector<std::string> expected_areas;
  std::vector<std::uint32_t> expected_index;
  // Each round adds a new area and then goes back to one already listed, since i / 2 is never
  // greater than i. Round 7 adds AREA7 at index 7 and then area3, which must come back as index 3
  // despite its lower case. That makes 600 messages but only 300 areas.
  for (std::uint32_t i = 0; i < 300; ++i) {
    const std::string tag = "AREA" + std::to_string(i);
    expected_areas.push_back(tag);
    spec.messages.push_back(Echomail(tag));
    expected_index.push_back(i);
    spec.messages.push_back(Echomail("area" + std::to_string(i / 2)));
    expected_index.push_back(i / 2);
  }
  PacketReader reader;
  const PacketContents& c = reader.Read(PacketBytes(spec));
  ASSERT_FALSE(c.damaged()) << c.damage;
  EXPECT_EQ(c.areas, expected_areas);
  ASSERT_EQ(c.echomail.size(), expected_index.size());
  for (std::size_t i = 0; i < expected_index.size(); ++i) {
    EXPECT_EQ(c.echomail[i].area, expected_index[i]) << "message " << i;
  }

  PacketSpec other;
  // AREA299 had index 299 in the first packet and must get 0 here, which fails if the reader keeps
  // areas between packets.
  other.messages = {Echomail("AREA299"), Echomail("NEW")};
  const PacketContents& d = reader.Read(PacketBytes(other));
  EXPECT_EQ(d.areas, (std::vector<std::string>{"AREA299", "NEW"}));
  EXPECT_EQ(d.echomail[0].area, 0u);
  EXPECT_EQ(d.echomail[1].area, 1u);
}

// Packs one message on its own and reads it with a fresh reader, so no key depends on an earlier
// call. The message must be echomail. The checks are EXPECT because ASSERT cannot be used in a
// function that returns a value; a failed read therefore goes on, and the last line returns 0
// instead of indexing an empty list.
std::uint32_t KeyOf(const MessageSpec& message) {
  PacketSpec spec;
  spec.messages = {message};
  PacketReader reader;
  const PacketContents& c = reader.Read(PacketBytes(spec));
  EXPECT_FALSE(c.damaged()) << c.damage;
  EXPECT_EQ(c.echomail.size(), 1u) << Describe(c);
  return c.echomail.empty() ? 0 : c.echomail[0].dupe_key;
}

TEST(PacketDupeKeyTest, MessageWithMsgIdIsKeyedByTagAndMsgId) {
  // With a MSGID only two parts are hashed, the upper-cased tag and the value without the blanks
  // around it.
  const std::uint32_t expected =
      Crc32(KeyBytes({"FIDO.TEST", "2:201/329 0badcafe"}));
  EchomailSpec spec;
  spec.msgid = "2:201/329 0badcafe";
  EXPECT_EQ(KeyOf(EchomailMessageSpec(spec)), expected);

  // Tag case, the ^A before AREA, blanks around the value, other kludges
  // first, CR LF line ends and everything but tag and MSGID leave the key.
  std::vector<MessageSpec> same;
  EchomailSpec variant = spec;
  variant.area = "Fido.Test";
  variant.kludge_area = true;
  variant.body = "Another text.\r";
  variant.seen_by = "1/2";
  same.push_back(EchomailMessageSpec(variant));
  same.back().from = "Someone Else";
  same.back().subject = "Re: Test";
  same.back().date_time = "16 Dec 92  01:00:00";
  same.push_back(
      WithText("AREA:FIDO.TEST\r\x01PID: X 1\r\x01MSGID:  "
               "2:201/329 0badcafe \t\rBody\r"));
  same.push_back(
      WithText("AREA:FIDO.TEST\r\nText\r\n\x01MSGID: "
               "2:201/329 0badcafe\r\nMore\r\n"));
  // This MSGID line has no CR, so its value ends with the text itself.
  same.push_back(WithText("AREA:FIDO.TEST\r\x01MSGID: 2:201/329 0badcafe"));
  for (const MessageSpec& message : same) {
    EXPECT_EQ(KeyOf(message), expected) << message.text;
  }

  // Starting again from spec leaves the area as the only difference, so the same MSGID in another
  // area must give another key.
  variant = spec;
  variant.area = "FIDO.OTHER";
  EXPECT_EQ(KeyOf(EchomailMessageSpec(variant)),
            Crc32(KeyBytes({"FIDO.OTHER", "2:201/329 0badcafe"})));
}

TEST(PacketDupeKeyTest, MessageWithoutMsgIdIsKeyedByAllItsParts) {
  EchomailSpec spec;
  spec.area = "fido.test";
  MessageSpec message = EchomailMessageSpec(spec);
  message.from = "Ann Sender";
  message.to = "All";
  message.subject = "Test";
  message.date_time = "15 Dec 92  15:07:09";
  // The body is what follows the AREA line, with its CRs and with the tear and origin lines. The
  // AREA line itself is not in it; its tag is hashed apart, in upper case.
  const std::string body =
      "Hello, world.\r--- \r * Origin: " + spec.origin + "\r";
  const std::uint32_t expected = Crc32(KeyBytes(
      {"FIDO.TEST", "Ann Sender", "All", "Test", "15 Dec 92  15:07:09", body}));
  EXPECT_EQ(KeyOf(message), expected);

  // The SEEN-BY and PATH lines that each system adds are not part of it.
  EchomailSpec routed = spec;
  routed.seen_by = "201/329 330 1/2 3/4";
  routed.path = "1/2 201/329";
  MessageSpec other_route = message;
  other_route.text = EchomailText(routed);
  EXPECT_EQ(KeyOf(other_route), expected);

  // Nor is a PATH line without SEEN-BY lines before it.
  for (const char* path : {"1/2", "1/2 201/329"}) {
    MessageSpec path_only = message;
    path_only.text =
        "AREA:FIDO.TEST\rHi\r\x01PATH: " + std::string(path) + "\r";
    EXPECT_EQ(KeyOf(path_only),
              Crc32(KeyBytes({"FIDO.TEST", "Ann Sender", "All", "Test",
                              "15 Dec 92  15:07:09", "Hi\r"})));
  }

  // A MSGID kludge that is not at the start of a line, or has no value,
  // is no MSGID.
  MessageSpec inline_kludge = message;
  // The kludge stands in the middle of a line, so it is ordinary text: it stays in the body and is
  // hashed with it.
  inline_kludge.text = "AREA:FIDO.TEST\rSee \x01MSGID: 1:2/3 4\r";
  EXPECT_EQ(
      KeyOf(inline_kludge),
      Crc32(KeyBytes({"FIDO.TEST", "Ann Sender", "All", "Test",
                      "15 Dec 92  15:07:09", "See \x01MSGID: 1:2/3 4\r"})));
  MessageSpec empty_msgid = message;
  // The MSGID line without a value stays in the hashed body, while the SEEN-BY line after it is
  // dropped.
  empty_msgid.text = "AREA:FIDO.TEST\r\x01MSGID:  \rHi\rSEEN-BY: 1/2\r";
  EXPECT_EQ(KeyOf(empty_msgid),
            Crc32(KeyBytes({"FIDO.TEST", "Ann Sender", "All", "Test",
                            "15 Dec 92  15:07:09", "\x01MSGID:  \rHi\r"})));

  // A date-time that fills its 20 bytes is taken whole; bytes after its
  // NUL are not part of it.
  MessageSpec full_date = message;
  // These are exactly 20 characters, which leaves no room for a NUL, so the reader must stop at
  // the width of the field and not search on into the to-name.
  full_date.date_time = "Tue 15 Dec 92 15:07X";
  EXPECT_EQ(KeyOf(full_date),
            Crc32(KeyBytes({"FIDO.TEST", "Ann Sender", "All", "Test",
                            "Tue 15 Dec 92 15:07X", body})));
  MessageSpec padded_date = message;
  // Here 15 characters are followed by a NUL and two more bytes. Systems may leave such leftovers
  // after the NUL, and hashing them would give copies of one message different keys.
  padded_date.date_time = std::string("15 Dec 92 15:07\0\x7F\x7F", 18);
  EXPECT_EQ(KeyOf(padded_date),
            Crc32(KeyBytes({"FIDO.TEST", "Ann Sender", "All", "Test",
                            "15 Dec 92 15:07", body})));

  // Each part changes the key.
  std::vector<MessageSpec> changed(6, message);
  changed[0].from = "Ann Sender2";
  changed[1].to = "Al";
  changed[2].subject = "Test.";
  changed[3].date_time = "15 Dec 92  15:07:10";
  // The SEEN-BY line does not count towards the key, which leaves the tag as the only difference.
  changed[4].text = "AREA:FIDO.TEST2\r" + body + "SEEN-BY: 1/2\r";
  // The added x is a last line without a CR, and it must be hashed as well.
  changed[5].text = "AREA:FIDO.TEST\r" + body + "x";
  // Parts moved across a separator give another key, too.
  MessageSpec shifted = message;
  shifted.from = "Ann";
  shifted.to = "Sender";
  changed.push_back(shifted);
  // Different bytes can share a CRC-32, so inequality is a fact about these particular strings and
  // not about all changes.
  for (const MessageSpec& m : changed) {
    EXPECT_NE(KeyOf(m), expected) << m.from << "|" << m.to << "|" << m.text;
  }
}

// ---- Packets written by crashmail's crashwrite ----------------------------

bool HaveCrashwrite() {
  // The shell's command -v exits with 0 when it finds the program. Its output is discarded to keep
  // the test log clean.
  return std::system("command -v crashwrite >/dev/null 2>&1") == 0;
}

// Runs crashwrite with the arguments into a new folder of dir and returns
// the one packet it wrote.
std::string Crashwrite(const testing::TempDir& dir, const std::string& folder,
                       const std::string& args) {
  // Each call needs a folder name of its own, because the loop below takes whatever file it finds
  // there as the packet.
  dir.MakeDir(folder);
  const std::string text = dir.Write("text.txt", "Hello world\nSecond line\n");
  // The arguments go to the shell as they are, so callers must put quotes around values that hold
  // blanks.
  const std::string command = "crashwrite DIR '" + dir.File(folder) +
                              "' TEXT '" + text + "' " + args +
                              " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::string packet;
  for (const auto& entry :
       std::filesystem::directory_iterator(dir.File(folder))) {
    EXPECT_TRUE(packet.empty()) << "more than one file";
    packet = testing::ReadBinaryFile(entry.path().string());
  }
  // If crashwrite wrote nothing this is empty, which the reader reports as damaged, so the
  // caller's first check on the packet fails.
  return packet;
}

TEST(CrashwritePacketTest, EchomailNetmailAndKeysAreRead) {
  if (!HaveCrashwrite()) {
    GTEST_SKIP() << "crashwrite (Debian package crashmail) is not installed";
  }
  const testing::TempDir dir;
  const std::string sender =
      "FROMNAME 'Ann Sender' FROMADDR 2:201/329 SUBJECT 'Test subject' ";
  const std::string with_msgid =
      Crashwrite(dir, "a", sender + "AREA fido.test ORIGIN 'My BBS'");
  const std::string without_msgid =
      Crashwrite(dir, "b", sender + "AREA fido.test ORIGIN 'My BBS' NOMSGID");
  const std::string netmail = Crashwrite(
      dir, "c", sender + "TONAME 'Bob Receiver' TOADDR 2:201/330 NOMSGID");

  // One reader reads all three packets, and each result is checked before the next Read.
  PacketReader reader;
  const PacketContents& a = reader.Read(with_msgid);
  ASSERT_FALSE(a.damaged()) << a.damage;
  EXPECT_EQ(a.areas, std::vector<std::string>{"FIDO.TEST"});
  ASSERT_EQ(a.echomail.size(), 1u);
  EXPECT_EQ(a.netmail, 0u);
  EXPECT_EQ(a.end, with_msgid.size());
  // The MSGID carries a serial number of crashwrite's choosing.
  const std::size_t kludge = with_msgid.find("\x01MSGID: ");
  ASSERT_NE(kludge, std::string::npos);
  const std::size_t value = kludge + 8;
  const std::string msgid =
      with_msgid.substr(value, with_msgid.find('\r', value) - value);
  // Searching backwards from position 0 can only match at the very start, so this checks that the
  // MSGID begins with the sender's address.
  EXPECT_EQ(msgid.rfind("2:201/329", 0), 0u) << msgid;
  EXPECT_EQ(a.echomail[0].dupe_key, Crc32(KeyBytes({"FIDO.TEST", msgid})));

  const PacketContents& b = reader.Read(without_msgid);
  ASSERT_FALSE(b.damaged()) << b.damage;
  ASSERT_EQ(b.echomail.size(), 1u);
  // The date-time field follows the packet header and the message's 14
  // bytes of words; the text after the AREA line runs to the text's NUL.
  const std::string date_time =
      without_msgid.substr(58 + 14, without_msgid.find('\0', 58 + 14) - 72);
  // The packet has the tag in lower case as it was passed, while the key below uses upper case.
  // The searched string is 15 bytes long, AREA: with 5, the tag with 9 and the CR, hence the 15
  // added to reach the body.
  const std::size_t area = without_msgid.find("AREA:fido.test\r");
  ASSERT_NE(area, std::string::npos);
  const std::size_t body = area + 15;
  const std::string text =
      without_msgid.substr(body, without_msgid.find('\0', body) - body);
  // The line feeds of the text file have become CRs in the packet. The key below hashes this text
  // up to its NUL, which fits only while crashwrite adds no SEEN-BY or PATH lines.
  EXPECT_EQ(text.rfind("Hello world\rSecond line\r", 0), 0u) << text;
  EXPECT_EQ(b.echomail[0].dupe_key,
            Crc32(KeyBytes({"FIDO.TEST", "Ann Sender", "All", "Test subject",
                            date_time, text})));

  const PacketContents& c = reader.Read(netmail);
  ASSERT_FALSE(c.damaged()) << c.damage;
  EXPECT_TRUE(c.echomail.empty());
  EXPECT_EQ(c.netmail, 1u);

  // Cut anywhere, a real packet is damaged too.
  for (std::size_t size = 0; size < with_msgid.size(); ++size) {
    const std::string cut = with_msgid.substr(0, size);
    EXPECT_TRUE(reader.Read(cut).damaged()) << "size " << size;
  }
}

}  // namespace
}  // namespace torv
