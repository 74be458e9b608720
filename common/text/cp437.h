// Code page 437, the character set of every text the programs handle:
// upper-casing, conversion to UTF-8 for the console, and the bullet that
// starts a status line.
#ifndef TORV_COMMON_TEXT_CP437_H_
#define TORV_COMMON_TEXT_CP437_H_

#include <array>
#include <string>
#include <string_view>

namespace torv {

// The status-line prefix "■ " (0xFE and a blank).
inline constexpr std::string_view kBullet = "\xFE ";

// The upper case of every byte, indexed by the byte.
extern const std::array<unsigned char, 256> kUpperCaseBytes;

// Upper-cases one byte: "a" to "z" and the accented small letters of the PC
// character set (those without a capital form lose their accent).
inline char UpperCaseChar(char c) {
  return static_cast<char>(kUpperCaseBytes[static_cast<unsigned char>(c)]);
}
// UpperCaseChar applied to every byte.
std::string UpperCaseText(std::string_view text);

// The text in UTF-8. Bytes below 0x80 stay as they are.
std::string Cp437ToUtf8(std::string_view text);
// The same, written at `out`, which has room for three bytes for each byte
// of the text; gives the end.
char* PutCp437AsUtf8(std::string_view text, char* out);

// The character a byte shows as on the PC's screen: the control bytes as
// their pictures (a smiley for 0x01, a house for 0x7F ...), as texts for
// people (web pages, JSON) want them.
char32_t Cp437Character(unsigned char byte);

// Appends a code point (below 0x10000) in UTF-8.
void AppendUtf8(char32_t cp, std::string* out);

}  // namespace torv

#endif  // TORV_COMMON_TEXT_CP437_H_
