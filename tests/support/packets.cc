// Builders of byte-exact FidoNet packets.
#include "tests/support/packets.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace torv::testing {
namespace {

// Builds packets as byte strings and takes them apart again. PacketBytes joins a 58-byte header,
// the messages, the closing zero word and any trailing bytes; the echomail helpers only fill in
// the specs it works from. ParsePacket walks the same layout with a bounds check before each read,
// and EchomailBody cuts a text back to its body. Words are stored low byte first in both
// directions: 329 is 0x0149 and becomes the bytes 49 01.
void Put16(std::string& out, std::size_t offset, std::uint16_t value) {
  out[offset] = static_cast<char>(value & 0xFF);
  out[offset + 1] = static_cast<char>(value >> 8);
}

void Append16(std::string& out, std::uint16_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8));
}

// Replaces as many bytes as it writes, so the header keeps its length and later offsets hold. A
// shorter value leaves the NULs after it; one that fills the field has none.
void PutBytes(std::string& out, std::size_t offset, const std::string& value,
              std::size_t max) {
  out.replace(offset, std::min(value.size(), max), value, 0, max);
}

std::string Header(const PacketHeaderSpec& h) {
  // Fields not set below stay zero; a plain type 2 header is zero from offset 38 on.
  std::string out(58, '\0');
  Put16(out, 0, h.orig_node);
  Put16(out, 2, h.dest_node);
  Put16(out, 18, h.version);
  Put16(out, 20, h.orig_net);
  Put16(out, 22, h.dest_net);
  out[24] = '\xFE';  // product code: none registered
  out[25] = 1;       // product revision
  PutBytes(out, 26, h.password, 8);
  Put16(out, 34, h.orig_zone);
  Put16(out, 36, h.dest_zone);
  // Type 2.2 puts the points at offsets 4 and 6, where the other kinds have year and month, so it
  // must return before the date is written.
  if (h.kind == PacketKind::kType22) {
    Put16(out, 4, h.orig_point);
    Put16(out, 6, h.dest_point);
    Put16(out, 16, 2);  // sub-version
    PutBytes(out, 38, "fidonet", 8);
    PutBytes(out, 46, "fidonet", 8);
    return out;
  }
  Put16(out, 4, h.year);
  Put16(out, 6, h.month);
  Put16(out, 8, h.day);
  Put16(out, 10, h.hour);
  Put16(out, 12, h.minute);
  Put16(out, 14, h.second);
  if (h.kind == PacketKind::kType2Plus) {
    Put16(out, 40, 0x0100);  // capability word, byte-swapped copy
    Put16(out, 44, 0x0001);  // capability word: type 2+
    Put16(out, 46, h.orig_zone);
    Put16(out, 48, h.dest_zone);
    Put16(out, 50, h.orig_point);
    Put16(out, 52, h.dest_point);
  }
  return out;
}

void AppendMessage(std::string& out, const MessageSpec& m) {
  // The order is that of the bytes in the packet. Seven words and the 20-byte date make the 34
  // bytes that ParsePacket expects before the names.
  for (std::uint16_t word : {m.type, m.orig_node, m.dest_node, m.orig_net,
                             m.dest_net, m.attribute, m.cost}) {
    Append16(out, word);
  }
  std::string date_time = m.date_time.substr(0, 20);
  date_time.resize(20, '\0');
  out += date_time;
  for (const std::string* field : {&m.to, &m.from, &m.subject, &m.text}) {
    out += *field;
    out.push_back('\0');
  }
}

}  // namespace

std::string PacketBytes(const PacketSpec& spec) {
  std::string out = Header(spec.header);
  for (const MessageSpec& message : spec.messages) {
    AppendMessage(out, message);
  }
  // Without the zero word a reader runs into the end of the data, or takes the trailing bytes for
  // another message.
  if (spec.closed) {
    Append16(out, 0);
  }
  out += spec.trailing;
  return out;
}

std::string EchomailText(const EchomailSpec& spec) {
  // The literal is split because "A" is a hex digit and would otherwise be read as part of the
  // \x01 escape.
  std::string text = spec.kludge_area ? "\x01"
                                        "AREA:"
                                      : "AREA:";
  text += spec.area + "\r";
  if (!spec.msgid.empty()) {
    text += "\x01MSGID: " + spec.msgid + "\r";
  }
  // The body has to end in its own CR, or the tear line would run on from its last line.
  text += spec.body;
  text += "--- \r * Origin: " + spec.origin + "\r";
  text += "SEEN-BY: " + spec.seen_by + "\r";
  text += "\x01PATH: " + spec.path + "\r";
  return text;
}

MessageSpec EchomailMessageSpec(const EchomailSpec& spec) {
  MessageSpec message;
  message.to = "All";
  message.text = EchomailText(spec);
  return message;
}

MessageSpec EchoMessage(const std::string& area, const std::string& msgid,
                        const std::string& body) {
  EchomailSpec echo;
  echo.area = area;
  echo.msgid = msgid;
  echo.body = body;
  return EchomailMessageSpec(echo);
}

std::string PacketOf(const std::vector<MessageSpec>& messages) {
  PacketSpec spec;
  spec.messages = messages;
  return PacketBytes(spec);
}

namespace {

// The casts keep bytes of 0x80 and up from turning negative where char is signed. The caller makes
// sure that at + 1 is within the bytes.
std::uint16_t Word16(std::string_view bytes, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                    static_cast<unsigned char>(bytes[at + 1])
                                        << 8);
}

// The text from *at to its NUL, *at moved past the NUL; false when there
// is none.
bool NulText(std::string_view bytes, std::size_t* at, std::string* text) {
  // When no NUL follows, both *at and *text are left as they were.
  const std::size_t nul = bytes.find('\0', *at);
  if (nul == std::string_view::npos) {
    return false;
  }
  *text = std::string(bytes.substr(*at, nul - *at));
  *at = nul + 1;
  return true;
}

}  // namespace

std::uint16_t ParsedPacket::Word(std::size_t offset) const {
  return Word16(header, offset);
}

// Success is the return at the zero word; each other way out of the loop sets `damage`. Messages
// read whole before the damage are kept.
ParsedPacket ParsePacket(std::string_view bytes) {
  ParsedPacket packet;
  if (bytes.size() < 58) {
    packet.damage = "header cut short";
    return packet;
  }
  packet.header = std::string(bytes.substr(0, 58));
  std::size_t at = 58;
  while (at + 2 <= bytes.size()) {
    const std::uint16_t type = Word16(bytes, at);
    // Any other value starts a message, even a type a reader should refuse. Bytes after the zero
    // word are not looked at; `end` shows where they begin.
    if (type == 0) {
      packet.closed = true;
      packet.end = at + 2;
      return packet;
    }
    if (at + 34 > bytes.size()) {
      break;
    }
    ParsedMessage m;
    m.type = type;
    m.orig_node = Word16(bytes, at + 2);
    m.dest_node = Word16(bytes, at + 4);
    m.orig_net = Word16(bytes, at + 6);
    m.dest_net = Word16(bytes, at + 8);
    m.attribute = Word16(bytes, at + 10);
    m.cost = Word16(bytes, at + 12);
    m.date_time = std::string(bytes.substr(at + 14, 20));
    at += 34;
    if (!NulText(bytes, &at, &m.to) || !NulText(bytes, &at, &m.from) ||
        !NulText(bytes, &at, &m.subject) || !NulText(bytes, &at, &m.text)) {
      break;
    }
    packet.messages.push_back(std::move(m));
  }
  // Counts from one: with two whole messages read, the damage is put at message 3.
  packet.damage = "message " + std::to_string(packet.messages.size() + 1) +
                  " or the closing word cut short";
  return packet;
}

std::string EchomailBody(const std::string& text) {
  std::size_t start = 0;
  // Stops at the first line of another sort, so a kludge further down stays in the result.
  while (start < text.size() &&
         (text[start] == '\x01' || text.compare(start, 5, "AREA:") == 0)) {
    const std::size_t end = text.find('\r', start);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  // The last tear line counts, so one quoted in the body does not cut it short. In
  // "AREA:X\rHi\r--- \r" the body starts at 7 and the CR before the tear is at 9, which gives
  // "Hi\r" with its own CR.
  const std::size_t tear = text.rfind("\r--- ");
  return tear == std::string::npos || tear < start
             ? text.substr(start)
             : text.substr(start, tear + 1 - start);
}

std::string WithCrLines(std::string text) {
  // Searches from the start each time, so "\r\n\n" shrinks to a single CR. An LF with no CR before
  // it stays.
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) {
    text.erase(at + 1, 1);
  }
  return text;
}

}  // namespace torv::testing
