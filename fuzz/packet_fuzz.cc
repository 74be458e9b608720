// Fuzz target: the input as an inbound packet, read for counting.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/text/cp437.h"
#include "counter/packet.h"
#include "fuzz/fuzz_check.h"

namespace {

using torv::PacketContents;

// The smallest message: 14 bytes of words, 20 of date-time and four NULs.
constexpr std::size_t kSmallestMessage = 38;

// Reads a copy of the first n bytes held in a buffer of exactly n bytes, so
// that the sanitizer sees a read past its end.
PacketContents ReadPrefix(torv::PacketReader& reader, std::string_view bytes,
                          std::size_t n) {
  auto copy = std::make_unique<char[]>(n == 0 ? 1 : n);
  if (n > 0) {
    std::memcpy(copy.get(), bytes.data(), n);
  }
  return reader.Read(std::string_view(copy.get(), n));
}

void CheckWellFormed(const PacketContents& c, std::string_view bytes) {
  FUZZ_CHECK(c.end >= torv::kPacketHeaderSize + 2 && c.end <= bytes.size());
  FUZZ_CHECK(bytes[c.end - 2] == '\0' && bytes[c.end - 1] == '\0');
  const std::size_t messages = c.echomail.size() + c.netmail + c.bad_area_lines;
  FUZZ_CHECK(messages * kSmallestMessage <=
             c.end - 2 - torv::kPacketHeaderSize);

  for (std::size_t i = 0; i < c.areas.size(); ++i) {
    const std::string& tag = c.areas[i];
    FUZZ_CHECK(!tag.empty() && tag.size() <= torv::kMaxAreaTag);
    FUZZ_CHECK(torv::UpperCaseText(tag) == tag);
    for (char ch : tag) {
      FUZZ_CHECK(static_cast<unsigned char>(ch) > 0x20);
    }
    for (std::size_t j = 0; j < i; ++j) {
      FUZZ_CHECK(c.areas[j] != tag);
    }
  }
  // Areas are listed in the order the messages first name them, and every
  // area listed is named by a message.
  std::uint32_t next_new_area = 0;
  for (const torv::EchomailMessage& message : c.echomail) {
    FUZZ_CHECK(message.area <= next_new_area);
    FUZZ_CHECK(message.area < c.areas.size());
    if (message.area == next_new_area) {
      ++next_new_area;
    }
  }
  FUZZ_CHECK(next_new_area == c.areas.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // A reader that has read other inputs before must read this one as a
  // fresh reader does.
  static torv::PacketReader reused;

  torv::PacketReader reader;
  const PacketContents contents = reader.Read(bytes);
  FUZZ_CHECK(reused.Read(bytes) == contents);

  if (contents.damaged()) {
    // Nothing of a damaged packet may be counted.
    FUZZ_CHECK(contents.areas.empty() && contents.echomail.empty());
    FUZZ_CHECK(contents.netmail == 0 && contents.bad_area_lines == 0);
    FUZZ_CHECK(contents.end == 0);
    return 0;
  }
  CheckWellFormed(contents, bytes);
  // The packet ends at its closing word: the bytes up to it read the same,
  // and one byte less is damaged.
  FUZZ_CHECK(ReadPrefix(reader, bytes, contents.end) == contents);
  FUZZ_CHECK(ReadPrefix(reader, bytes, contents.end - 1).damaged());
  return 0;
}
