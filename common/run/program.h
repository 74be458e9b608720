// What every program shares on the console: its identity texts, the
// banner, the usage and configuration-error screens, the start-up steps
// before the real work, and the boundary that turns an early end into an
// exit status.
#ifndef TORV_COMMON_RUN_PROGRAM_H_
#define TORV_COMMON_RUN_PROGRAM_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/host/platform.h"
#include "common/run/activity_log.h"
#include "common/run/config.h"
#include "common/sources/area_source.h"
#include "common/text/cp437.h"

namespace torv {

struct ProgramIdentity {
  std::string title;       // first banner line
  std::string short_name;  // log style 1
  std::string version;     // log lines, closing line
  std::string command;     // the name on the usage screen's syntax line
  std::vector<std::string> option_lines;  // the usage screen's options
  std::string config_down;  // last line of the configuration-error screen
};

// The last line of a run that stops: "\xFE TORVTWU Down.".
std::string DownLine(const ProgramIdentity& identity);

// The maker's notice, the second banner line.
extern const char kMakerNotice[];

// ProgramTitle in colour 11, the maker's notice in colour 14; afterwards the
// colour is 7.
void ShowBanner(Console& console, const ProgramIdentity& identity);

// The usage screen; ends the run with status 0.
[[noreturn]] void ShowUsage(Console& console, const ProgramIdentity& identity);

// The screen for a configuration file that cannot be opened, with its name
// as typed; restores the start colour and ends the run with the number of
// the failure's kind.
[[noreturn]] void ShowConfigError(Console& console,
                                  const ProgramIdentity& identity,
                                  std::string_view config_name,
                                  int start_colour, const Status& failure);

// Where the lines of a stop go, and the colour it puts back.
struct StopContext {
  Console& console;
  ActivityLog& log;
  int start_colour;
};

// The end of a stop: the end-of-run log line, the start colour restored,
// the down line ("■ TORVTWU Down."); ends the run with the status.
[[noreturn]] void AbortRun(const StopContext& stop, std::string_view down_line,
                           int status);

// A stop the program reports itself: the message in colour 12 after the
// bullet, the same message logged, then AbortRun.
[[noreturn]] void StopRun(const StopContext& stop, std::string_view message,
                          std::string_view down_line, int status);

// The exit status of a processor's file that cannot be used.
inline constexpr int kSourceFailureStatus = 255;

// Ends the run for a processor's file that cannot be used, with status 255:
// a failure to be logged stops as StopRun does; GEcho's (not logged) show
// their line after the bullet in the current colour and nothing else.
[[noreturn]] void StopOnSourceFailure(const StopContext& stop,
                                      const SourceFailure& failure,
                                      std::string_view down_line);

// An option's word: upper-cased, its first character dropped unexamined.
std::string OptionWord(std::string_view argument);

// Everything the start-up steps find out.
struct StartUp {
  std::string config_name;
  std::vector<std::string> option_words;  // arguments 2 to the last
  int start_colour = kTerminalDefaultColour;
  ProgramConfig config;
  // Where the areas and the group names come from.
  std::unique_ptr<AreaSource> source;
  std::uint8_t log_style = 1;
};

// The start-up of the programs: "--version" as the first argument prints
// the version, "--help" or "-h" shows the usage screen; otherwise an empty
// console line, the usage screen for no argument or an option "?", the
// configuration file, the choice of the area source and the log style
// (GEcho's SETUP.GE is read here; its failures show their line and end the
// run with 255). Ends the run itself on those paths. The caller then logs the
// start of the run and shows the banner.
// The program's own keys of the configuration file, when it has any, are
// read into `program_keys` in the same pass.
StartUp StartProgram(const std::vector<std::string>& args, Platform& platform,
                     const ProgramIdentity& identity,
                     ProgramKeys* program_keys = nullptr);

// Runs a driver body and turns the ways a run ends early into its exit
// status: ExitRequest gives its status; IoFailure reports the failure on
// standard error and gives its DOS error number; any other exception of
// the standard library (out of memory ...) is reported likewise and gives
// 102.
int RunGuarded(Console& console, std::string_view program_name,
               const std::function<int()>& body);

}  // namespace torv

#endif  // TORV_COMMON_RUN_PROGRAM_H_
