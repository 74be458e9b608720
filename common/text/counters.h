// Counters and sums of the statistics: signed, fixed width, wrapping as
// two's complement instead of overflowing.
#ifndef TORV_COMMON_TEXT_COUNTERS_H_
#define TORV_COMMON_TEXT_COUNTERS_H_

#include <cstdint>

namespace torv {

inline std::int32_t WrapAdd(std::int32_t a, std::int32_t b) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                   static_cast<std::uint32_t>(b));
}

inline std::int16_t WrapIncrement(std::int16_t count) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(count) + 1u);
}

}  // namespace torv

#endif  // TORV_COMMON_TEXT_COUNTERS_H_
