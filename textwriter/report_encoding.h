// The control texts of the three bulletin flavours: colour changes, clear
// screen, attribute reset, and the press-enter prompt with its caret
// highlighting.
#ifndef TORV_TEXTWRITER_REPORT_ENCODING_H_
#define TORV_TEXTWRITER_REPORT_ENCODING_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace torv {

// The code page 437 flavours of a bulletin, each with its own control codes.
enum OutputFlavour : int {
  kFlavourAnsi = 1,
  kFlavourAvatar = 2,
  kFlavourAscii = 3,
};
inline constexpr int kCodePageFlavourCount = 3;

// A colour number is a text-mode attribute byte; only its low 8 bits are
// used. 0 to 15 are the foreground colours on black.

// ESC [ intensity ; foreground m. Above 15 the attribute is mapped whole:
// the low 4 bits select the foreground as for 0 to 15, bits 4 to 6 add the
// background (SGR 40 to 47) and bit 7 blink (SGR 5).
std::string AnsiColourCode(int colour);
// The AVT/0 attribute command: 0x16 0x01 and the attribute byte.
std::string AvatarColourCode(int colour);
// The colour change of the flavour; empty in ASCII.
std::string ColourCode(OutputFlavour flavour, int colour);
// A colour code ready to be copied whole: its bytes, padded to 16, and how
// many of them count.
struct PaletteEntry {
  char bytes[16];
  std::size_t length;
};
using Palette = std::array<PaletteEntry, 256>;

// ColourCode of every attribute byte in a code page flavour (1 to 3),
// worked out once.
const Palette& PaletteOf(OutputFlavour flavour);
// ANSI erase display; a form feed in Avatar and ASCII.
std::string ClearScreenCode(OutputFlavour flavour);
// The code that ends every bulletin; Avatar resets to attribute 3.
std::string ResetCode(OutputFlavour flavour);

// The prompt text with its carets turned into colour changes: a lone caret
// switches between the base and the highlight colour, a caret pair stands
// for one literal caret. In ASCII the lone carets are dropped. At most 255
// characters are kept.
std::string ExpandPromptText(std::string_view text, OutputFlavour flavour,
                             int base_colour, int highlight_colour);

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_ENCODING_H_
