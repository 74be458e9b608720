// Code page 437: upper-casing and the conversion to UTF-8.
#include "common/text/cp437.h"

#include <gtest/gtest.h>

#include <string>

namespace torv {
namespace {

TEST(UpperCaseTest, EveryByteMapsAsThePcCharacterSetSays) {
  // The accented small letters of code page 437 and their upper case.
  const std::map<unsigned char, unsigned char> accented = {
      {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41},
      {0x86, 0x8F}, {0x87, 0x80}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45},
      {0x8B, 0x49}, {0x8C, 0x49}, {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F},
      {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55}, {0x97, 0x55}, {0x98, 0x59},
      {0xA0, 0x41}, {0xA1, 0x49}, {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5},
  };
  for (int b = 0; b < 256; ++b) {
    auto byte = static_cast<unsigned char>(b);
    unsigned char expected = byte;
    if (byte >= 'a' && byte <= 'z') {
      expected = byte - 'a' + 'A';
    }
    if (auto it = accented.find(byte); it != accented.end()) {
      expected = it->second;
    }
    EXPECT_EQ(static_cast<unsigned char>(UpperCaseChar(static_cast<char>(b))),
              expected)
        << "byte " << b;
  }
}

TEST(UpperCaseTest, TextUpperCasesEveryByteAndKeepsItsLength) {
  EXPECT_EQ(UpperCaseText(std::string("fido\x84r\x82-1\0z", 11)),
            std::string("FIDO\x8ER"
                        "E-1\0Z",
                        11));
  EXPECT_EQ(UpperCaseText(""), "");
}

TEST(Cp437Test, GraphicBytesBecomeTheirUnicodeCharacters) {
  EXPECT_EQ(Cp437ToUtf8("\xFE\xE2\xCD\xDA\xBF\xB3\xC0\xD9\xC4 az\x81"),
            "\u25A0\u0393\u2550\u250C\u2510\u2502\u2514\u2518\u2500 az\u00FC");
}

// The conversion takes eight bytes below 0x80 at a time: a byte from 0x80
// at any place among them, and texts of any length, come out as one byte
// at a time would.
TEST(Cp437Test, HighBytesAnywhereAmongPlainOnesBecomeTheirCharacters) {
  for (std::size_t length = 0; length <= 20; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      std::string text(length, 'a');
      std::string expected(length, 'a');
      if (at < length) {
        text[at] = '\xB3';
        expected.replace(at, 1, "\u2502");
      }
      std::string out(3 * text.size(), '?');
      out.resize(static_cast<std::size_t>(PutCp437AsUtf8(text, out.data()) -
                                          out.data()));
      EXPECT_EQ(out, expected) << length << " " << at;
    }
  }
}

}  // namespace
}  // namespace torv
