// The fixed-width little-endian coders, checked against literal bytes.
#include "common/text/coding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace torv {
namespace {

TEST(CodingTest, FixedWidthIntegersAreLittleEndian) {
  char buf[4];
  EncodeFixed16(buf, 0xABCD);
  EXPECT_EQ(std::string(buf, 2), "\xCD\xAB");
  EncodeFixed32(buf, 0x89ABCDEF);
  EXPECT_EQ(std::string(buf, 4), "\xEF\xCD\xAB\x89");

  for (std::uint32_t v : {0u, 1u, 0x80u, 0xFFu, 0x100u, 0x7FFFFFFFu,
                          0x80000000u, 0xFFFFFFFFu, 0x01020304u}) {
    EncodeFixed32(buf, v);
    EXPECT_EQ(DecodeFixed32(buf), v);
    const auto v16 = static_cast<std::uint16_t>(v);
    EncodeFixed16(buf, v16);
    EXPECT_EQ(DecodeFixed16(buf), v16);
  }
}

// Every field set to a distinct value on top of a record whose bytes are
// all non-zero: the result must differ from that record exactly in the

}  // namespace
}  // namespace torv
