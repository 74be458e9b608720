// Comparisons of texts without regard to case.
#include "common/text/text.h"

namespace torv {

// Compares texts byte by byte with only ASCII letters folded, so accented cp437 letters still
// differ by case; the prefix test cuts the text and reuses the equality test.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) {
      return false;
    }
  }
  return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace torv
