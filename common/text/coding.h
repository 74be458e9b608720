// Fixed-width little-endian integers in byte buffers, the encoding of every
// integer in TORV.DAT, SETUP.GE and AREAFILE.GE.
#ifndef TORV_COMMON_TEXT_CODING_H_
#define TORV_COMMON_TEXT_CODING_H_

#include <cstdint>

namespace torv {

// Packs and unpacks unsigned values byte by byte with shifts, so the result does not depend on the
// host's byte order and the buffer needs no alignment. No length is checked: the caller must
// provide 2 or 4 bytes.
inline void EncodeFixed16(char* dst, std::uint16_t value) {
  dst[0] = static_cast<char>(value & 0xFFu);
  dst[1] = static_cast<char>((value >> 8) & 0xFFu);
}

inline void EncodeFixed32(char* dst, std::uint32_t value) {
  dst[0] = static_cast<char>(value & 0xFFu);
  dst[1] = static_cast<char>((value >> 8) & 0xFFu);
  dst[2] = static_cast<char>((value >> 16) & 0xFFu);
  dst[3] = static_cast<char>((value >> 24) & 0xFFu);
}

inline std::uint16_t DecodeFixed16(const char* src) {
  // Without the unsigned char step a byte from 0x80 up could be sign-extended; F2 00 gives 242.
  const auto b0 = static_cast<unsigned char>(src[0]);
  const auto b1 = static_cast<unsigned char>(src[1]);
  return static_cast<std::uint16_t>(b0 | (b1 << 8));
}

inline std::uint32_t DecodeFixed32(const char* src) {
  std::uint32_t value = 0;
  // Goes from the highest byte down.
  for (int i = 3; i >= 0; --i) {
    value = (value << 8) | static_cast<unsigned char>(src[i]);
  }
  return value;
}

}  // namespace torv

#endif  // TORV_COMMON_TEXT_CODING_H_
