// Numbers as text, and texts fitted into fixed-width columns.
#include "textwriter/text_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/text/text.h"

namespace torv {

const char kDigitPairs[200] = {
    '0', '0', '0', '1', '0', '2', '0', '3', '0', '4', '0', '5', '0', '6', '0',
    '7', '0', '8', '0', '9', '1', '0', '1', '1', '1', '2', '1', '3', '1', '4',
    '1', '5', '1', '6', '1', '7', '1', '8', '1', '9', '2', '0', '2', '1', '2',
    '2', '2', '3', '2', '4', '2', '5', '2', '6', '2', '7', '2', '8', '2', '9',
    '3', '0', '3', '1', '3', '2', '3', '3', '3', '4', '3', '5', '3', '6', '3',
    '7', '3', '8', '3', '9', '4', '0', '4', '1', '4', '2', '4', '3', '4', '4',
    '4', '5', '4', '6', '4', '7', '4', '8', '4', '9', '5', '0', '5', '1', '5',
    '2', '5', '3', '5', '4', '5', '5', '5', '6', '5', '7', '5', '8', '5', '9',
    '6', '0', '6', '1', '6', '2', '6', '3', '6', '4', '6', '5', '6', '6', '6',
    '7', '6', '8', '6', '9', '7', '0', '7', '1', '7', '2', '7', '3', '7', '4',
    '7', '5', '7', '6', '7', '7', '7', '8', '7', '9', '8', '0', '8', '1', '8',
    '2', '8', '3', '8', '4', '8', '5', '8', '6', '8', '7', '8', '8', '8', '9',
    '9', '0', '9', '1', '9', '2', '9', '3', '9', '4', '9', '5', '9', '6', '9',
    '7', '9', '8', '9', '9'};

namespace {

constexpr int kMaxWidth = static_cast<int>(kMaxText);
constexpr int kSignificantDigits = 12;
// Enough significant digits to print any double exactly, so that the
// digits kept are the binary value's own, not rounded ones.
constexpr int kExactDigits = 780;

std::size_t ClampWidth(int width) {
  return static_cast<std::size_t>(std::clamp(width, 0, kMaxWidth));
}

// The first 12 significant decimal digits of a finite, non-negative x,
// truncated, and the number of digits before the decimal point: x is about
// 0.<digits> * 10^point.
struct LeadingDigits {
  std::string digits;
  int point = 1;
};

LeadingDigits DecimalDigits(double x) {
  LeadingDigits out;
  out.digits.assign(kSignificantDigits, '0');
  if (x == 0) {
    return out;
  }
  std::array<char, kExactDigits + 16> buffer;
  // "d.ddd...e+XX"
  const std::to_chars_result printed =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), x,
                    std::chars_format::scientific, kExactDigits);
  const std::string_view text(
      buffer.data(), static_cast<std::size_t>(printed.ptr - buffer.data()));
  const std::size_t e = text.find('e');
  out.digits[0] = text[0];
  const std::string_view after_point = text.substr(2, kSignificantDigits - 1);
  std::copy(after_point.begin(), after_point.end(), out.digits.begin() + 1);
  int exponent = 0;
  std::string_view exponent_text = text.substr(e + 1);
  if (exponent_text.front() == '+') {
    exponent_text.remove_prefix(1);
  }
  std::from_chars(exponent_text.data(),
                  exponent_text.data() + exponent_text.size(), exponent);
  out.point = exponent + 1;
  return out;
}

// The decimals the exact fast path of PutReal serves, and the magnitude
// below which it serves them: x * 10^(decimals + 1) stays below 2^63.
constexpr int kFastMaxDecimals = 2;
constexpr double kFastLimit = 1e15;
constexpr std::uint64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000};

// floor(magnitude * 10^(decimals + 1)), exactly: the double is split into
// its integer mantissa and power of two, so no rounding of a product can
// carry a digit over. magnitude is finite, at least 0 and below kFastLimit.
std::uint64_t ScaledDigits(double magnitude, int decimals) {
  // magnitude = mantissa * 2^shift, read off the bits of the double.
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const auto biased = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) {
    mantissa |= std::uint64_t{1} << 52;
  }
  const int shift = (biased == 0 ? 1 : biased) - 1075;
  // Below 2^53 * 10^3 < 2^63, and the value itself below 10^12.
  std::uint64_t scaled =
      mantissa * kPow10[static_cast<std::size_t>(decimals + 1)];
  if (shift >= 0) {
    return scaled << shift;
  }
  return shift <= -64 ? 0 : scaled >> -shift;
}

bool FastPathServes(double x, int decimals) {
  return decimals >= 0 && decimals <= kFastMaxDecimals && std::isfinite(x) &&
         std::fabs(x) < kFastLimit;
}

enum class Align { kLeft, kRight, kCentre };

// s placed in a column of ch `width` wide; never cut to the column, but to
// the longest text. An odd fill character of a centred text goes right.
void AppendFitted(std::string& out, std::string_view s, char ch, int width,
                  Align align) {
  const std::size_t w = ClampWidth(width);
  if (s.size() >= w) {
    out.append(s.substr(0, kMaxText));
    return;
  }
  const std::size_t fill = w - s.size();
  const std::size_t before = align == Align::kRight    ? fill
                             : align == Align::kCentre ? fill / 2
                                                       : 0;
  out.append(before, ch);
  out.append(s);
  out.append(fill - before, ch);
}

std::string Fitted(std::string_view s, char ch, int width, Align align) {
  std::string result;
  AppendFitted(result, s, ch, width, align);
  return result;
}

}  // namespace

std::string LongToText(std::int32_t n) { return std::to_string(n); }

char* PutPadRight(char* at, std::string_view s, int width) {
  const std::size_t w = ClampWidth(width);
  s = s.substr(0, kMaxText);
  at = PutText(at, s);
  return s.size() < w ? PutRepeated(at, ' ', w - s.size()) : at;
}

std::optional<RoundedReal> RoundReal(double x, int decimals) {
  if (!FastPathServes(x, decimals)) {
    return std::nullopt;
  }
  const std::uint64_t scaled = ScaledDigits(std::fabs(x), decimals);
  const int digits = DecimalDigitCount(scaled, 1);
  RoundedReal rounded{0, x < 0};
  if (digits <= kSignificantDigits) {
    // The digit after the last one kept rounds the rest up at 5.
    rounded.digits = scaled / 10 + (scaled % 10 >= 5 ? 1 : 0);
  } else {
    // The digits past the 12 significant ones are zeros, the rounding
    // digit among them: nothing rounds up.
    const std::uint64_t past =
        kPow10[static_cast<std::size_t>(digits - kSignificantDigits)];
    rounded.digits = scaled / past * (past / 10);
  }
  return rounded;
}

char* PutReal(char* at, double x, int width, int decimals) {
  const std::optional<RoundedReal> rounded = RoundReal(x, decimals);
  if (!rounded) {
    return PutText(at, RealToText(x, width, decimals));
  }
  return PutRounded(at, *rounded, decimals,
                    static_cast<int>(ClampWidth(width)));
}

namespace {

// Three digits of n, below 1000, leading zeros written.
char* PutThreeDigits(char* at, std::size_t n) {
  *at++ = static_cast<char>('0' + n / 100);
  std::memcpy(at, kDigitPairs + 2 * (n % 100), 2);
  return at + 2;
}

}  // namespace

char* PutGrouped(char* at, std::uint64_t magnitude, bool negative,
                 int decimals) {
  // The decimals (2 on the pages) among at most 20 digits.
  decimals = std::clamp(decimals, 0, 3);
  if (negative) {
    *at++ = '-';
  }
  std::uint64_t integer = magnitude;
  unsigned fraction = 0;
  if (decimals > 0) {
    const std::uint64_t scale = kPow10[static_cast<std::size_t>(decimals)];
    fraction = static_cast<unsigned>(integer % scale);
    integer /= scale;
  }
  // The integer part a group of three digits at a time, the last first;
  // the first group without its leading zeros, so at least one digit.
  std::size_t groups[7];
  int count = 0;
  while (integer >= 1000) {
    groups[count++] = static_cast<std::size_t>(integer % 1000);
    integer /= 1000;
  }
  const auto first = static_cast<std::size_t>(integer);
  if (first >= 100) {
    at = PutThreeDigits(at, first);
  } else if (first >= 10) {
    std::memcpy(at, kDigitPairs + 2 * first, 2);
    at += 2;
  } else {
    *at++ = static_cast<char>('0' + first);
  }
  while (count > 0) {
    *at++ = ',';
    at = PutThreeDigits(at, groups[--count]);
  }
  if (decimals > 0) {
    *at++ = '.';
    for (int i = decimals - 1; i >= 0; --i) {
      at[i] = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    at += decimals;
  }
  return at;
}

void AppendLong(std::string& out, std::int32_t n) {
  char digits[16];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, end);
}

void AppendPadLeft(std::string& out, std::string_view s, int width) {
  AppendFitted(out, s, ' ', width, Align::kRight);
}

void AppendPadRight(std::string& out, std::string_view s, int width) {
  AppendFitted(out, s, ' ', width, Align::kLeft);
}

void AppendLongPadLeft(std::string& out, std::int32_t n, int width) {
  char digits[16];
  auto [end, error] = std::to_chars(digits, digits + sizeof digits, n);
  AppendPadLeft(
      out, std::string_view(digits, static_cast<std::size_t>(end - digits)),
      width);
}

void AppendReal(std::string& out, double x, int width, int decimals) {
  char text[280];
  out.append(text, PutReal(text, x, width, decimals));
}

std::string RealToText(double x, int width, int decimals) {
  std::string text;
  if (std::isnan(x)) {
    text = "NaN";
  } else if (std::isinf(x)) {
    text = x < 0 ? "-Inf" : "Inf";
  } else {
    decimals = std::clamp(decimals, 0, kMaxWidth);
    const LeadingDigits leading = DecimalDigits(std::fabs(x));
    const int integer_digits = std::max(leading.point, 1);
    // Digit j of `number` weighs 10^(integer_digits - 1 - j); it is
    // significant digit (leading.point - integer_digits + j) of x.
    const int offset = leading.point - integer_digits;
    auto digit_at = [&leading](int index) {
      return index >= 0 && index < kSignificantDigits
                 ? leading.digits[static_cast<std::size_t>(index)]
                 : '0';
    };
    std::string number;
    for (int j = 0; j < integer_digits + decimals; ++j) {
      number.push_back(digit_at(offset + j));
    }
    if (digit_at(offset + integer_digits + decimals) >= '5') {
      std::size_t j = number.size();
      while (j > 0 && number[j - 1] == '9') {
        number[--j] = '0';
      }
      if (j == 0) {
        number.insert(number.begin(), '1');
      } else {
        ++number[j - 1];
      }
    }
    if (x < 0) {
      text.push_back('-');
    }
    const std::size_t point =
        number.size() - static_cast<std::size_t>(decimals);
    text.append(number, 0, point);
    if (decimals > 0) {
      text.push_back('.');
      text.append(number, point);
    }
  }
  return PadLeft(text, width);
}

std::string PadRightWith(std::string_view s, char ch, int width) {
  return Fitted(s, ch, width, Align::kLeft);
}

std::string PadRight(std::string_view s, int width) {
  return PadRightWith(s, ' ', width);
}

std::string PadLeftWith(std::string_view s, char ch, int width) {
  return Fitted(s, ch, width, Align::kRight);
}

std::string PadLeft(std::string_view s, int width) {
  return PadLeftWith(s, ' ', width);
}

std::string CentreWith(std::string_view s, char ch, int width) {
  return Fitted(s, ch, width, Align::kCentre);
}

std::string Centre(std::string_view s, int width) {
  return CentreWith(s, ' ', width);
}

std::string RepeatChar(char ch, std::int16_t count) {
  if (count <= 0) {
    return {};
  }
  return std::string(std::min(static_cast<std::size_t>(count), kMaxText), ch);
}

}  // namespace torv
