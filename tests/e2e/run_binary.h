// Runs a real program binary in a directory with the clock fixed by
// faketime and captures what it printed.
#ifndef TORV_TESTS_E2E_RUN_BINARY_H_
#define TORV_TESTS_E2E_RUN_BINARY_H_

#include <string>
#include <vector>

namespace torv::testing {

struct RunResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// The moment of the golden bulletins: Tuesday 15 December 1992, 15:07:09.
inline constexpr char kExampleMoment[] = "1992-12-15 15:07:09";

// Runs `binary` with `args` in `dir`, standard output and standard error
// going to files (not a terminal), the local time zone UTC and the clock
// frozen at `moment` ("YYYY-MM-DD hh:mm:ss").
RunResult RunBinary(const std::string& binary,
                    const std::vector<std::string>& args,
                    const std::string& dir,
                    const std::string& moment = kExampleMoment);

// The same with standard output on a pseudo-terminal (through script(1)),
// TERM=xterm and NO_COLOR unset; what the terminal received is returned as
// `out` (with the terminal's CR LF line ends).
RunResult RunBinaryOnTerminal(const std::string& binary,
                              const std::vector<std::string>& args,
                              const std::string& dir,
                              const std::string& moment = kExampleMoment);

// The content of a golden file of tests/e2e/golden.
std::string Golden(const std::string& name);

// Text with control bytes shown as escapes (ESC as "\e", others as "\xNN"),
// so that a failed comparison shows which column moved.
std::string Visible(const std::string& bytes);

}  // namespace torv::testing

#endif  // TORV_TESTS_E2E_RUN_BINARY_H_
