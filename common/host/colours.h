// Text-mode colour numbers, and their order in ANSI SGR sequences.
#ifndef TORV_COMMON_HOST_COLOURS_H_
#define TORV_COMMON_HOST_COLOURS_H_

#include <array>

namespace torv {

// The sixteen text-mode foreground colours.
enum Colour : int {
  kColourBlack = 0,
  kColourBlue = 1,
  kColourGreen = 2,
  kColourCyan = 3,
  kColourRed = 4,
  kColourMagenta = 5,
  kColourBrown = 6,
  kColourLightGrey = 7,
  kColourDarkGrey = 8,
  kColourLightBlue = 9,
  kColourLightGreen = 10,
  kColourLightCyan = 11,
  kColourLightRed = 12,
  kColourLightMagenta = 13,
  kColourYellow = 14,
  kColourWhite = 15,
};

// Text-mode colours count blue before red, ANSI SGR counts red first: the
// SGR colour digit (30 + digit, 40 + digit ...) of text-mode colours 0 to 7.
inline constexpr std::array<int, 8> kSgrColourDigit = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace torv

#endif  // TORV_COMMON_HOST_COLOURS_H_
