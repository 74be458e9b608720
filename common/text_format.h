// Numbers as text, and texts fitted into fixed-width columns.
//
// Widths are 0 to 255 (a value outside that range counts as the nearest
// end). No helper ever shortens its text to fit a column: a wider value
// pushes the rest of the line to the right. Every result keeps at most
// kMaxText characters.
#ifndef TORV_COMMON_TEXT_FORMAT_H_
#define TORV_COMMON_TEXT_FORMAT_H_

#include <cstdint>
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

// The same, appended to out, for lines assembled piece by piece without
// temporary texts: out += LongToText(n) and so on.
void AppendLong(std::string& out, std::int32_t n);
void AppendPadLeft(std::string& out, std::string_view s, int width);
void AppendPadRight(std::string& out, std::string_view s, int width);
// out += PadLeft(LongToText(n), width).
void AppendLongPadLeft(std::string& out, std::int32_t n, int width);
// out += RealToText(x, width, decimals).
void AppendReal(std::string& out, double x, int width, int decimals);

}  // namespace torv

#endif  // TORV_COMMON_TEXT_FORMAT_H_
