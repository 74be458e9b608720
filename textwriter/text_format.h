// Numbers as text, and texts fitted into fixed-width columns.
//
// Widths are 0 to 255 (a value outside that range counts as the nearest
// end). No helper ever shortens its text to fit a column: a wider value
// pushes the rest of the line to the right. Every result keeps at most
// kMaxText characters.
#ifndef TORV_TEXTWRITER_TEXT_FORMAT_H_
#define TORV_TEXTWRITER_TEXT_FORMAT_H_

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace torv {

// Plain decimal: a "-" for negative numbers, no blanks, no separators.
std::string LongToText(std::int32_t n);

// x in fixed point with exactly `decimals` digits after a "." (no point for
// 0), at least one digit before it, "-" in front of a negative value, then
// right-justified with blanks to `width`. The magnitude is rounded half away
// from zero on its first 12 significant decimal digits. Infinities and NaN
// give "Inf", "-Inf" and "NaN".
std::string RealToText(double x, int width, int decimals);

// s followed by copies of ch up to the width.
std::string PadRightWith(std::string_view s, char ch, int width);
// s left-justified in a column of blanks.
std::string PadRight(std::string_view s, int width);
// Copies of ch up to the width, followed by s.
std::string PadLeftWith(std::string_view s, char ch, int width);
// s right-justified in a column of blanks.
std::string PadLeft(std::string_view s, int width);
// s between copies of ch; an odd fill character goes to the right.
std::string CentreWith(std::string_view s, char ch, int width);
std::string Centre(std::string_view s, int width);

// count copies of ch: none for count <= 0, at most 255.
std::string RepeatChar(char ch, std::int16_t count);

// Writing into room made beforehand, for lines assembled in place: each
// writes what its text form gives at `at` and returns the end. The room
// needed is the length of that text: at most max(width, 255). The short
// ones are inline, for the bulletin rows.
inline char* PutText(char* at, std::string_view s) {
  std::memcpy(at, s.data(), s.size());
  return at + s.size();
}
inline char* PutRepeated(char* at, char c, std::size_t count) {
  std::memset(at, c, count);
  return at + count;
}
// "00" to "99", the digits of each number below 100.
extern const char kDigitPairs[200];

// `digits` decimal digits of value, a "." before the last `decimals` of
// them, a "-" in front when negative, right-justified in width (0 to 255).
// digits counts every digit written, at least decimals + 1. The digits go
// two at a time, from the last.
inline char* PutDigitsPadLeft(char* at, std::uint64_t value, int digits,
                              int decimals, bool negative, int width) {
  const int length = digits + (decimals > 0 ? 1 : 0) + (negative ? 1 : 0);
  if (length < width) {
    at = PutRepeated(at, ' ', static_cast<std::size_t>(width - length));
  }
  char* const end = at + length;
  char* p = end;
  const auto put = [&p, &value](int count) {
    for (; count >= 2; count -= 2) {
      p -= 2;
      std::memcpy(p, kDigitPairs + 2 * (value % 100), 2);
      value /= 100;
    }
    if (count == 1) {
      *--p = static_cast<char>('0' + value % 10);
      value /= 10;
    }
  };
  if (decimals > 0) {
    put(decimals);
    *--p = '.';
  }
  put(digits - (decimals > 0 ? decimals : 0));
  if (negative) *--p = '-';
  return end;
}
// The number of decimal digits of value, at least `at_least`.
inline int DecimalDigitCount(std::uint64_t value, int at_least) {
  // log10 of 2 to the bit width is the count, or one more than it.
  static constexpr std::uint64_t kPowers[] = {1ull,
                                              10ull,
                                              100ull,
                                              1000ull,
                                              10000ull,
                                              100000ull,
                                              1000000ull,
                                              10000000ull,
                                              100000000ull,
                                              1000000000ull,
                                              10000000000ull,
                                              100000000000ull,
                                              1000000000000ull,
                                              10000000000000ull,
                                              100000000000000ull,
                                              1000000000000000ull,
                                              10000000000000000ull,
                                              100000000000000000ull,
                                              1000000000000000000ull,
                                              10000000000000000000ull};
  const int guess = static_cast<int>((std::bit_width(value | 1) * 1233) >> 12);
  const int digits =
      guess - (value < kPowers[static_cast<std::size_t>(guess)] ? 1 : 0) + 1;
  return digits < at_least ? at_least : digits;
}
// PadLeft(LongToText(n), width), for widths of 0 to 255.
inline char* PutLongPadLeft(char* at, std::int32_t n, int width) {
  const std::uint64_t magnitude = n < 0 ? 0u - static_cast<std::uint32_t>(n)
                                        : static_cast<std::uint32_t>(n);
  return PutDigitsPadLeft(at, magnitude, DecimalDigitCount(magnitude, 1), 0,
                          n < 0, width);
}
// PadRight(s, width).
char* PutPadRight(char* at, std::string_view s, int width);
// RealToText(x, width, decimals).
char* PutReal(char* at, double x, int width, int decimals);

// A real rounded as RealToText rounds it, kept as its digits: 12.345 to
// two decimals is {1235, false}.
struct RoundedReal {
  std::uint64_t digits = 0;
  bool negative = false;
};
// x rounded to `decimals` decimals, for finite x below 1e15 in magnitude
// and 0 to 2 decimals; nullopt for the others.
std::optional<RoundedReal> RoundReal(double x, int decimals);
// RealToText of the rounded value, for widths of 0 to 255.
inline char* PutRounded(char* at, RoundedReal rounded, int decimals,
                        int width) {
  return PutDigitsPadLeft(at, rounded.digits,
                          DecimalDigitCount(rounded.digits, decimals + 1),
                          decimals, rounded.negative, width);
}

// The magnitude with "," between each group of three digits ("1,234,567"),
// "-" in front when negative, then, when decimals > 0, a "." and the last
// `decimals` digits of the magnitude as decimals: the numbers of the web
// pages. At most 32 bytes.
char* PutGrouped(char* at, std::uint64_t magnitude, bool negative,
                 int decimals = 0);

// The same, appended to out: out += LongToText(n) and so on.
void AppendLong(std::string& out, std::int32_t n);
void AppendPadLeft(std::string& out, std::string_view s, int width);
void AppendPadRight(std::string& out, std::string_view s, int width);
// out += PadLeft(LongToText(n), width).
void AppendLongPadLeft(std::string& out, std::int32_t n, int width);
// out += RealToText(x, width, decimals).
void AppendReal(std::string& out, double x, int width, int decimals);

}  // namespace torv

#endif  // TORV_TEXTWRITER_TEXT_FORMAT_H_
