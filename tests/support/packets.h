// Builders of byte-exact FidoNet packets (FTS-0001 type 2, FSC-0048 type 2+,
// FSC-0045 type 2.2) and of echomail message texts, for tests.
//
// Every field can be set, including to values a reader must refuse (a
// version word other than 2, a message type other than 2, names without
// room for their NUL, a missing closing word). Free of any test framework.
#ifndef TORV_TESTS_SUPPORT_PACKETS_H_
#define TORV_TESTS_SUPPORT_PACKETS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torv::testing {

enum class PacketKind { kType2, kType2Plus, kType22 };

struct PacketHeaderSpec {
  PacketKind kind = PacketKind::kType2Plus;
  std::uint16_t orig_zone = 2, orig_net = 201, orig_node = 329, orig_point = 0;
  std::uint16_t dest_zone = 2, dest_net = 201, dest_node = 1, dest_point = 0;
  // Month 0 to 11, as FTS-0001 has it. Type 2.2 headers have no date.
  std::uint16_t year = 1992, month = 11, day = 15;
  std::uint16_t hour = 15, minute = 7, second = 9;
  std::string password;       // at most 8 bytes are written
  std::uint16_t version = 2;  // the word at offset 18
};

struct MessageSpec {
  std::uint16_t type = 2;
  std::uint16_t orig_node = 329, dest_node = 1, orig_net = 201, dest_net = 201,
                attribute = 0, cost = 0;
  // Written into the 20-byte field and padded with NULs; a longer text is
  // cut to 20 bytes and has no NUL.
  std::string date_time = "15 Dec 92  15:07:09";
  // Each written as is, then a NUL: a name of 36 bytes or more leaves no
  // room for the NUL within its field.
  std::string to = "All";
  std::string from = "Ann Sender";
  std::string subject = "Test";
  std::string text;  // written as is, then a NUL
};

struct PacketSpec {
  PacketHeaderSpec header;
  std::vector<MessageSpec> messages;
  bool closed = true;    // ends with the zero word
  std::string trailing;  // bytes after that
};

std::string PacketBytes(const PacketSpec& spec);

// An echomail text as tossers write it, lines ending in CR:
//   [^A]AREA:<area> CR
//   [^AMSGID: <msgid> CR]
//   <body>
//   --- CR
//    * Origin: <origin> CR
//   SEEN-BY: <seen_by> CR
//   ^APATH: <path> CR
struct EchomailSpec {
  std::string area = "FIDO.TEST";  // written as is
  bool kludge_area = false;        // "^AAREA:" rather than "AREA:"
  std::string msgid;               // empty: no MSGID line
  std::string body = "Hello, world.\r";
  std::string origin = "Test BBS (2:201/329)";
  std::string seen_by = "201/329 330";
  std::string path = "201/329";
};

std::string EchomailText(const EchomailSpec& spec);

// A packet's message carrying the text of an echomail message.
MessageSpec EchomailMessageSpec(const EchomailSpec& spec);

// The same for an echomail message of `area` with the other fields at their
// defaults; without a MSGID line when `msgid` is empty.
MessageSpec EchoMessage(const std::string& area, const std::string& msgid,
                        const std::string& body = "Hello.\r");

// A packet of the messages with the default header.
std::string PacketOf(const std::vector<MessageSpec>& messages);

// A packet taken apart field by field, trusting nothing, to read back what
// a packet writer wrote.
struct ParsedMessage {
  std::uint16_t type = 0, orig_node = 0, dest_node = 0, orig_net = 0,
                dest_net = 0, attribute = 0, cost = 0;
  std::string date_time;                // all 20 bytes
  std::string to, from, subject, text;  // without their NUL
};

struct ParsedPacket {
  std::string header;  // the 58 bytes
  std::vector<ParsedMessage> messages;
  bool closed = false;  // the zero word after the last message
  std::size_t end = 0;  // just past it
  std::string damage;   // empty when the packet holds together

  // The header's 16-bit word at `offset`.
  std::uint16_t Word(std::size_t offset) const;
};

ParsedPacket ParsePacket(std::string_view bytes);

// The lines of a message's text after its AREA line and its kludges, up to
// its tear line: what its writer put in it.
std::string EchomailBody(const std::string& text);

// A text with CR LF line ends turned into CR, as messages have them.
std::string WithCrLines(std::string text);

}  // namespace torv::testing

#endif  // TORV_TESTS_SUPPORT_PACKETS_H_
