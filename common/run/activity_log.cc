// The activity log in its four line layouts.
#include "common/run/activity_log.h"

#include <memory>
#include <utility>

#include "common/database/calendar.h"
#include "common/text/text.h"

namespace torv {

namespace {

// The English names cut to three letters: "Jan", "Tue" ...
std::string MonthAbbreviation(int month) {
  // The month number is itself the index, with January at 1. A number out of range gives an empty
  // text instead of reading outside the table.
  return (month >= 1 && month <= 12)
             ? std::string(kMonthNames[month].substr(0, 3))
             : std::string();
}

std::string DayAbbreviation(int weekday) {
  return (weekday >= 0 && weekday <= 6)
             ? std::string(kDayNames[weekday].substr(0, 3))
             : std::string();
}

std::string HourMinute(const LocalDateTime& t) {
  return TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

// Each log line is one text of at most 255 characters, ended by CR LF.
std::string LogText(std::string_view line) { return CapText(line) + "\r\n"; }

}  // namespace

std::string TwoDigits(int n) {
  // Pads but never cuts: 5 gives "05" and 123 gives "123". Callers therefore reduce the year with
  // % 100 first, so 2005 gives "05".
  std::string digits = std::to_string(n);
  return digits.size() < 2 ? "0" + digits : digits;
}

std::string ClockStamp(const LocalDateTime& t) {
  return HourMinute(t) + ":" + TwoDigits(t.second);
}

std::string DayMonthStamp(const LocalDateTime& t) {
  return TwoDigits(t.day) + "-" + MonthAbbreviation(t.month) + " " +
         ClockStamp(t);
}

std::string DayMonthYearStamp(const LocalDateTime& t) {
  return TwoDigits(t.day) + "-" + MonthAbbreviation(t.month) + "-" +
         TwoDigits(t.year % 100) + " " + HourMinute(t);
}

std::string MonthDayYearStamp(const LocalDateTime& t) {
  return TwoDigits(t.month) + "/" + TwoDigits(t.day) + "/" +
         TwoDigits(t.year % 100) + " " + HourMinute(t);
}

std::string WeekdayStamp(const LocalDateTime& t) {
  // DayOfWeekOf takes the day first, then the month and the year.
  return DayAbbreviation(DayOfWeekOf(t.day, t.month, t.year)) + " " +
         TwoDigits(t.day) + " " + MonthAbbreviation(t.month);
}

// Keeps references to the file system, clock and signals, so these must outlive the log.
ActivityLog::ActivityLog(FileSystem& files, Clock& clock, std::string log_file,
                         std::uint8_t style, std::string short_name,
                         std::string version, Signals& signals)
    : files_(files),
      clock_(clock),
      signals_(signals),
      log_file_(std::move(log_file)),
      style_(style),
      short_name_(std::move(short_name)),
      version_(std::move(version)) {}

void ActivityLog::Append(std::string_view lines) {
  // Comes before the open, so a run that was asked to end neither creates nor changes the log.
  StopIfSignalled(signals_);
  std::unique_ptr<File> file;
  // Opening in append mode creates a missing log, as the DOS programs did
  // after their existence test.
  Check(files_.Open(log_file_, OpenMode::kAppend, &file));
  Check(file->Write(lines));
  // Closed explicitly because a close failure has to reach Check, not be lost when the File is
  // destroyed.
  Check(file->Close());
}

// Reads the clock once, so date and time in a line belong together. A style above 3 gives an empty
// text without even a line end; Append then still opens the log but adds nothing.
std::string ActivityLog::MessageLine(std::string_view message) {
  LocalDateTime t = clock_.Now();
  std::string m(message);
  switch (style_) {
    case 0:
      return LogText("# " + ClockStamp(t) + "  " + m);
    case 1:
      return LogText("> " + DayMonthStamp(t) + " " + short_name_ + " " + m);
    case 2:
      return LogText(DayMonthYearStamp(t) + "  " + m);
    case 3:
      return LogText(MonthDayYearStamp(t) + "  " + m);
    default:
      return "";
  }
}

// Opens a run's entries: style 0 writes an empty line and a dashed line with the date, style 2 a
// row of 50 asterisks ahead of the version line, and the others the version line alone.
void ActivityLog::LogRunStart() {
  if (log_file_.empty()) {
    return;
  }
  std::string lines;
  switch (style_) {
    case 0:
      lines =
          LogText("") + LogText("----------  " + WeekdayStamp(clock_.Now()) +
                                ", " + version_);
      break;
    case 1:
      lines = MessageLine(version_);
      break;
    case 2:
      // The two lines read the clock separately.
      lines =
          LogText(DayMonthYearStamp(clock_.Now()) + " " + std::string(50, '*'));
      lines += MessageLine(version_);
      break;
    default:
      lines = MessageLine(version_);
      break;
  }
  // Both lines of a two-line start go out in one open and one Write call.
  Append(lines);
}

void ActivityLog::LogLine(std::string_view message) {
  if (log_file_.empty()) {
    return;
  }
  Append(MessageLine(message));
}

void ActivityLog::LogRunEnd() {
  if (log_file_.empty()) {
    return;
  }
  // Uses the same layout as LogLine, with the version text followed by " Down." as the message.
  Append(MessageLine(version_ + " Down."));
}

}  // namespace torv
