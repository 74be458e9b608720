// Runs a real program binary in a directory with the clock fixed by the
// clock library of faketime (libfaketime, preloaded) and captures what it
// printed; also under strace (faults and signals injected into chosen system
// calls), as an unprivileged user, or in the background.
#ifndef TORV_TESTS_E2E_RUN_BINARY_H_
#define TORV_TESTS_E2E_RUN_BINARY_H_

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace torv::testing {

struct RunResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
  int signal = 0;   // the signal that ended the run, if one did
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

// Runs the shell command line `command` in `dir` with the clock library
// preloaded and the clock frozen at `moment`, TZ=UTC, output where the
// command line sends it; returns the exit status (-1 when a signal ended
// it). For programs other than this project's.
int RunShellAtMoment(const std::string& command, const std::string& dir,
                     const std::string& moment);

// How RunProgram and StartedRun wrap a run.
struct RunOptions {
  std::string moment = kExampleMoment;
  // Options of strace(1), such as "-e", "inject=write:error=ENOSPC:when=3"
  // or "-P", path: when given, the program runs under strace. Its trace
  // (with the files behind descriptors shown, -y) goes to trace_file,
  // or nowhere when that is empty.
  std::vector<std::string> strace;
  std::string trace_file;
  // As the user and group nobody (65534), so that permission bits bind the
  // program even when the tests run as root; when they do not, the run is
  // made as the current user.
  bool unprivileged = false;
};

// Runs `binary` as RunBinary does, wrapped as the options say.
RunResult RunProgram(const std::string& binary,
                     const std::vector<std::string>& args,
                     const std::string& dir, const RunOptions& options = {});

// A program started in the background as RunProgram runs it. A run not
// waited for is killed when this goes.
// The clock library's shared objects of one run (run_binary.cc).
class ClockShare;

class StartedRun {
 public:
  StartedRun(const std::string& binary, const std::vector<std::string>& args,
             const std::string& dir, const RunOptions& options = {});
  ~StartedRun();
  StartedRun(const StartedRun&) = delete;
  StartedRun& operator=(const StartedRun&) = delete;

  // Sends the signal to the program itself (strace's child when traced);
  // nothing when the run is over.
  void Signal(int signal_number) const;
  // Waits for the end of the run.
  RunResult Wait();

 private:
  pid_t pid_ = -1;
  bool traced_ = false;
  std::unique_ptr<ClockShare> share_;
  std::string out_file_;
  std::string err_file_;
};

// True when the tests run as root, where a run needs `unprivileged` for
// permission bits to count.
bool RunningAsRoot();

// Why a run as nobody cannot reach the folder `dir` (a folder on its way
// that others may not enter), or "" when it can, or when the runs are not
// made as nobody. The binaries themselves are copied where nobody reaches
// them.
std::string WhyNobodyCannotReach(const std::string& dir);

// The system calls of a trace written with RunOptions::trace_file, one
// line each, in order; each line starts with the call's name.
std::vector<std::string> TracedCalls(const std::string& trace_file);

// The content of a golden file of tests/e2e/golden.
std::string Golden(const std::string& name);

// The messages and dupes of an area's row in an ASCII bulletin: the last
// two numbers of the line that shows the echotag; nothing when no row
// does.
std::optional<std::pair<std::int32_t, std::int32_t>> RowCounts(
    const std::string& bulletin, const std::string& echo_tag);

// Text with control bytes shown as escapes (ESC as "\e", others as "\xNN"),
// so that a failed comparison shows which column moved.
std::string Visible(const std::string& bytes);

}  // namespace torv::testing

#endif  // TORV_TESTS_E2E_RUN_BINARY_H_
