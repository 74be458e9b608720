// The activity log: the lines each run appends to the LOG_FILE, in the
// layout that GEcho's log style picks.
#ifndef TORV_COMMON_RUN_ACTIVITY_LOG_H_
#define TORV_COMMON_RUN_ACTIVITY_LOG_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/host/platform.h"

namespace torv {

// Every call opens the log, writes its lines and closes it again, so a run
// cut short keeps every line written before. Nothing is touched when the
// log file name is empty. Failures are not tested: they throw IoFailure.
// Once a signal has asked the run to end, nothing more is logged: the call
// ends the run instead (128 + the signal's number).
class ActivityLog {
 public:
  ActivityLog(FileSystem& files, Clock& clock, std::string log_file,
              std::uint8_t style, std::string short_name, std::string version,
              Signals& signals = NoSignals());

  void LogRunStart();
  void LogLine(std::string_view message);
  void LogRunEnd();

 private:
  void Append(std::string_view lines);
  std::string MessageLine(std::string_view message);

  FileSystem& files_;
  Clock& clock_;
  Signals& signals_;
  std::string log_file_;
  std::uint8_t style_;
  std::string short_name_;
  std::string version_;
};

// The time stamps of the log lines. yy is the last two digits of the year,
// so 1992 gives 92 and 2026 gives 26.
std::string TwoDigits(int n);
std::string ClockStamp(const LocalDateTime& t);         // 14:05:09
std::string DayMonthStamp(const LocalDateTime& t);      // 15-Dec 14:05:09
std::string DayMonthYearStamp(const LocalDateTime& t);  // 15-Dec-92 14:05
std::string MonthDayYearStamp(const LocalDateTime& t);  // 12/15/92 14:05
std::string WeekdayStamp(const LocalDateTime& t);       // Tue 15 Dec

}  // namespace torv

#endif  // TORV_COMMON_RUN_ACTIVITY_LOG_H_
