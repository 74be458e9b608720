// Words of a line and whole numbers written in text.
#include "common/text/words.h"

#include <algorithm>
#include <cstddef>

namespace torv {
namespace {

// Finds words by sets of delimiters and turns text into 16-bit numbers. NthWord takes its position
// from NthWordStart, where 0 means no such word. TextToInteger trims blanks, then reads sign, base
// mark and digits in a single pass.
bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit, or -1.
int HexDigitValue(char c) {
  if (IsDecimalDigit(c)) {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

}  // namespace

int NthWordStart(int n, std::string_view text, std::string_view delimiters) {
  std::size_t position = 0;
  for (int word = 1; word <= n; ++word) {
    // A run of delimiters separates only once: with a blank as delimiter, word 2 of "a  b" starts
    // at position 4.
    position = text.find_first_not_of(delimiters, position);
    if (position == std::string_view::npos) {
      return 0;
    }
    if (word == n) {
      return static_cast<int>(position) + 1;
    }
    position = text.find_first_of(delimiters, position);
    if (position == std::string_view::npos) {
      return 0;
    }
  }
  return 0;
}

std::string NthWord(int n, std::string_view text, std::string_view delimiters) {
  int start = NthWordStart(n, text, delimiters);
  if (start == 0) {
    return std::string();
  }
  std::string_view rest = text.substr(static_cast<std::size_t>(start - 1));
  // For a word that ends the text the search gives npos, and substr then takes all that is left.
  return std::string(rest.substr(0, rest.find_first_of(delimiters)));
}

IntegerConversion TextToInteger(std::string_view text) {
  std::size_t last = text.find_last_not_of(' ');
  text = last == std::string_view::npos ? std::string_view()
                                        : text.substr(0, last + 1);
  // On an empty or all-blank text the search gives npos; min turns that into 0, as remove_prefix
  // must not exceed the size.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));

  // Digits accumulate modulo 2^16, which gives the low 16 bits of the
  // number however long it is.
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  std::uint16_t number = 0;
  bool any_digit = false;
  for (; i < text.size(); ++i) {
    int digit = base == 16 ? HexDigitValue(text[i])
                           : (IsDecimalDigit(text[i]) ? text[i] - '0' : -1);
    if (digit < 0) {
      break;
    }
    // For "65536" the step from 6553 gives 65530 + 6, which wraps to 0.
    number = static_cast<std::uint16_t>(number * base +
                                        static_cast<unsigned>(digit));
    any_digit = true;
  }
  if (i < text.size() || !any_digit) {
    // "12x" stops at index 2 and reports 3; a lone "-" reports 2 and an empty text 1.
    return {false, static_cast<std::uint16_t>(i + 1)};
  }
  if (negative) {
    // "-1" becomes 65535, its two's complement form; 0 stays 0 through the cast.
    number = static_cast<std::uint16_t>(0x10000u - number);
  }
  return {true, number};
}

}  // namespace torv
