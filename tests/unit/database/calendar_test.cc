// Tests of day numbers, dates, times of day and picture formatting.
#include "common/database/calendar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "tests/support/test_doubles.h"

namespace torv {
namespace {

// Day numbers counted independently by the standard library's calendar.
DayNumber ChronoDayNumber(int day, int month, int year) {
  namespace chr = std::chrono;
  // The chrono types for month and day take unsigned values, hence the casts. Converting to
  // sys_days turns the date into a count of days, so that two dates can be subtracted.
  const chr::sys_days date = chr::year{year} /
                             chr::month{static_cast<unsigned>(month)} /
                             chr::day{static_cast<unsigned>(day)};
  // 1 January 1600 is day 0 in the numbering under test.
  const chr::sys_days origin = chr::year{1600} / chr::January / 1;
  return static_cast<DayNumber>((date - origin).count());
}

// Walks the whole calendar with a counter that goes up by one per date, so a gap, a repeat or a
// date out of order fails at once. The range is six 400-year cycles of 146,097 days, 876,582 dates
// in all; ASSERT stops at the first mismatch instead of reporting every later one.
TEST(CalendarTest, EveryValidDateRoundTripsAndMatchesTheGregorianCalendar) {
  DayNumber expected = 0;
  for (int year = 1600; year <= 3999; ++year) {
    for (int month = 1; month <= 12; ++month) {
      for (int day = 1; day <= DaysInMonth(month, year); ++day) {
        const DayNumber n = DateToDayNumber(day, month, year);
        ASSERT_EQ(n, expected) << day << "." << month << "." << year;
        const CalendarDate date = DayNumberToDate(n);
        ASSERT_EQ(date.day, day) << n;
        ASSERT_EQ(date.month, month) << n;
        ASSERT_EQ(date.year, year) << n;
        ++expected;
      }
    }
  }
  // The walk takes its month lengths from DaysInMonth, so a wrong leap year there could shift the
  // counter and the result alike. Comparing with chrono rules that out.
  EXPECT_EQ(DateToDayNumber(31, 12, 3999), ChronoDayNumber(31, 12, 3999));
  // Among these years are centuries with a leap day (1600, 2000, 2400) and without one (1700,
  // 1900, 2100). Month ends are where a wrong length shows.
  for (int year : {1600, 1700, 1899, 1900, 1992, 2000, 2100, 2400, 3999}) {
    for (int month = 1; month <= 12; ++month) {
      EXPECT_EQ(DateToDayNumber(DaysInMonth(month, year), month, year),
                ChronoDayNumber(DaysInMonth(month, year), month, year))
          << month << "/" << year;
    }
  }
}

TEST(CalendarTest, KnownDayNumbers) {
  struct Case {
    int day, month, year;
    DayNumber n;
  };
  // 1600 is a leap year: 31 days of January and 28 before the 29th put 29 February at 59, and 1
  // January 1601 comes 366 days after day 0.
  const Case cases[] = {
      {1, 1, 1600, 0},
      {31, 1, 1600, 30},
      {1, 2, 1600, 31},
      {29, 2, 1600, 59},
      {1, 3, 1600, 60},
      {1, 1, 1601, 366},
      {5, 1, 1992, ChronoDayNumber(5, 1, 1992)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateToDayNumber(c.day, c.month, c.year), c.n)
        << c.day << "." << c.month << "." << c.year;
  }
}

TEST(CalendarTest, LeapYears) {
  struct Case {
    int year;
    bool leap;
  };
  // The years 92 and 0 are read as 1992 and 1900. 4000 and 8000 are not leap years here, although
  // the 400-year rule alone would make them so; both lie beyond the last valid year, 3999.
  const Case cases[] = {{1600, true},  {1700, false}, {1900, false},
                        {1992, true},  {1993, false}, {2000, true},
                        {2100, false}, {2400, true},  {4000, false},
                        {8000, false}, {92, true},    {0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
  }
}

TEST(CalendarTest, DaysInMonthReadsShortYearsAsTheNineteenHundreds) {
  EXPECT_EQ(DaysInMonth(2, 0), 28);  // 1900
  EXPECT_EQ(DaysInMonth(2, 92), 29);
  EXPECT_EQ(DaysInMonth(2, 2000), 29);
  EXPECT_EQ(DaysInMonth(4, 2000), 30);
  EXPECT_EQ(DaysInMonth(12, 2000), 31);
  // A month outside 1 to 12 has 0 days, so no day can be valid in it.
  EXPECT_EQ(DaysInMonth(0, 2000), 0);
  EXPECT_EQ(DaysInMonth(13, 2000), 0);
}

TEST(CalendarTest, InvalidDatesHaveNoDayNumber) {
  struct Case {
    int day, month, year;
  };
  // The dates lie just outside each limit of day, month and year. The year -301 would become 1599
  // with 1900 added, still one year before the calendar begins.
  const Case cases[] = {{29, 2, 1900}, {31, 12, 1599}, {1, 1, 4000},
                        {0, 1, 2000},  {32, 1, 2000},  {31, 4, 2000},
                        {1, 0, 2000},  {1, 13, 2000},  {31, 12, -301}};
  for (const Case& c : cases) {
    EXPECT_FALSE(IsValidDate(c.day, c.month, c.year))
        << c.day << "." << c.month << "." << c.year;
    EXPECT_EQ(DateToDayNumber(c.day, c.month, c.year), kNoDate);
    // Weekdays run from 0 to 6, so 7 stands for none.
    EXPECT_EQ(DayOfWeekOf(c.day, c.month, c.year), 7);
  }
  EXPECT_TRUE(IsValidDate(29, 2, 2000));
  EXPECT_TRUE(IsValidDate(31, 12, 3999));
  EXPECT_EQ(DateToDayNumber(15, 12, 92), DateToDayNumber(15, 12, 1992));
}

TEST(CalendarTest, NoDateConvertsToZeroes) {
  const CalendarDate date = DayNumberToDate(kNoDate);
  EXPECT_EQ(date.day, 0);
  EXPECT_EQ(date.month, 0);
  EXPECT_EQ(date.year, 0);
  EXPECT_EQ(DayOfWeek(kNoDate), 7);
}

TEST(CalendarTest, DayOfWeekFollowsTheCalendar) {
  // Sunday is 0, as the next line shows with 5 January 1992, so Saturday is 6.
  EXPECT_EQ(DayOfWeek(0), 6);  // Saturday, 1 January 1600
  EXPECT_EQ(DayOfWeekOf(5, 1, 1992), 0);
  EXPECT_EQ(DayOfWeekOf(15, 12, 1992), 2);
  namespace chr = std::chrono;
  // A step of 997 is 3 more than a multiple of 7, so seven samples in a row fall on seven
  // different weekdays, while the whole range needs only 880 samples.
  for (DayNumber n = 0; n <= DateToDayNumber(31, 12, 3999); n += 997) {
    const chr::sys_days day =
        chr::sys_days(chr::year{1600} / chr::January / 1) + chr::days{n};
    EXPECT_EQ(static_cast<unsigned>(DayOfWeek(n)),
              chr::weekday(day).c_encoding())
        << n;
  }
}

// Day numbers far outside the calendar give meaningless but defined
// results (the sanitizer build checks for overflow).
TEST(CalendarTest, ExtremeDayNumbersStayDefined) {
  for (DayNumber n : {std::numeric_limits<DayNumber>::min(), DayNumber{-2},
                      DateToDayNumber(31, 12, 3999) + 1,
                      std::numeric_limits<DayNumber>::max()}) {
    const int weekday = DayOfWeek(n);
    // In C++ the remainder of a negative number is negative or zero, so weekdays down to -6 are
    // allowed here.
    EXPECT_GT(weekday, -7) << n;
    EXPECT_LT(weekday, 7) << n;
    // Fields are filled in place, so the result keeps the 16 characters of the picture whatever
    // the day number is.
    EXPECT_EQ(FormatDate("www nnn dd, yyyy", n).size(), 16u) << n;
  }
}

TEST(CalendarTest, TodayAndNowComeFromTheClock) {
  testing::FixedClock clock(1992, 12, 15, 15, 7, 9);
  EXPECT_EQ(Today(clock), DateToDayNumber(15, 12, 1992));
  EXPECT_EQ(NowSeconds(clock), 15 * 3600 + 7 * 60 + 9);
  // The "te" in the picture switches the hours to the 12-hour clock, which turns 15 into 03 and
  // pm.
  EXPECT_EQ(FormatTimeNow("hh:mm:ss te", clock), "03:07:09 pm");
}

TEST(CalendarTest, SecondsAndTimeOfDay) {
  struct Case {
    std::int32_t seconds;
    int hour, minute, second;
  };
  // 54429 is 15 * 3600 + 7 * 60 + 9. kNoTime gives the same zeroes as midnight, so a caller that
  // must tell them apart has to test for it first.
  const Case cases[] = {
      {0, 0, 0, 0}, {54429, 15, 7, 9}, {86399, 23, 59, 59}, {kNoTime, 0, 0, 0}};
  for (const Case& c : cases) {
    const TimeOfDay time = SecondsToTime(c.seconds);
    EXPECT_EQ(time.hour, c.hour) << c.seconds;
    EXPECT_EQ(time.minute, c.minute) << c.seconds;
    EXPECT_EQ(time.second, c.second) << c.seconds;
  }
  EXPECT_EQ(TimeToSeconds(15, 7, 9), 54429);
  // Times past the end of the day wrap round: 25:01:00 is 90060 seconds, and less 86400 that
  // leaves 3660.
  EXPECT_EQ(TimeToSeconds(24, 0, 0), 0);
  EXPECT_EQ(TimeToSeconds(25, 1, 0), 3660);
  EXPECT_EQ(TimeToSeconds(23, 59, 60), 0);
}

TEST(CalendarTest, DateTimeDistanceIgnoresTheOrderOfItsArguments) {
  constexpr DayNumber kMin = std::numeric_limits<DayNumber>::min();
  constexpr DayNumber kMax = std::numeric_limits<DayNumber>::max();
  struct Case {
    DateTime a, b;
    std::uint16_t days;
    std::int32_t seconds;
  };
  // A partial day is borrowed from the day count: from day 3, 02:00 to day 4, 01:00 is 0 days and
  // 23 hours. In the fifth case 65536 days less 50 seconds are 65535 days and 86350 seconds, which
  // still fits in 16 bits. The last case has a difference too large for DayNumber itself.
  const Case cases[] = {
      {{10, 0}, {3, 0}, 7, 0},
      {{3, 2 * 3600}, {4, 3600}, 0, 23 * 3600},
      {{5, 100}, {5, 40}, 0, 60},
      {{0, 0}, {65536 + 5, 0}, 5, 0},  // the day count wraps in 16 bits
      {{0, 100}, {65536, 50}, 65535, 86350},
      {{kMin, 0}, {kMax, 0}, 65535, 0},
  };
  for (const Case& c : cases) {
    for (bool swapped : {false, true}) {
      const DateTimeSpan span =
          swapped ? DateTimeDistance(c.b, c.a) : DateTimeDistance(c.a, c.b);
      EXPECT_EQ(span.days, c.days) << c.a.day << " " << c.b.day;
      EXPECT_EQ(span.seconds, c.seconds) << c.a.day << " " << c.b.day;
    }
  }
}

TEST(CalendarTest, FormatDateFillsPictures) {
  struct Case {
    const char* picture;
    int day, month, year;
    const char* expected;
  };
  // Lower-case number fields are padded with zeros and upper-case ones with blanks, as the first
  // letter of the field decides: "dD" gives 05 and "Dd" gives a blank and 5. A field too short for
  // its number keeps the last digits, so "d" on the 25th gives 5. Names are cut or padded with
  // blanks to the width of the field.
  const Case cases[] = {
      {"www nnn dd, yyyy", 5, 1, 1992, "Sun Jan 05, 1992"},
      {"www nnn dd yyyy", 5, 1, 1992, "Sun Jan 05 1992"},
      {"nnn dd, yyyy", 5, 1, 1992, "Jan 05, 1992"},
      {"WWW NNN DD, YYYY", 5, 1, 1992, "SUN JAN  5, 1992"},
      {"mm/dd/yy", 5, 1, 1992, "01/05/92"},
      {"d", 25, 12, 1992, "5"},
      {"nnnnnnnnn", 1, 9, 1992, "September"},
      {"nnnnnn|", 1, 5, 1992, "May   |"},
      {"wwwwwwwww", 2, 9, 1992, "Wednesday"},
      {"nNN", 1, 3, 1992, "MAR"},
      // A field starting with the other case gets the name shifted.
      {"Www", 5, 1, 1992, "WSu"},
      // Only the first field of a letter is filled.
      {"dd/dd", 5, 1, 1992, "05/dd"},
      {"yyyyyy", 5, 1, 1992, "001992"},
      {"YYYYYY", 5, 1, 1992, "  1992"},
      {"Dd", 5, 1, 1992, " 5"},
      {"dD", 5, 1, 1992, "05"},
      {"[ ] :", 5, 1, 1992, "[ ] :"},
      {"", 5, 1, 1992, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDate(c.picture, DateToDayNumber(c.day, c.month, c.year)),
              c.expected)
        << c.picture;
  }
}

TEST(CalendarTest, FormatDatePartsTakesDatesAsTheyCome) {
  EXPECT_EQ(FormatDateParts("yyyy mm dd www", 5, 1, 92), "1992 01 05 Sun");
  // An invalid date has no day of the week: its name is blank.
  EXPECT_EQ(FormatDateParts("www dd nnn", 31, 2, 1992), "    31 Feb");
  // There is no month 13, so its name is blank, but the field keeps its width.
  EXPECT_EQ(FormatDateParts("nnn", 1, 13, 1992), "   ");
}

TEST(CalendarTest, FormatDateOfNoDateBlanksTheDateLetters) {
  EXPECT_EQ(FormatDate("www nnn dd, yyyy", kNoDate),
            std::string(10, ' ') + "," + std::string(5, ' '));
  // Letters of either case are blanked, ten of them here, and other characters stay.
  EXPECT_EQ(FormatDate("MmNnDdYyWw-x", kNoDate), std::string(10, ' ') + "-x");
}

TEST(CalendarTest, PicturesAreCutToFortyCharacters) {
  // The picture has 42 characters, so the cut at 40 removes "mm" and keeps "dd".
  const std::string picture = std::string(38, '.') + "ddmm";
  EXPECT_EQ(FormatDate(picture, DateToDayNumber(5, 1, 1992)),
            std::string(38, '.') + "05");
  EXPECT_EQ(FormatDate(picture, kNoDate), std::string(38, '.') + "  ");
  // The cut falls inside the field and leaves a single h, which shows the last digit of hour 00.
  EXPECT_EQ(FormatTime(std::string(39, '.') + "hh", 0),
            std::string(39, '.') + "0");
}

TEST(CalendarTest, FormatTimeFillsPictures) {
  struct Case {
    const char* picture;
    std::int32_t seconds;
    const char* expected;
  };
  // With "te" the hours run from 12 through 11, so midnight is 12:00 am; without it they run from
  // 00 to 23. For kNoTime the digits are blank, yet "te" still gives am.
  const Case cases[] = {
      {"hh:mm te", 0, "12:00 am"},
      {"hh:mm te", 12 * 3600 + 5 * 60, "12:05 pm"},
      {"hh:mm te", 15 * 3600 + 7 * 60, "03:07 pm"},
      {"hh:mm te", 11 * 3600 + 59 * 60, "11:59 am"},
      {"hh:mm te", 86399, "11:59 pm"},
      {"hh:mm te", kNoTime, "  :   am"},
      {"hh:mm:ss", 15 * 3600 + 7 * 60 + 9, "15:07:09"},
      {"HH:MM", 9 * 3600 + 5 * 60, " 9: 5"},
      {"HH:MM:SS", kNoTime, "  :  :  "},
      // An upper-case T is an ordinary character, and so is e without t.
      {"hh:mm Te", 15 * 3600 + 7 * 60, "15:07 Te"},
      {"h", 15 * 3600, "5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatTime(c.picture, c.seconds), c.expected)
        << c.picture << " " << c.seconds;
  }
}

}  // namespace
}  // namespace torv
