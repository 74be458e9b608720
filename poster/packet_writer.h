// An outbound FidoNet packet of echomail messages, as a tosser takes it
// from its inbound: a type 2+ header (FSC-0048, the layout FSC-0039 and
// the tossers' own post commands write), then one packed message per part
// of the text, then the closing zero word. All integers are 16-bit
// little-endian.
//
// Header (58 bytes):
//
//   offset  field                    offset  field
//        0  orig node                    34  orig zone (QMail)
//        2  dest node                    36  dest zone (QMail)
//        4  year                         38  aux net, 0
//        6  month, 0 to 11               40  capability word copy, 0x0100
//        8  day                          42  product code high, 0
//       10  hour                         43  product revision minor
//       12  minute                       44  capability word, 0x0001 (2+)
//       14  second                       46  orig zone
//       16  baud, 0                      48  dest zone
//       18  version, 2                   50  orig point
//       20  orig net                     52  dest point
//       22  dest net                     54  product data, 0
//       24  product code low, 0xFE (none assigned)
//       25  product revision major
//       26  password, 8 bytes, NUL-padded
//
// Packed message: type 2, orig node, dest node, orig net, dest net,
// attribute 0, cost 0, the date-time "04 Jan 27  01:48:25" in 20 bytes
// with its NUL, then to-name, from-name and subject each ending in a NUL
// (at most 35, 35 and 71 characters), then the text ending in a NUL:
//
//   AREA:<tag>
//   ^AMSGID: <address> <serial, 8 hex digits>
//   ^APID: <product>
//   ^ATZUTC: <[-]hhmm>
//   ^ACHRS: CP437 2            when the message has bytes from 0x80 on
//   <the part's lines>
//   --- <product>
//    * Origin: <origin> (<address>)   at most 79 characters
//   SEEN-BY: <net>/<node>
//   ^APATH: <net>/<node>
//
// every line ending in CR. The parts of a longer text are numbered in
// their subjects: "Weekly Echomail Statistics (1/3)".
#ifndef TORV_POSTER_PACKET_WRITER_H_
#define TORV_POSTER_PACKET_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/host/platform.h"

namespace torv {

// Most characters of the header's texts, without their NUL.
inline constexpr std::size_t kMaxPostName = 35;
inline constexpr std::size_t kMaxPostSubject = 71;
inline constexpr std::size_t kMaxPacketPassword = 8;
// The origin line, all of it (FTS-0004).
inline constexpr std::size_t kMaxOriginLine = 79;

// A FidoNet address, zone:net/node[.point].
struct FtnAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;

  // "2:280/1001", "2:280/1001.5".
  std::string Text() const;
  bool operator==(const FtnAddress&) const = default;
};

// The address in `text`, or nullopt when it is not zone:net/node[.point]
// with each number from 0 to 65535 (the zone from 1).
std::optional<FtnAddress> ParseFtnAddress(std::string_view text);

// What every message of a post carries.
struct PostHeader {
  FtnAddress from;       // the system that posts
  FtnAddress to;         // the packet's and the messages' destination
  std::string password;  // at most kMaxPacketPassword
  std::string area;
  std::string from_name;  // cut to kMaxPostName when longer
  std::string to_name;    // likewise
  std::string subject;    // cut so that the part's number fits
  std::string origin;     // cut so that the origin line fits
  // The program in the PID kludge and the tear line: "TORVPOST 1.10".
  std::string product;
  std::uint8_t revision_major = 0;
  std::uint8_t revision_minor = 0;
  LocalDateTime when;  // the packet's and the messages' date
};

// The text cut into parts of at most `limit` bytes, each ending at a line
// end (CR) where the text has one; a single line longer than the limit is
// a part of its own. An empty text is one empty part.
std::vector<std::string_view> SplitAtLineEnds(std::string_view text,
                                              std::size_t limit);

// The subject of part `number` (1-based) of `count`: the subject alone for
// one part, else followed by " (number/count)", the subject cut so that
// the whole keeps to kMaxPostSubject.
std::string PartSubject(std::string_view subject, std::size_t number,
                        std::size_t count);

// The whole packet: one message per part, the serials of their MSGIDs
// `first_serial`, `first_serial` + 1 ... Each part's lines end in CR.
std::string PacketBytes(const PostHeader& header,
                        const std::vector<std::string_view>& parts,
                        std::uint32_t first_serial);

// A text whose lines end in CR LF, CR or LF, with every line end a CR.
std::string WithCrLineEnds(std::string_view text);

}  // namespace torv

#endif  // TORV_POSTER_PACKET_WRITER_H_
