// The control texts of the three bulletin flavours.
#include "textwriter/report_encoding.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "common/host/colours.h"
#include "common/text/text.h"

namespace torv {

namespace {

// Builds the control texts that colour, reset and clear the screen in a bulletin, and expands the
// caret marks of a prompt. ColourCode picks the code by flavour and gives an empty text where
// there is none; PaletteOf keeps its results for all 256 colours, and ExpandPromptText calls it at
// each switch.
char SgrDigit(int colour) {
  return static_cast<char>(
      '0' + kSgrColourDigit[static_cast<std::size_t>(colour & 7)]);
}

}  // namespace

// The low four bits are the foreground, where 8 and up means bold, and the next three are the
// background. Colour 0x1E gives "1;3" with the digit of 6, then ";4" with the digit of 1; 0x9E
// adds ";5" for blinking.
std::string AnsiColourCode(int colour) {
  const int attribute = colour & 0xFF;
  const int foreground = attribute & 0x0F;
  std::string code = "\x1b[";
  code += foreground < 8 ? "0;3" : "1;3";
  code += SgrDigit(foreground);
  if (attribute > 15) {
    code += ";4";
    code += SgrDigit(attribute >> 4);
    if ((attribute & 0x80) != 0) {
      code += ";5";
    }
  }
  code += 'm';
  return code;
}

std::string AvatarColourCode(int colour) {
  std::string code = "\x16\x01";
  // For colour 0 this is a zero byte, so the code must be handled by its length and not as a C
  // string.
  code += static_cast<char>(colour & 0xFF);
  return code;
}

std::string ColourCode(OutputFlavour flavour, int colour) {
  switch (flavour) {
    case kFlavourAnsi:
      return AnsiColourCode(colour);
    case kFlavourAvatar:
      return AvatarColourCode(colour);
    default:
      break;
  }
  return std::string();
}

const Palette& PaletteOf(OutputFlavour flavour) {
  // Built once, on the first call. Flavours count from 1 and the array from 0.
  static const std::array<Palette, kCodePageFlavourCount> palettes = [] {
    std::array<Palette, kCodePageFlavourCount> all{};
    for (int f = 1; f <= kCodePageFlavourCount; ++f) {
      for (int c = 0; c < 256; ++c) {
        const std::string code = ColourCode(static_cast<OutputFlavour>(f), c);
        PaletteEntry& entry =
            all[static_cast<std::size_t>(f - 1)][static_cast<std::size_t>(c)];
        // No terminator is copied, so readers need the length. That is the full code's size, at
        // most 12 bytes for ANSI, and the entry must have room for it.
        code.copy(entry.bytes, sizeof entry.bytes);
        entry.length = code.size();
      }
    }
    return all;
  }();
  return palettes[static_cast<std::size_t>(flavour - 1)];
}

std::string ClearScreenCode(OutputFlavour flavour) {
  return flavour == kFlavourAnsi ? "\x1b[2J" : "\x0c";
}

std::string ResetCode(OutputFlavour flavour) {
  switch (flavour) {
    case kFlavourAnsi:
      return "\x1b[0m";
    case kFlavourAvatar:
      return AvatarColourCode(3);
    default:
      break;
  }
  return std::string();
}

// In ANSI and Avatar a single caret switches between the highlight and the base colour: "^E^nter"
// becomes highlight, "E", base, "nter". ASCII just drops such carets. "^^^A" shows the other
// difference: ASCII gives "^A", while the others copy the character after a pair as it is and give
// "^^A".
std::string ExpandPromptText(std::string_view text, OutputFlavour flavour,
                             int base_colour, int highlight_colour) {
  std::string out;
  const std::size_t n = text.size();
  std::size_t i = 0;
  if (flavour == kFlavourAscii) {
    // The character after a caret pair is examined like any other here.
    while (i < n) {
      if (text[i] == '^' && i + 1 < n && text[i + 1] == '^') {
        out += '^';
        i += 2;
      } else if (text[i] == '^') {
        ++i;
      } else {
        out += text[i++];
      }
    }
    return CapText(out);
  }
  bool highlighted = false;
  while (i < n) {
    // A caret at the very end of the text also counts as a switch and adds its colour code with
    // nothing after it.
    if (text[i] == '^' && (i + 1 >= n || text[i + 1] != '^')) {
      out += ColourCode(flavour, highlighted ? base_colour : highlight_colour);
      highlighted = !highlighted;
      ++i;
      // The character after the switch is taken as it is, even a caret.
      if (i < n) {
        out += text[i++];
      }
    } else if (text[i] == '^') {
      out += '^';
      i += 2;
      if (i < n) {
        out += text[i++];
      }
    } else {
      out += text[i++];
    }
  }
  // The cap applies to the expanded text, so the inserted colour codes count towards it.
  return CapText(out);
}

}  // namespace torv
