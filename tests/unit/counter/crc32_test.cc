// CRC-32: known values, incremental use, and the folding path held to the
// table-driven one.
#include "counter/crc32.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace torv {
namespace {

// Deterministic bytes of every value.
std::string Noise(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1103515245u + 12345u;
    c = static_cast<char>(state >> 23);
  }
  return bytes;
}

// Values as zlib computes them.
TEST(Crc32Test, KnownValues) {
  std::string ramp;
  for (int i = 0; i < 1024; ++i) {
    ramp.push_back(static_cast<char>(i & 0xFF));
  }
  const struct {
    std::string bytes;
    std::uint32_t crc;
  } cases[] = {
      {"", 0},
      {"a", 0xE8B7BE43},
      {"123456789", 0xCBF43926},
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},
      {ramp, 0xB70B4C26},
      {std::string(1 << 20, '\0'), 0xA738EA1C},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Crc32(c.bytes), c.crc) << c.bytes.size() << " bytes";
    EXPECT_EQ(Crc32UpdatePortable(0, c.bytes), c.crc) << c.bytes.size();
  }
}

TEST(Crc32Test, SplitUpdateEqualsOneShot) {
  const std::string bytes = Noise(700);
  const std::uint32_t whole = Crc32(bytes);
  for (std::size_t split = 0; split <= bytes.size(); ++split) {
    const std::string_view view(bytes);
    EXPECT_EQ(Crc32Update(Crc32(view.substr(0, split)), view.substr(split)),
              whole)
        << "split at " << split;
  }
}

// Every length around the folding block sizes, at every alignment, from a
// non-zero starting CRC, agrees with the table-driven computation.
TEST(Crc32Test, FoldingAgreesWithTablesAtEveryLengthAndAlignment) {
  const std::string bytes = Noise(1200);
  for (std::size_t offset = 0; offset < 16; ++offset) {
    for (std::size_t size = 0; size + offset <= 1100; ++size) {
      const std::string_view view(bytes.data() + offset, size);
      ASSERT_EQ(Crc32Update(0x5EEDF00D, view),
                Crc32UpdatePortable(0x5EEDF00D, view))
          << "offset " << offset << " size " << size;
    }
  }
}

}  // namespace
}  // namespace torv
