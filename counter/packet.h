// An inbound FidoNet packet read for counting: the echomail messages it
// holds, each with its area and dupe key, or the reason it is damaged.
//
// A packet is a 58-byte header, then packed messages, then a 16-bit zero.
// All integers are 16-bit little-endian. Of the header only the version word
// is read, so type 2, 2+ and 2.2 headers are all accepted:
//
//   offset  width  field
//       18      2  packet version, must be 2
//
// A packed message, at offset m:
//
//   offset  width  field
//        0      2  message type, must be 2
//        2     12  orig node, dest node, orig net, dest net, attribute, cost
//       14     20  date-time, text up to its first NUL (all 20 when none)
//       34    var  to-name    NUL-terminated, at most 36 bytes with the NUL
//              var  from-name  NUL-terminated, at most 36 bytes with the NUL
//              var  subject    NUL-terminated, at most 72 bytes with the NUL
//              var  text       NUL-terminated, lines ending in CR
//
// Nothing in the packet is trusted: a packet is damaged when its header is
// shorter than 58 bytes or its version word is not 2, when a message runs
// past the end, when a name or subject has no NUL within its maximum (a
// longer field is not FTS-0001 and is taken as damage, not cut), when a
// word where a message or the end should start is neither 2 nor 0, or when
// the packet ends without the closing zero word. Bytes after the closing
// zero word are ignored. A damaged packet yields nothing but its reason.
//
// A line of the text starts at the start of the text, after a CR, or after
// a CR LF pair. A message is echomail when its text starts with "AREA:"
// (upper case, optionally after one ^A as FSC-0068 recommends reading it).
// After the colon, blanks (space, tab) are skipped; the echotag is the run
// of bytes above 0x20 that follows, and the rest of the line is ignored.
// The echotag is upper-cased with UpperCaseChar. An AREA line without a
// tag, or with one longer than kMaxAreaTag, is a bad area line: that
// message is neither echomail nor netmail. Any other message is netmail.
//
// The dupe key of an echomail message is a CRC-32 (counter/crc32.h). NUL
// separates the parts, as no part can hold a NUL:
//
//   with a MSGID:     TAG NUL MSGID
//   without a MSGID:  TAG NUL FROM NUL TO NUL SUBJECT NUL DATETIME NUL BODY
//
// TAG is the upper-cased echotag. MSGID is the value of the first line of
// the text that starts with "^AMSGID:" (FTS-0009): the rest of that line up
// to its CR, without leading and trailing blanks; a line with an empty value
// counts as no MSGID. FROM, TO and SUBJECT are the fields' bytes before
// their NUL, DATETIME the date-time's bytes before its first NUL. BODY is the
// text after the AREA line's CR (and an LF right after it) up to the first
// line that starts with "SEEN-BY:" or "^APATH:", or to the end of the text:
// every system that passes a message on adds to those lines, so two copies
// of one message that came by different links differ only there.
#ifndef TORV_COUNTER_PACKET_H_
#define TORV_COUNTER_PACKET_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torv {

// Packet header.
inline constexpr std::size_t kPacketHeaderSize = 58;
inline constexpr std::size_t kPacketVersionOffset = 18;
inline constexpr std::uint16_t kPacketVersion = 2;

// Packed message.
inline constexpr std::uint16_t kPackedMessageType = 2;
inline constexpr std::size_t kMessageFixedSize = 14;
inline constexpr std::size_t kDateTimeSize = 20;
inline constexpr std::size_t kMaxToName = 36;    // bytes, with the NUL
inline constexpr std::size_t kMaxFromName = 36;  // bytes, with the NUL
inline constexpr std::size_t kMaxSubject = 72;   // bytes, with the NUL

// The longest echotag an area of the echomail processor can have; a longer
// one names no area of this system.
inline constexpr std::size_t kMaxAreaTag = 50;

struct EchomailMessage {
  std::uint32_t area = 0;  // index into PacketContents::areas
  std::uint32_t dupe_key = 0;

  bool operator==(const EchomailMessage&) const = default;
};

// What counting needs of one packet.
struct PacketContents {
  // Empty for a well-formed packet. Otherwise what is wrong and where, such
  // as "message 3 at offset 1234 runs past the end of the packet"; then
  // every other member is empty or zero.
  std::string damage;
  // The distinct upper-cased echotags, in the order they first appear.
  std::vector<std::string> areas;
  // The echomail messages, in packet order.
  std::vector<EchomailMessage> echomail;
  std::uint32_t netmail = 0;
  std::uint32_t bad_area_lines = 0;
  // The offset just past the closing zero word.
  std::size_t end = 0;

  bool damaged() const { return !damage.empty(); }
  bool operator==(const PacketContents&) const = default;
};

// Reads packets one after another, reusing its buffers, so that reading
// many packets allocates little.
class PacketReader {
 public:
  // Reads a whole packet held in memory. The contents stay valid until the
  // next Read and hold no reference into `packet`.
  const PacketContents& Read(std::string_view packet);

 private:
  bool ReadPacket(std::string_view packet);
  // Reads the message at *pos; false (with the damage set) when it is
  // damaged, otherwise *pos is moved past it.
  bool ReadMessage(std::string_view packet, std::uint32_t number,
                   std::size_t* pos);
  void AddEchomail(std::string_view raw_tag, std::string_view from,
                   std::string_view to, std::string_view subject,
                   std::string_view date_time, std::string_view text,
                   std::size_t body);
  // The index in contents_.areas of the upper-cased tag, added when new.
  std::uint32_t InternArea(std::string_view upper_tag, std::uint32_t tag_crc);
  bool Damage(std::string reason);

  PacketContents contents_;
  // CRC-32 of "TAG NUL" of each area, the start of its messages' keys.
  std::vector<std::uint32_t> area_crcs_;
  // Open-addressing index of the areas by tag CRC: area index + 1, or 0.
  std::vector<std::uint32_t> slots_;
  // The tag as written in the last echomail message and its area, which
  // spares the upper-casing when messages of one area follow each other.
  std::string last_raw_tag_;
  std::uint32_t last_area_ = 0;
};

}  // namespace torv

#endif  // TORV_COUNTER_PACKET_H_
