// Reading a packet for counting: checks every length against the bytes
// that are there, classifies each message and makes its dupe key.
#include "counter/packet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "common/text/coding.h"
#include "common/text/cp437.h"
#include "common/text/text.h"
#include "counter/crc32.h"

namespace torv {
namespace {

// The length is given because a view built from the literal alone would stop at its NUL and be
// empty, leaving the key parts unseparated.
constexpr std::string_view kNul("\0", 1);
constexpr std::string_view kAreaPrefix = "AREA:";
constexpr std::string_view kMsgIdPrefix = "\x01MSGID:";
constexpr std::string_view kSeenByPrefix = "SEEN-BY:";
constexpr std::string_view kPathPrefix = "\x01PATH:";
constexpr char kKludge = '\x01';

// The offset of the first `c` in text at or after `from`, or npos.
std::size_t Find(std::string_view text, std::size_t from, char c) {
  // Callers pass at + 1, which equals the size when the hit was the last byte. Past the end the
  // unsigned count given to memchr would wrap around.
  if (from >= text.size()) {
    return std::string_view::npos;
  }
  const void* hit = std::memchr(text.data() + from, c, text.size() - from);
  if (hit == nullptr) {
    return std::string_view::npos;
  }
  return static_cast<std::size_t>(static_cast<const char*>(hit) - text.data());
}

// The start of the line after the one holding offset `at`: past its CR and
// an LF right after it; text.size() when there is no further line.
std::size_t NextLine(std::string_view text, std::size_t at) {
  std::size_t cr = Find(text, at, '\r');
  if (cr == std::string_view::npos) {
    return text.size();
  }
  ++cr;
  if (cr < text.size() && text[cr] == '\n') {
    ++cr;
  }
  return cr;
}

// True when offset `at` starts a line of a text whose first line starts at
// `first`.
bool StartsLine(std::string_view text, std::size_t first, std::size_t at) {
  if (at == first) {
    return true;
  }
  if (at <= first) {
    return false;
  }
  if (text[at - 1] == '\r') {
    return true;
  }
  // An LF starts a new line only as the second half of a CR LF pair. The middle test keeps at - 2
  // from reaching back before `first`.
  return text[at - 1] == '\n' && at - 1 > first && text[at - 2] == '\r';
}

// The value of the first "^AMSGID:" line at or after `first`, without its
// surrounding blanks; empty when there is none.
std::string_view FindMsgId(std::string_view text, std::size_t first) {
  // Jumps from one ^A to the next instead of walking every line; a ^A in the middle of a line is
  // passed over.
  for (std::size_t at = Find(text, first, kKludge);
       at != std::string_view::npos; at = Find(text, at + 1, kKludge)) {
    if (!StartsLine(text, first, at) ||
        text.substr(at, kMsgIdPrefix.size()) != kMsgIdPrefix) {
      continue;
    }
    std::size_t start = at + kMsgIdPrefix.size();
    std::size_t end = Find(text, start, '\r');
    if (end == std::string_view::npos) {
      end = text.size();
    }
    while (start < end && IsBlank(text[start])) {
      ++start;
    }
    while (end > start && IsBlank(text[end - 1])) {
      --end;
    }
    // The first MSGID line decides even when its value is empty: later ones are not looked at, and
    // AddEchomail then builds the key from the fields.
    return text.substr(start, end - start);
  }
  return {};
}

// The start of the first line at or after `first` that begins with
// "SEEN-BY:" or "^APATH:", or text.size().
std::size_t ControlLinesStart(std::string_view text, std::size_t first) {
  for (std::size_t at = first; at < text.size(); at = NextLine(text, at)) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kSeenByPrefix) || rest.starts_with(kPathPrefix)) {
      return at;
    }
  }
  return text.size();
}

std::string Where(std::uint32_t number, std::size_t offset) {
  return "message " + std::to_string(number) + " at offset " +
         std::to_string(offset);
}

}  // namespace

// Members are cleared one by one so that the vectors keep their capacity. On damage they are
// cleared again, because messages ahead of the damaged one have already been added.
const PacketContents& PacketReader::Read(std::string_view packet) {
  contents_.damage.clear();
  contents_.areas.clear();
  contents_.echomail.clear();
  contents_.netmail = 0;
  contents_.bad_area_lines = 0;
  contents_.end = 0;
  area_crcs_.clear();
  // The table keeps the size it grew to for earlier packets. It must stay a power of two, as
  // InternArea finds slots by masking with size - 1; 64 and its doublings are.
  slots_.assign(slots_.empty() ? 64 : slots_.size(), 0);
  // Makes the first echomail message go through InternArea; otherwise last_area_ could point into
  // the previous packet's area list, which is now empty.
  last_raw_tag_.clear();
  if (!ReadPacket(packet)) {
    contents_.areas.clear();
    contents_.echomail.clear();
    contents_.netmail = 0;
    contents_.bad_area_lines = 0;
    contents_.end = 0;
  }
  return contents_;
}

bool PacketReader::ReadPacket(std::string_view packet) {
  if (packet.size() < kPacketHeaderSize) {
    return Damage(
        "the packet header is cut short: " + std::to_string(packet.size()) +
        " of " + std::to_string(kPacketHeaderSize) + " bytes");
  }
  const std::uint16_t version =
      DecodeFixed16(packet.data() + kPacketVersionOffset);
  if (version != kPacketVersion) {
    return Damage("packet version " + std::to_string(version) + " at offset " +
                  std::to_string(kPacketVersionOffset) + ", not " +
                  std::to_string(kPacketVersion));
  }
  std::size_t pos = kPacketHeaderSize;
  for (std::uint32_t number = 1;; ++number) {
    // The subtraction cannot wrap: `pos` is the header size, already checked, or one past a NUL
    // that ReadMessage found inside the packet.
    if (packet.size() - pos < 2) {
      return Damage("the packet ends at offset " + std::to_string(pos) +
                    " without its closing zero word");
    }
    const std::uint16_t type = DecodeFixed16(packet.data() + pos);
    if (type == 0) {
      contents_.end = pos + 2;
      return true;
    }
    if (type != kPackedMessageType) {
      return Damage(Where(number, pos) + " has type " + std::to_string(type) +
                    ", not " + std::to_string(kPackedMessageType));
    }
    if (!ReadMessage(packet, number, &pos)) {
      return false;
    }
  }
}

bool PacketReader::ReadMessage(std::string_view packet, std::uint32_t number,
                               std::size_t* pos) {
  // Kept for the damage texts, which name the offset of the message's type word. *pos itself moves
  // only once the text's NUL has been found.
  const std::size_t start = *pos;
  const auto past_end = [&] {
    return Damage(Where(number, start) + " runs past the end of the packet");
  };
  if (packet.size() - start < kMessageFixedSize + kDateTimeSize) {
    return past_end();
  }
  std::string_view date_time =
      packet.substr(start + kMessageFixedSize, kDateTimeSize);
  // Without a NUL, find gives npos and substr keeps all 20 bytes.
  date_time = date_time.substr(0, date_time.find('\0'));

  std::size_t at = start + kMessageFixedSize + kDateTimeSize;
  std::string_view fields[3];
  constexpr std::size_t kMaxima[3] = {kMaxToName, kMaxFromName, kMaxSubject};
  constexpr const char* kNames[3] = {"to-name", "from-name", "subject"};
  for (int i = 0; i < 3; ++i) {
    // substr cuts the window at the packet's end, which tells the two faults apart. A to-name with
    // 10 bytes left and no NUL runs past the end; one with 36 bytes and no NUL is too long.
    const std::string_view window = packet.substr(at, kMaxima[i]);
    const std::size_t nul = window.find('\0');
    if (nul == std::string_view::npos) {
      if (window.size() < kMaxima[i]) {
        return past_end();
      }
      return Damage(Where(number, start) + ": the " + kNames[i] +
                    " at offset " + std::to_string(at) +
                    " has no NUL within its " + std::to_string(kMaxima[i]) +
                    " bytes");
    }
    fields[i] = window.substr(0, nul);
    at += nul + 1;
  }

  const std::size_t text_end = Find(packet, at, '\0');
  if (text_end == std::string_view::npos) {
    return past_end();
  }
  const std::string_view text = packet.substr(at, text_end - at);
  *pos = text_end + 1;

  // tag_start is 1 only when that byte exists, so the substr below stays in range even for an
  // empty text.
  std::size_t tag_start = text.starts_with(kKludge) ? 1 : 0;
  if (text.substr(tag_start, kAreaPrefix.size()) != kAreaPrefix) {
    ++contents_.netmail;
    return true;
  }
  // For "AREA: fidonews" tag_start goes to 5, then past the blank to 6; tag_end stops at 14,
  // giving a tag of 8 bytes.
  tag_start += kAreaPrefix.size();
  while (tag_start < text.size() && IsBlank(text[tag_start])) {
    ++tag_start;
  }
  std::size_t tag_end = tag_start;
  // Where char is signed, bytes from 0x80 up would compare as negative and end the tag early
  // without the cast.
  while (tag_end < text.size() &&
         static_cast<unsigned char>(text[tag_end]) > 0x20) {
    ++tag_end;
  }
  const std::size_t tag_size = tag_end - tag_start;
  // AddEchomail relies on this limit: it upper-cases the tag into a buffer of kMaxAreaTag bytes.
  if (tag_size == 0 || tag_size > kMaxAreaTag) {
    ++contents_.bad_area_lines;
    return true;
  }
  // The fields were read in packet order, to-name first, while the key takes from-name first,
  // hence fields[1] before fields[0].
  AddEchomail(text.substr(tag_start, tag_size), fields[1], fields[0], fields[2],
              date_time, text, NextLine(text, tag_end));
  return true;
}

void PacketReader::AddEchomail(std::string_view raw_tag, std::string_view from,
                               std::string_view to, std::string_view subject,
                               std::string_view date_time,
                               std::string_view text, std::size_t body) {
  std::uint32_t area = last_area_;
  // Compares the tag as written, so a change of letter case alone misses here, but InternArea
  // still returns the same index.
  if (last_raw_tag_.empty() || raw_tag != last_raw_tag_) {
    char upper[kMaxAreaTag];
    for (std::size_t i = 0; i < raw_tag.size(); ++i) {
      upper[i] = UpperCaseChar(raw_tag[i]);
    }
    const std::string_view upper_tag(upper, raw_tag.size());
    // This CRC serves twice: it picks the slot in the index and is the state from which every key
    // of the area continues.
    area = InternArea(upper_tag, Crc32Update(Crc32(upper_tag), kNul));
    last_raw_tag_.assign(raw_tag);
    last_area_ = area;
  }

  std::uint32_t key = area_crcs_[area];
  const std::string_view msgid = FindMsgId(text, body);
  if (!msgid.empty()) {
    key = Crc32Update(key, msgid);
  } else {
    // The NUL after each part keeps "AB", "C" and "A", "BC" from giving the same key.
    for (std::string_view part : {from, to, subject, date_time}) {
      key = Crc32Update(Crc32Update(key, part), kNul);
    }
    // ControlLinesStart returns at least `body`, so the length cannot wrap. It is `body` itself
    // when the control lines come first, and BODY is then empty.
    key = Crc32Update(key,
                      text.substr(body, ControlLinesStart(text, body) - body));
  }
  contents_.echomail.push_back({area, key});
}

// Probes slot after slot from the one the CRC picks. Tags are compared in full, so areas with
// equal CRCs stay apart. tag_crc must always be made the same way from the tag, or one area could
// be entered twice.
std::uint32_t PacketReader::InternArea(std::string_view upper_tag,
                                       std::uint32_t tag_crc) {
  std::size_t mask = slots_.size() - 1;
  std::size_t slot = tag_crc & mask;
  while (slots_[slot] != 0) {
    const std::uint32_t index = slots_[slot] - 1;
    if (contents_.areas[index] == upper_tag) {
      return index;
    }
    slot = (slot + 1) & mask;
  }
  const auto index = static_cast<std::uint32_t>(contents_.areas.size());
  contents_.areas.emplace_back(upper_tag);
  area_crcs_.push_back(tag_crc);
  slots_[slot] = index + 1;

  // Kept at most half full, so a probe always ends at an empty slot.
  if (2 * contents_.areas.size() > slots_.size()) {
    // The 33rd area turns 64 slots into 128. Positions depend on the mask, so all are placed anew
    // from the stored CRCs; no tags are compared, as the areas are distinct. Area indexes do not
    // change, so messages already added stay right.
    slots_.assign(2 * slots_.size(), 0);
    mask = slots_.size() - 1;
    for (std::uint32_t i = 0; i < contents_.areas.size(); ++i) {
      std::size_t s = area_crcs_[i] & mask;
      while (slots_[s] != 0) {
        s = (s + 1) & mask;
      }
      slots_[s] = i + 1;
    }
  }
  return index;
}

// Returns false so that a caller can report and leave in one statement. The reason must not be
// empty, since damaged() tests just that.
bool PacketReader::Damage(std::string reason) {
  contents_.damage = std::move(reason);
  return false;
}

}  // namespace torv
