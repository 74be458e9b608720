// Code page 437: upper-casing and conversion to UTF-8.
#include "common/text/cp437.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace torv {
namespace {

// Upper case of the bytes 0x80 to 0xA5. This host offers no
// country-dependent case mapping for these bytes, so the built-in table is
// always used; bytes above 0xA5 stay as they are.
constexpr unsigned char kUpperCaseTable[] = {
    0x80, 0x9A, 0x45, 0x41, 0x8E, 0x41, 0x8F, 0x80,  // 0x80
    0x45, 0x45, 0x45, 0x49, 0x49, 0x49, 0x8E, 0x8F,  // 0x88
    0x90, 0x92, 0x92, 0x4F, 0x99, 0x4F, 0x55, 0x55,  // 0x90
    0x59, 0x99, 0x9A, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F,  // 0x98
    0x41, 0x49, 0x4F, 0x55, 0xA5, 0xA5,              // 0xA0
};
constexpr unsigned char kUpperCaseTableFirst = 0x80;

// Unicode code points of the bytes 0x80 to 0xFF.
constexpr char32_t kCp437High[128] = {
    0xC7,   0xFC,   0xE9,   0xE2,   0xE4,   0xE0,   0xE5,   0xE7,   0xEA,
    0xEB,   0xE8,   0xEF,   0xEE,   0xEC,   0xC4,   0xC5,   0xC9,   0xE6,
    0xC6,   0xF4,   0xF6,   0xF2,   0xFB,   0xF9,   0xFF,   0xD6,   0xDC,
    0xA2,   0xA3,   0xA5,   0x20A7, 0x192,  0xE1,   0xED,   0xF3,   0xFA,
    0xF1,   0xD1,   0xAA,   0xBA,   0xBF,   0x2310, 0xAC,   0xBD,   0xBC,
    0xA1,   0xAB,   0xBB,   0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B,
    0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568,
    0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x3B1,  0xDF,   0x393,
    0x3C0,  0x3A3,  0x3C3,  0xB5,   0x3C4,  0x3A6,  0x398,  0x3A9,  0x3B4,
    0x221E, 0x3C6,  0x3B5,  0x2229, 0x2261, 0xB1,   0x2265, 0x2264, 0x2320,
    0x2321, 0xF7,   0x2248, 0xB0,   0x2219, 0xB7,   0x221A, 0x207F, 0xB2,
    0x25A0, 0xA0,
};

// The pictures the PC shows for the control bytes 0x00 to 0x1F and 0x7F
// (0x00 shows as a blank, here the replacement character).
constexpr char32_t kCp437Low[32] = {
    0xFFFD, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0xB6,   0xA7,   0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char32_t kCp437Delete = 0x2302;

}  // namespace

void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

namespace {

// "a" to "z" and the table; every other byte stays as it is.
constexpr unsigned char UpperCaseOf(unsigned char byte) {
  if (byte >= 'a' && byte <= 'z') {
    return static_cast<unsigned char>(byte - 'a' + 'A');
  }
  if (byte >= kUpperCaseTableFirst &&
      static_cast<std::size_t>(byte - kUpperCaseTableFirst) <
          std::size(kUpperCaseTable)) {
    return kUpperCaseTable[static_cast<std::size_t>(byte -
                                                    kUpperCaseTableFirst)];
  }
  return byte;
}

constexpr std::array<unsigned char, 256> UpperCaseBytes() {
  std::array<unsigned char, 256> bytes{};
  for (int b = 0; b < 256; ++b) {
    bytes[static_cast<std::size_t>(b)] =
        UpperCaseOf(static_cast<unsigned char>(b));
  }
  return bytes;
}

}  // namespace

const std::array<unsigned char, 256> kUpperCaseBytes = UpperCaseBytes();

std::string UpperCaseText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    c = UpperCaseChar(c);
  }
  return upper;
}

char* PutCp437AsUtf8(std::string_view text, char* out) {
  // The UTF-8 of the bytes from 0x80 on, made once; each is copied as
  // three bytes, of which `length` count.
  struct Sequence {
    char bytes[3];
    unsigned char length;
  };
  static const std::array<Sequence, 128> kHigh = [] {
    std::array<Sequence, 128> high{};
    for (std::size_t b = 0; b < high.size(); ++b) {
      std::string utf8;
      AppendUtf8(kCp437High[b], &utf8);
      utf8.copy(high[b].bytes, sizeof high[b].bytes);
      high[b].length = static_cast<unsigned char>(utf8.size());
    }
    return high;
  }();
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const char* in = text.data();
  const char* const end = in + text.size();
  while (in != end) {
    // Eight bytes below 0x80 at a time, as most of a bulletin is.
    if (end - in >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, in, sizeof word);
      if ((word & kHighBits) == 0) {
        std::memcpy(out, in, sizeof word);
        in += sizeof word;
        out += sizeof word;
        continue;
      }
    }
    const auto byte = static_cast<unsigned char>(*in++);
    if (byte < 0x80) {
      *out++ = static_cast<char>(byte);
    } else {
      const Sequence& high = kHigh[byte - 0x80];
      std::memcpy(out, high.bytes, sizeof high.bytes);
      out += high.length;
    }
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  char buffer[1024];
  while (!text.empty()) {
    const std::string_view part = text.substr(0, sizeof buffer / 3);
    out.append(buffer, PutCp437AsUtf8(part, buffer));
    text.remove_prefix(part.size());
  }
  return out;
}

char32_t Cp437Character(unsigned char byte) {
  if (byte >= 0x80) {
    return kCp437High[byte - 0x80];
  }
  if (byte < 0x20) {
    return kCp437Low[byte];
  }
  return byte == 0x7F ? kCp437Delete : byte;
}

}  // namespace torv
