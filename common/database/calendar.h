// The calendar: day numbers, dates, times of day, and the picture formatting
// that turns a date or a time of day into text.
//
// A picture is a text in which letters stand for the parts of a date
// ("d" day, "m" month, "y" year, "n" month name, "w" day name) or of a time
// ("h" hour, "m" minute, "s" second, "t" a/p and "e" m of am/pm). A
// lower-case numeric field is zero-padded, an upper-case one blank-padded;
// an upper-case name field gives the name in upper case. Pictures and their
// results are at most kMaxPicture characters.
#ifndef TORV_COMMON_DATABASE_CALENDAR_H_
#define TORV_COMMON_DATABASE_CALENDAR_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/host/platform.h"

namespace torv {

// A date as a count of days, day 0 = 1 January 1600; kNoDate is no date.
using DayNumber = std::int32_t;
inline constexpr DayNumber kNoDate = -1;

// A time of day as seconds since midnight; kNoTime is no time at all.
inline constexpr std::int32_t kNoTime = -1;
inline constexpr std::int32_t kSecondsPerDay = 86400;
inline constexpr std::size_t kMaxPicture = 40;

// Index 1 to 12; index 0 is empty.
inline constexpr std::array<std::string_view, 13> kMonthNames = {
    "",     "January", "February",  "March",   "April",    "May",     "June",
    "July", "August",  "September", "October", "November", "December"};
// Index 0 (Sunday) to 6 (Saturday).
inline constexpr std::array<std::string_view, 7> kDayNames = {
    "Sunday",   "Monday", "Tuesday", "Wednesday",
    "Thursday", "Friday", "Saturday"};

struct CalendarDate {
  int day = 0;
  int month = 0;
  int year = 0;
};

struct TimeOfDay {
  std::uint8_t hour = 0;
  std::uint8_t minute = 0;
  std::uint8_t second = 0;
};

// A moment: a day and the seconds since its midnight.
struct DateTime {
  DayNumber day = 0;
  std::int32_t seconds = 0;
};

// The distance between two moments. The day count is kept in 16 bits and
// wraps.
struct DateTimeSpan {
  std::uint16_t days = 0;
  std::int32_t seconds = 0;
};

// Years below 100 given to DaysInMonth, IsValidDate, DateToDayNumber,
// DayOfWeekOf and FormatDateParts are years of the 1900s. IsLeapYear takes
// its year as it comes.
bool IsLeapYear(int year);
// 0 for a month outside 1 to 12.
int DaysInMonth(int month, int year);
// Dates from 1 January 1600 to 31 December 3999 are valid.
bool IsValidDate(int day, int month, int year);

// kNoDate for an invalid date.
DayNumber DateToDayNumber(int day, int month, int year);
// {0, 0, 0} for kNoDate.
CalendarDate DayNumberToDate(DayNumber n);
// 0 = Sunday to 6 = Saturday; 7 for kNoDate.
int DayOfWeek(DayNumber n);
int DayOfWeekOf(int day, int month, int year);
DayNumber Today(Clock& clock);

// {0, 0, 0} for kNoTime.
TimeOfDay SecondsToTime(std::int32_t seconds);
// ((hour mod 24) * 3600 + minute * 60 + second) mod 86400.
std::int32_t TimeToSeconds(int hour, int minute, int second);
std::int32_t NowSeconds(Clock& clock);

// The span from the earlier of the two moments to the later one, whichever
// order they come in.
DateTimeSpan DateTimeDistance(DateTime a, DateTime b);

// The picture with its date letters filled in.
std::string FormatDateParts(std::string_view picture, int day, int month,
                            int year);
// The same for a day number; kNoDate blanks every date letter.
std::string FormatDate(std::string_view picture, DayNumber n);
// The picture with its time letters filled in; kNoTime blanks h, m and s.
// A lower-case "t" selects the 12-hour clock and becomes "a" or "p", and
// then the first lower-case "e" becomes "m".
std::string FormatTime(std::string_view picture, std::int32_t seconds);
std::string FormatTimeNow(std::string_view picture, Clock& clock);

}  // namespace torv

#endif  // TORV_COMMON_DATABASE_CALENDAR_H_
