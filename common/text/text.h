// Texts: code page 437 bytes with a maximum length, and the byte tests and
// comparisons that every reader of a text file shares.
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

// A space or a tab.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The ASCII letters a to z as A to Z; every other byte as it is.
inline char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether a and b are the same text when their ASCII letters are compared
// without regard to case (other bytes as they are).
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// Whether text begins with prefix, compared as EqualsIgnoringCase does.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix);

}  // namespace torv

#endif  // TORV_COMMON_TEXT_TEXT_H_
