// Words of a line and whole numbers written in text: the small parsers of
// the configuration file.
#ifndef TORV_COMMON_TEXT_WORDS_H_
#define TORV_COMMON_TEXT_WORDS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace torv {

// The n-th word (1-based) of text, where words are runs of characters not in
// delimiters; empty when text has fewer than n words.
std::string NthWord(int n, std::string_view text, std::string_view delimiters);
// The 1-based position of the first character of the n-th word, 0 when
// there is none.
int NthWordStart(int n, std::string_view text, std::string_view delimiters);

struct IntegerConversion {
  bool success;
  // On success the low 16 bits of the number, else the 1-based position of
  // the first character that could not be used.
  std::uint16_t value;
};

// Converts a whole number: an optional "+" or "-", then decimal digits or
// "$" and hexadecimal digits. Blanks around the number are dropped first;
// a failure position counts in the text without them.
IntegerConversion TextToInteger(std::string_view text);

}  // namespace torv

#endif  // TORV_COMMON_TEXT_WORDS_H_
