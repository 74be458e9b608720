// Texts: code page 437 bytes with a maximum length.
//
// A text is a std::string of code page 437 bytes. The DOS programs held
// texts as length-prefixed strings of at most 255 characters; every field
// keeps its own maximum, and CapText applies it.
#ifndef TORV_COMMON_TEXT_TEXT_H_
#define TORV_COMMON_TEXT_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace torv {

// The longest text a length byte can describe.
inline constexpr std::size_t kMaxText = 255;

// The first `max` characters of s.
inline std::string CapText(std::string_view s, std::size_t max = kMaxText) {
  return std::string(s.substr(0, max));
}

}  // namespace torv

#endif  // TORV_COMMON_TEXT_TEXT_H_
