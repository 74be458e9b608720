// Shared basic types: texts of code page 437 bytes and day numbers.
//
// A text is a std::string of code page 437 bytes. The DOS programs held
// texts as length-prefixed strings of at most 255 characters; every field
// keeps its own maximum, and CapText applies it.
#ifndef TORV_COMMON_TEXT_H_
#define TORV_COMMON_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace torv {

// The longest text a length byte can describe.
inline constexpr std::size_t kMaxText = 255;

// The first `max` characters of s.
inline std::string CapText(std::string_view s, std::size_t max = kMaxText) {
  return std::string(s.substr(0, max));
}

// Signed 32-bit counters and sums wrap as two's complement.
inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                   static_cast<std::uint32_t>(b));
}

// A date as a count of days, day 0 = 1 January 1600.
using DayNumber = std::int32_t;
inline constexpr DayNumber kNoDate = -1;

}  // namespace torv

#endif  // TORV_COMMON_TEXT_H_
