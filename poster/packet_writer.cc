// Writing a packet of echomail messages.
#include "poster/packet_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "common/text/coding.h"

namespace torv {
namespace {

// Builds a packet in memory as one string; nothing here does I/O or keeps state between calls.
// PacketBytes drives the work: Header fills a zeroed block by offset, then each part of the text
// is appended as a message, field by field, and a zero word closes the packet. The text has to
// pass WithCrLineEnds before SplitAtLineEnds, which looks for CR alone. The parts are views into
// that text, so it must outlive the PacketBytes call.
constexpr std::size_t kHeaderSize = 58;
constexpr std::size_t kDateTimeSize = 20;
constexpr std::uint16_t kPacketVersion = 2;
constexpr std::uint16_t kMessageType = 2;
constexpr std::uint8_t kNoProductCode = 0xFE;
// Header's shift swaps the bytes of this word only while its high byte is zero: 0x0001 << 8 gives
// 0x0100, but bits from 0x0100 up would be lost.
constexpr std::uint16_t kCapabilityType2Plus = 0x0001;

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

void Put16(std::string& out, std::uint16_t value) {
  char bytes[2];
  EncodeFixed16(bytes, value);
  out.append(bytes, 2);
}

// Overwrites two bytes that must already exist in `out`: `at` + 2 may not pass its size.
void Put16At(std::string& out, std::size_t at, std::uint16_t value) {
  EncodeFixed16(out.data() + at, value);
}

// A number from 0 to 65535 taking all of `text`.
std::optional<std::uint16_t> Number(std::string_view text) {
  // Wider than 16 bits, so that 65536 is seen and refused instead of wrapping to 0; unsigned, so
  // that from_chars takes no minus sign.
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // For "280x" the parse succeeds but stops at the x, and `stop` != `end` refuses it.
  if (text.empty() || error != std::errc() || stop != end || value > 0xFFFF) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

std::string Header(const PostHeader& post) {
  // Offsets not written below keep these zeros, as does the rest of a short password.
  std::string out(kHeaderSize, '\0');
  const LocalDateTime& t = post.when;
  Put16At(out, 0, post.from.node);
  Put16At(out, 2, post.to.node);
  Put16At(out, 4, static_cast<std::uint16_t>(t.year));
  Put16At(out, 6, static_cast<std::uint16_t>(t.month - 1));
  Put16At(out, 8, static_cast<std::uint16_t>(t.day));
  Put16At(out, 10, static_cast<std::uint16_t>(t.hour));
  Put16At(out, 12, static_cast<std::uint16_t>(t.minute));
  Put16At(out, 14, static_cast<std::uint16_t>(t.second));
  Put16At(out, 18, kPacketVersion);
  Put16At(out, 20, post.from.net);
  Put16At(out, 22, post.to.net);
  out[24] = static_cast<char>(kNoProductCode);
  out[25] = static_cast<char>(post.revision_major);
  // The copy adds no NUL and is held to 8 bytes, so it ends before the zone at offset 34.
  post.password.copy(out.data() + 26,
                     std::min(post.password.size(), kMaxPacketPassword));
  Put16At(out, 34, post.from.zone);
  Put16At(out, 36, post.to.zone);
  // The copy of the capability word is stored byte-swapped.
  Put16At(out, 40, static_cast<std::uint16_t>(kCapabilityType2Plus << 8));
  out[43] = static_cast<char>(post.revision_minor);
  Put16At(out, 44, kCapabilityType2Plus);
  Put16At(out, 46, post.from.zone);
  Put16At(out, 48, post.to.zone);
  Put16At(out, 50, post.from.point);
  Put16At(out, 52, post.to.point);
  return out;
}

// "04 Jan 27  01:48:25", as FTS-0001 writes the date-time.
std::string DateTime(const LocalDateTime& t) {
  char text[32];
  // Gives 19 characters; PacketBytes adds the NUL that makes 20.
  std::snprintf(text, sizeof text, "%02d %s %02d  %02d:%02d:%02d", t.day,
                kMonths[(t.month - 1) % 12], t.year % 100, t.hour, t.minute,
                t.second);
  return text;
}

// "0100", "-0500".
std::string UtcOffset(int minutes) {
  // The sign is taken off first, since / and % would both give negative numbers: -330 becomes 330,
  // then 5 and 30, printed as "-0530".
  const int size = minutes < 0 ? -minutes : minutes;
  char text[16];
  std::snprintf(text, sizeof text, "%s%02d%02d", minutes < 0 ? "-" : "",
                size / 60, size % 60);
  return text;
}

std::string Cut(std::string_view text, std::size_t most) {
  return std::string(text.substr(0, most));
}

bool HasHighBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    // Where char is signed, a byte such as 0xE2 is negative and would fail the comparison without
    // the cast.
    return static_cast<unsigned char>(c) >= 0x80;
  });
}

std::string MessageText(const PostHeader& post, std::string_view part,
                        std::uint32_t serial, bool high_bytes) {
  char serial_text[16];
  std::snprintf(serial_text, sizeof serial_text, "%08x",
                static_cast<unsigned>(serial));
  const std::string address = post.from.Text();
  const std::string net_node =
      std::to_string(post.from.net) + "/" + std::to_string(post.from.node);
  std::string text = "AREA:" + post.area + "\r";
  text += "\x01MSGID: " + address + " " + serial_text + "\r";
  text += "\x01PID: " + post.product + "\r";
  text += "\x01TZUTC: " + UtcOffset(post.when.utc_offset_minutes) + "\r";
  if (high_bytes) {
    // The literal is split because a hex escape takes every hex digit that follows, and the C of
    // CHRS is one.
    text +=
        "\x01"
        "CHRS: CP437 2\r";
  }
  text += part;
  // Without this CR the tear line would run on from a last line that has no line end.
  if (!part.empty() && part.back() != '\r') {
    text += '\r';
  }
  text += "--- " + post.product + "\r";
  const std::string origin_end = " (" + address + ")";
  const std::string origin_start = " * Origin: ";
  // Compared before subtracting, as the unsigned difference would wrap. With the address
  // 2:280/1001 the fixed pieces take 11 and 13 characters, leaving 55 for the origin text.
  const std::size_t room =
      kMaxOriginLine > origin_start.size() + origin_end.size()
          ? kMaxOriginLine - origin_start.size() - origin_end.size()
          : 0;
  text += origin_start + Cut(post.origin, room) + origin_end + "\r";
  text += "SEEN-BY: " + net_node + "\r";
  text += "\x01PATH: " + net_node + "\r";
  return text;
}

}  // namespace

std::string FtnAddress::Text() const {
  std::string text = std::to_string(zone) + ":" + std::to_string(net) + "/" +
                     std::to_string(node);
  if (point != 0) {
    text += "." + std::to_string(point);
  }
  return text;
}

std::optional<FtnAddress> ParseFtnAddress(std::string_view text) {
  const std::size_t colon = text.find(':');
  const std::size_t slash = text.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos ||
      slash < colon) {
    return std::nullopt;
  }
  // Searched from the slash on, so a dot in the zone or net stays in that piece and makes Number
  // refuse it.
  const std::size_t dot = text.find('.', slash);
  const std::string_view node_text =
      text.substr(slash + 1, dot == std::string_view::npos ? std::string::npos
                                                           : dot - slash - 1);
  const auto zone = Number(text.substr(0, colon));
  const auto net = Number(text.substr(colon + 1, slash - colon - 1));
  const auto node = Number(node_text);
  // No dot means point 0, but a dot with nothing after it is refused, because Number takes no
  // empty text.
  const auto point = dot == std::string_view::npos
                         ? std::optional<std::uint16_t>(0)
                         : Number(text.substr(dot + 1));
  if (!zone || !net || !node || !point || *zone == 0) {
    return std::nullopt;
  }
  return FtnAddress{*zone, *net, *node, *point};
}

std::vector<std::string_view> SplitAtLineEnds(std::string_view text,
                                              std::size_t limit) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = start;  // the end of the part so far
    while (end < text.size()) {
      std::size_t line_end = text.find('\r', end);
      line_end =
          line_end == std::string_view::npos ? text.size() : line_end + 1;
      // A part always takes its first line, whatever its length; without `end` > `start` an
      // overlong line would never be passed and the loop would not end. With a limit of 10 and
      // three lines of 4 bytes, the parts are 8 and 4 bytes.
      if (line_end - start > limit && end > start) {
        break;
      }
      end = line_end;
    }
    parts.push_back(text.substr(start, end - start));
    start = end;
  }
  // An empty text still makes one message, and the caller's parts.size() - 1 cannot wrap.
  if (parts.empty()) {
    parts.emplace_back();
  }
  return parts;
}

std::string PartSubject(std::string_view subject, std::size_t number,
                        std::size_t count) {
  if (count <= 1) {
    return Cut(subject, kMaxPostSubject);
  }
  const std::string suffix =
      " (" + std::to_string(number) + "/" + std::to_string(count) + ")";
  // " (1/3)" takes 6 of the 71 characters, leaving 65 for the subject; the min keeps the
  // subtraction from wrapping.
  return Cut(subject,
             kMaxPostSubject - std::min(suffix.size(), kMaxPostSubject)) +
         suffix;
}

std::string PacketBytes(const PostHeader& header,
                        const std::vector<std::string_view>& parts,
                        std::uint32_t first_serial) {
  std::string out = Header(header);
  const std::string date_time = DateTime(header.when);
  const std::string from_name = Cut(header.from_name, kMaxPostName);
  const std::string to_name = Cut(header.to_name, kMaxPostName);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string subject =
        PartSubject(header.subject, i + 1, parts.size());
    // Names and subject are tested as cut, so a high byte that was cut off from them does not
    // count.
    const bool high_bytes = HasHighBytes(parts[i]) || HasHighBytes(from_name) ||
                            HasHighBytes(to_name) || HasHighBytes(subject) ||
                            HasHighBytes(header.origin);
    Put16(out, kMessageType);
    Put16(out, header.from.node);
    Put16(out, header.to.node);
    Put16(out, header.from.net);
    Put16(out, header.to.net);
    Put16(out, 0);  // attribute
    Put16(out, 0);  // cost
    std::string field = date_time;
    field.resize(kDateTimeSize, '\0');
    out += field;
    // The to-name comes first here, unlike the addresses above. A reader finds these fields by
    // their NULs, so an empty one still writes its own.
    for (const std::string* text : {&to_name, &from_name, &subject}) {
      out += *text;
      out += '\0';
    }
    // Each part uses up one serial; the caller must reserve parts.size() of them in a row.
    out +=
        MessageText(header, parts[i],
                    first_serial + static_cast<std::uint32_t>(i), high_bytes);
    out += '\0';
  }
  // Stands where the next message's type would, which tells the reader that no message follows.
  Put16(out, 0);
  return out;
}

std::string WithCrLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      out += '\r';
    } else {
      out += text[i];
      // The CR is already kept, so the LF of a pair is skipped: "a\r\nb\nc" becomes "a\rb\rc".
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
        ++i;
      }
    }
  }
  return out;
}

}  // namespace torv
