// Fuzz target: the press-enter prompt expanded in the three flavours, and
// the picture formatting of dates and times. The input is
//
//   bytes 0..11   three little-endian 32-bit values (a day number or the
//                 seconds of a time; a day, a month and a year)
//   bytes 12, 13  the prompt's base and highlight colours
//   bytes 14..    the text, taken as the prompt and as the picture
//
// Shorter inputs are padded with zero bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "common/database/calendar.h"
#include "common/database/periods.h"
#include "fuzz/fuzz_check.h"
#include "textwriter/report_encoding.h"

namespace {

constexpr std::size_t kMaxPrompt = 255;
constexpr std::size_t kHeaderSize = 14;

std::int32_t Int32At(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    value |=
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]))
        << (8 * i);
  }
  return static_cast<std::int32_t>(value);
}

bool IsSubsequence(std::string_view part, std::string_view whole) {
  std::size_t at = 0;
  for (char c : part) {
    at = whole.find(c, at);
    if (at == std::string_view::npos) {
      return false;
    }
    ++at;
  }
  return true;
}

// The prompt in a colour flavour with its colour codes taken out, checking
// on the way that they are whole and alternate highlight, base, highlight
// ... The text holds no byte that starts a colour code.
std::string LiteralsOf(const std::string& expanded, torv::OutputFlavour flavour,
                       int base, int highlight) {
  const char code_start = flavour == torv::kFlavourAnsi ? '\x1b' : '\x16';
  std::string literals;
  bool next_is_highlight = true;
  std::size_t i = 0;
  while (i < expanded.size()) {
    if (expanded[i] != code_start) {
      literals += expanded[i++];
      continue;
    }
    const std::string code =
        torv::ColourCode(flavour, next_is_highlight ? highlight : base);
    FUZZ_CHECK(expanded.compare(i, code.size(), code) == 0);
    i += code.size();
    next_is_highlight = !next_is_highlight;
  }
  return literals;
}

void CheckPrompt(std::string_view text, int base, int highlight) {
  const std::string ascii =
      torv::ExpandPromptText(text, torv::kFlavourAscii, base, highlight);
  const std::string ansi =
      torv::ExpandPromptText(text, torv::kFlavourAnsi, base, highlight);
  const std::string avatar =
      torv::ExpandPromptText(text, torv::kFlavourAvatar, base, highlight);
  for (const std::string* expanded : {&ascii, &ansi, &avatar}) {
    FUZZ_CHECK(expanded->size() <= kMaxPrompt);
    if (text.find('^') == std::string_view::npos) {
      FUZZ_CHECK(*expanded == text.substr(0, kMaxPrompt));
    }
  }
  // ASCII only drops carets: nothing comes in that the text did not hold.
  FUZZ_CHECK(IsSubsequence(ascii, text));
  FUZZ_CHECK(ascii.size() <= text.size());

  if (text.find_first_of("\x1b\x16") != std::string_view::npos) {
    return;
  }
  // A prompt cut at 255 may end inside a colour code.
  if (ansi.size() == kMaxPrompt || avatar.size() == kMaxPrompt) {
    return;
  }
  const std::string ansi_literals =
      LiteralsOf(ansi, torv::kFlavourAnsi, base, highlight);
  const std::string avatar_literals =
      LiteralsOf(avatar, torv::kFlavourAvatar, base, highlight);
  // Both colour flavours read the carets alike.
  FUZZ_CHECK(ansi_literals == avatar_literals);
  FUZZ_CHECK(IsSubsequence(ansi_literals, text));
}

bool IsOneOf(char c, std::string_view letters) {
  return letters.find(c) != std::string_view::npos;
}

// The result has the picture's length, cut to 40, and every byte that is
// no letter of the formatting keeps its place.
void CheckPictureShape(std::string_view picture, const std::string& result,
                       std::string_view letters) {
  const std::string_view cut = picture.substr(0, torv::kMaxPicture);
  FUZZ_CHECK(result.size() == cut.size());
  for (std::size_t i = 0; i < cut.size(); ++i) {
    if (!IsOneOf(cut[i], letters)) {
      FUZZ_CHECK(result[i] == cut[i]);
    }
  }
}

constexpr std::string_view kDateLetters = "dDmMyYnNwW";
constexpr std::string_view kTimeLetters = "hHmMsSte";

void CheckPictures(std::string_view picture, std::int32_t a, std::int32_t b,
                   std::int32_t c) {
  CheckPictureShape(picture, torv::FormatDate(picture, a), kDateLetters);
  CheckPictureShape(picture, torv::FormatDateParts(picture, a, b, c),
                    kDateLetters);
  const std::string no_date = torv::FormatDate(picture, torv::kNoDate);
  CheckPictureShape(picture, no_date, kDateLetters);
  for (std::size_t i = 0; i < no_date.size(); ++i) {
    if (IsOneOf(picture[i], kDateLetters)) {
      FUZZ_CHECK(no_date[i] == ' ');
    }
  }

  const std::int32_t seconds = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(a) % torv::kSecondsPerDay);
  CheckPictureShape(picture, torv::FormatTime(picture, seconds), kTimeLetters);
  CheckPictureShape(picture, torv::FormatTime(picture, torv::kNoTime),
                    kTimeLetters);
}

// A valid day number written out and read back is the same day; a time of
// day likewise, on the 24-hour and on the 12-hour clock.
void CheckRoundTrips(std::int32_t a) {
  const torv::DayNumber last = torv::DateToDayNumber(31, 12, 3999);
  const torv::DayNumber day = static_cast<torv::DayNumber>(
      static_cast<std::uint32_t>(a) % static_cast<std::uint32_t>(last + 1));
  int d = 0, m = 0, y = 0;
  FUZZ_CHECK(std::sscanf(torv::FormatDate("yyyy-mm-dd", day).c_str(),
                         "%4d-%2d-%2d", &y, &m, &d) == 3);
  FUZZ_CHECK(torv::DateToDayNumber(d, m, y) == day);
  const std::string month = torv::FormatDate("nnnnnnnnn", day);
  FUZZ_CHECK(month.starts_with(torv::kMonthNames[static_cast<std::size_t>(m)]));

  const std::int32_t seconds = static_cast<std::int32_t>(
      static_cast<std::uint32_t>(a) % torv::kSecondsPerDay);
  int h = 0, min = 0, s = 0;
  FUZZ_CHECK(std::sscanf(torv::FormatTime("hh:mm:ss", seconds).c_str(),
                         "%2d:%2d:%2d", &h, &min, &s) == 3);
  FUZZ_CHECK(torv::TimeToSeconds(h, min, s) == seconds);
  char meridiem[3] = {};
  FUZZ_CHECK(std::sscanf(torv::FormatTime("hh:mm:ss te", seconds).c_str(),
                         "%2d:%2d:%2d %2c", &h, &min, &s, meridiem) == 4);
  FUZZ_CHECK(h >= 1 && h <= 12);
  FUZZ_CHECK(std::string_view(meridiem) == "am" ||
             std::string_view(meridiem) == "pm");
  const int hour24 = h % 12 + (meridiem[0] == 'p' ? 12 : 0);
  FUZZ_CHECK(torv::TimeToSeconds(hour24, min, s) == seconds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  if (input.size() < kHeaderSize) {
    input.resize(kHeaderSize, '\0');
  }
  const std::int32_t a = Int32At(input, 0);
  const std::int32_t b = Int32At(input, 4);
  const std::int32_t c = Int32At(input, 8);
  const int base = static_cast<unsigned char>(input[12]);
  const int highlight = static_cast<unsigned char>(input[13]);
  const std::string_view text = std::string_view(input).substr(kHeaderSize);

  CheckPrompt(text, base, highlight);
  CheckPictures(text, a, b, c);
  CheckRoundTrips(a);
  return 0;
}
