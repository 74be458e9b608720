// The calendar: day numbers, dates, times of day and picture formatting.
#include "common/database/calendar.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "common/text/text.h"

namespace torv {

namespace {

// 32-bit two's complement wrap-around (well defined since C++20).
std::int32_t Wrap32(std::int64_t value) {
  return static_cast<std::int32_t>(value);
}

int FullYear(int year) { return year < 100 ? year + 1900 : year; }

// Picture letters are ASCII; other bytes have no case here.
bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

bool IsLetterAnyCase(char c, char lower) {
  return c == lower || c == AsciiUpper(lower);
}

std::string CutPicture(std::string_view picture) {
  return CapText(picture, kMaxPicture);
}

// Every occurrence of the letter, in either case, becomes ch.
void ReplacePictureLetter(std::string& picture, char lower, char ch) {
  for (char& c : picture) {
    if (IsLetterAnyCase(c, lower)) {
      c = ch;
    }
  }
}

std::string_view NameFor(char lower, int value) {
  if (lower == 'n') {
    return value >= 1 && value <= 12 ? kMonthNames[value] : "";
  }
  return value >= 0 && value <= 6 ? kDayNames[value] : "";
}

// Fills the first field of the letter (given in lower case) with the value:
// a name for "n" and "w", a number for every other letter. The field is
// found by its first lower-case letter, else by its first upper-case one,
// and runs forward over the letter in either case. The text is then laid
// in backwards from the field's end for as long as the picture shows the
// letter, so a field that starts with the other case gets the text shifted.
void FillPictureField(std::string& picture, char lower, int value) {
  std::size_t start = picture.find(lower);
  if (start == std::string::npos) {
    start = picture.find(AsciiUpper(lower));
  }
  if (start == std::string::npos) {
    return;
  }
  std::size_t end = start;
  while (end + 1 < picture.size() && IsLetterAnyCase(picture[end + 1], lower)) {
    ++end;
  }

  const bool is_name = lower == 'n' || lower == 'w';
  std::string text;
  if (is_name) {
    const std::size_t length = end - start + 1;
    text = std::string(NameFor(lower, value).substr(0, length));
    text.resize(length, ' ');
  } else {
    text = std::to_string(value);
    if (text.size() < kMaxPicture) {
      text.insert(0, kMaxPicture - text.size(), ' ');
    }
  }

  std::size_t pos = end + 1;
  std::size_t taken = text.size();
  while (pos > 0 && taken > 0 && IsLetterAnyCase(picture[pos - 1], lower)) {
    --pos;
    --taken;
    char c = text[taken];
    const bool upper_field = IsAsciiUpper(picture[pos]);
    if (is_name) {
      if (upper_field) {
        c = AsciiUpper(c);
      }
    } else if (c == ' ' && !upper_field) {
      c = '0';
    }
    picture[pos] = c;
  }
}

}  // namespace

bool IsLeapYear(int year) {
  return year % 4 == 0 && year % 4000 != 0 &&
         (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int month, int year) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      return IsLeapYear(FullYear(year)) ? 29 : 28;
    default:
      return 0;
  }
}

bool IsValidDate(int day, int month, int year) {
  year = FullYear(year);
  return year >= 1600 && year <= 3999 && month >= 1 && month <= 12 &&
         day >= 1 && day <= DaysInMonth(month, year);
}

DayNumber DateToDayNumber(int day, int month, int year) {
  year = FullYear(year);
  if (!IsValidDate(day, month, year)) {
    return kNoDate;
  }
  if (year == 1600 && month <= 2) {
    return month == 1 ? day - 1 : day + 30;
  }
  // Years begin in March, so that the leap day ends a year.
  if (month > 2) {
    month -= 3;
  } else {
    month += 9;
    year -= 1;
  }
  const int y = year - 1600;
  return (y % 100) * 1461 / 4 + (y / 100) * 146097 / 4 + (153 * month + 2) / 5 +
         day + 59;
}

CalendarDate DayNumberToDate(DayNumber n) {
  if (n == kNoDate) {
    return {};
  }
  if (n <= 59) {
    if (n <= 30) {
      return {n + 1, 1, 1600};
    }
    return {n - 30, 2, 1600};
  }
  // Day numbers far beyond 31 December 3999 wrap in 32 bits; the date they
  // give is meaningless but defined.
  const std::int32_t t = Wrap32(4 * (std::int64_t{n} - 59) - 1);
  const std::int32_t a = 4 * ((t % 146097) / 4) + 3;
  int year = a / 1461 + 100 * (t / 146097);
  const std::int32_t d = 5 * ((a % 1461 + 4) / 4) - 3;
  int month = d / 153;
  const int day = (d % 153 + 5) / 5;
  if (month < 10) {
    month += 3;
  } else {
    month -= 9;
    year += 1;
  }
  return {day, month, year + 1600};
}

int DayOfWeek(DayNumber n) {
  if (n == kNoDate) {
    return 7;
  }
  return Wrap32(std::int64_t{n} + 6) % 7;
}

int DayOfWeekOf(int day, int month, int year) {
  return DayOfWeek(DateToDayNumber(day, month, year));
}

DayNumber Today(Clock& clock) {
  const LocalDateTime now = clock.Now();
  return DateToDayNumber(now.day, now.month, now.year);
}

TimeOfDay SecondsToTime(std::int32_t seconds) {
  if (seconds == kNoTime) {
    return {};
  }
  return {static_cast<std::uint8_t>(seconds / 3600),
          static_cast<std::uint8_t>(seconds % 3600 / 60),
          static_cast<std::uint8_t>(seconds % 60)};
}

std::int32_t TimeToSeconds(int hour, int minute, int second) {
  const std::int64_t total =
      std::int64_t{hour % 24} * 3600 + std::int64_t{minute} * 60 + second;
  return static_cast<std::int32_t>(total % kSecondsPerDay);
}

std::int32_t NowSeconds(Clock& clock) {
  const LocalDateTime now = clock.Now();
  return TimeToSeconds(now.hour, now.minute, now.second);
}

DateTimeSpan DateTimeDistance(DateTime a, DateTime b) {
  if (a.day > b.day || (a.day == b.day && a.seconds > b.seconds)) {
    std::swap(a, b);
  }
  auto days = static_cast<std::uint16_t>(std::int64_t{b.day} - a.day);
  std::int64_t later_seconds = b.seconds;
  if (b.seconds < a.seconds) {
    days = static_cast<std::uint16_t>(days - 1);
    later_seconds += kSecondsPerDay;
  }
  return {days, Wrap32(later_seconds - a.seconds)};
}

std::string FormatDateParts(std::string_view picture, int day, int month,
                            int year) {
  std::string result = CutPicture(picture);
  year = FullYear(year);
  // Numbers first: the names filled in later may contain these letters.
  FillPictureField(result, 'm', month);
  FillPictureField(result, 'd', day);
  FillPictureField(result, 'y', year);
  FillPictureField(result, 'n', month);
  FillPictureField(result, 'w', DayOfWeekOf(day, month, year));
  return result;
}

std::string FormatDate(std::string_view picture, DayNumber n) {
  if (n == kNoDate) {
    std::string result = CutPicture(picture);
    for (char letter : {'m', 'n', 'd', 'y', 'w'}) {
      ReplacePictureLetter(result, letter, ' ');
    }
    return result;
  }
  const CalendarDate date = DayNumberToDate(n);
  return FormatDateParts(picture, date.day, date.month, date.year);
}

std::string FormatTime(std::string_view picture, std::int32_t seconds) {
  std::string result = CutPicture(picture);
  const TimeOfDay time = SecondsToTime(seconds);
  int hour = time.hour;

  std::size_t meridiem_m = std::string::npos;
  const std::size_t t = result.find('t');
  if (t != std::string::npos) {
    result[t] = hour < 12 ? 'a' : 'p';
    meridiem_m = result.find('e');
    if (hour == 0) {
      hour = 12;
    } else if (hour > 12) {
      hour -= 12;
    }
  }

  if (seconds == kNoTime) {
    for (char letter : {'h', 'm', 's'}) {
      ReplacePictureLetter(result, letter, ' ');
    }
  } else {
    FillPictureField(result, 'h', hour);
    FillPictureField(result, 'm', time.minute);
    FillPictureField(result, 's', time.second);
  }
  // Last, so that the "m" of "am" and "pm" is not taken for the minutes.
  if (meridiem_m != std::string::npos) {
    result[meridiem_m] = 'm';
  }
  return result;
}

std::string FormatTimeNow(std::string_view picture, Clock& clock) {
  return FormatTime(picture, NowSeconds(clock));
}

}  // namespace torv
