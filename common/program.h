// What both programs share on the console: their identity texts, the
// banner, the usage and configuration-error screens, the start-up steps
// before the real work, and the boundary that turns an early end into an
// exit status.
#ifndef TORV_COMMON_PROGRAM_H_
#define TORV_COMMON_PROGRAM_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/activity_log.h"
#include "common/config.h"
#include "common/cp437.h"
#include "common/gecho_setup.h"
#include "common/platform.h"

namespace torv {

struct ProgramIdentity {
  std::string title;       // first banner line
  std::string short_name;  // log style 1
  std::string version;     // log lines, closing line
  std::string command;     // the name on the usage screen's syntax line
  std::vector<std::string> option_lines;  // the usage screen's options
  std::string config_down;  // last line of the configuration-error screen
};

// The maker's notice, the second banner line.
extern const char kMakerNotice[];

// ProgramTitle in colour 11, the maker's notice in colour 14; afterwards the
// colour is 7.
void ShowBanner(Console& console, const ProgramIdentity& identity);

// The usage screen; ends the run with status 0.
[[noreturn]] void ShowUsage(Console& console, const ProgramIdentity& identity);

// The screen for a configuration file that cannot be opened, with its name
// as typed; restores the start colour and ends the run with status 0.
[[noreturn]] void ShowConfigError(Console& console,
                                  const ProgramIdentity& identity,
                                  std::string_view config_name,
                                  int start_colour);

// The stop sequence after a fatal file error of the report writer: the
// end-of-run log line, the start colour restored, the down line; ends the
// run with status 0.
[[noreturn]] void AbortRun(Console& console, ActivityLog& log, int start_colour,
                           std::string_view down_line);

// An option's word: upper-cased, its first character dropped unexamined.
std::string OptionWord(std::string_view argument);

// Everything the start-up steps find out.
struct StartUp {
  std::string config_name;
  std::vector<std::string> option_words;  // arguments 2 to the last
  int start_colour = kTerminalDefaultColour;
  ProgramConfig config;
  GEchoSetup setup;
};

// The start-up of both programs: an empty console line, the usage screen for
// no argument or an option "?", the configuration file, SETUP.GE (with the
// group names when asked). Ends the run itself on those stop paths. The
// caller then logs the start of the run and shows the banner.
StartUp StartProgram(const std::vector<std::string>& args, Platform& platform,
                     const ProgramIdentity& identity, ProgramKind kind);

// Runs a driver body and turns the ways a run ends early into its exit
// status: ExitRequest gives its status; IoFailure reports the failure on
// standard error and gives its DOS error number; any other exception of
// the standard library (out of memory ...) is reported likewise and gives
// 102.
int RunGuarded(Console& console, std::string_view program_name,
               const std::function<int()>& body);

}  // namespace torv

#endif  // TORV_COMMON_PROGRAM_H_
