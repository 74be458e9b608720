// Runs the real binaries for the end-to-end tests.
#include "tests/e2e/run_binary.h"

#include <fcntl.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>

namespace torv::testing {

namespace {

std::string Quote(const std::string& s) {
  std::string quoted = "'";
  for (char c : s) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Copies of the binaries in a folder that everyone may enter, for the runs
// made as nobody: the build tree may lie in a folder that only its owner
// can enter (root's home, a folder made by mktemp -d). Removed at exit.
class ReachableCopies {
 public:
  ~ReachableCopies() {
    if (!folder_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }

  const std::string& Of(const std::string& binary) {
    const std::lock_guard<std::mutex> hold(mutex_);
    auto found = copies_.find(binary);
    if (found != copies_.end()) {
      return found->second;
    }
    namespace fs = std::filesystem;
    if (folder_.empty()) {
      std::string pattern =
          (fs::temp_directory_path() / "torv-bin-XXXXXX").string();
      if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create a folder for the binaries");
      }
      folder_ = pattern;
      fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec |
                                   fs::perms::others_read |
                                   fs::perms::others_exec);
    }
    const std::string copy =
        folder_ + "/" + fs::path(binary).filename().string();
    fs::copy_file(binary, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read |
                              fs::perms::others_exec);
    return copies_.emplace(binary, copy).first->second;
  }

 private:
  std::mutex mutex_;
  std::string folder_;
  std::map<std::string, std::string> copies_;
};

ReachableCopies& Reachable() {
  static ReachableCopies copies;
  return copies;
}

constexpr char kNobody[] = "setpriv --reuid=65534 --regid=65534 --clear-groups";

}  // namespace

// The clock library's shared objects for one run: a semaphore and a piece
// of shared memory under /dev/shm. Left to itself, the library in the
// program makes them under names taken from the program's process id, and
// what a killed run with that id left behind either makes it fail (the
// shared memory) or makes it go without them (the semaphore), with other
// system calls than usual. Handed their names in FAKETIME_SHARED it opens
// them and makes nothing: the same calls on every run, whatever /dev/shm
// holds. The library itself makes them here, in a shell that SIGKILL ends
// before the library would remove them, after the shell's process has
// removed what bore its names: nothing alive can own objects named after a
// process id that is its own. They are removed when the run is over.
class ClockShare {
 public:
  ClockShare(const std::string& moment, bool as_nobody) {
    if (std::string(TORV_LIBFAKETIME).empty()) {
      throw std::runtime_error(
          "libfaketime (Debian package libfaketime) is not installed");
    }
    const std::string command =
        "exec " + std::string(as_nobody ? kNobody : "") +
        " env LD_PRELOAD=" + Quote(TORV_LIBFAKETIME) +
        " FAKETIME=" + Quote(moment) +
        " /bin/sh -c 'printf %s \"$FAKETIME_SHARED\"; kill -KILL $$'";
    // Another user's leftovers cannot be removed: the next process id then.
    for (int tries = 0; tries < 100; ++tries) {
      std::istringstream words(NamesMadeBy(command));
      if (words >> semaphore_ >> memory_ &&
          semaphore_.starts_with("/faketime_sem_") &&
          memory_.starts_with("/faketime_shm_")) {
        return;
      }
    }
    throw std::runtime_error("the clock library made no shared objects");
  }
  ~ClockShare() {
    ::sem_unlink(semaphore_.c_str());
    ::shm_unlink(memory_.c_str());
  }
  ClockShare(const ClockShare&) = delete;
  ClockShare& operator=(const ClockShare&) = delete;

  std::string Names() const { return semaphore_ + " " + memory_; }

 private:
  // What the shell `command` printed, run in a process of its own whose
  // leftovers are removed first.
  static std::string NamesMadeBy(const std::string& command) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
      throw std::runtime_error("cannot make a pipe");
    }
    const pid_t shell = ::fork();
    if (shell < 0) {
      throw std::runtime_error("cannot fork");
    }
    if (shell == 0) {
      char name[64];
      std::snprintf(name, sizeof name, "/faketime_sem_%ld",
                    static_cast<long>(::getpid()));
      ::sem_unlink(name);
      std::snprintf(name, sizeof name, "/faketime_shm_%ld",
                    static_cast<long>(::getpid()));
      ::shm_unlink(name);
      ::dup2(pipe_ends[1], STDOUT_FILENO);
      const int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, STDERR_FILENO);
      ::close(pipe_ends[0]);
      ::close(pipe_ends[1]);
      ::execl("/bin/sh", "sh", "-c", command.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(pipe_ends[1]);
    std::string printed;
    char buffer[256];
    for (;;) {
      const ssize_t got = ::read(pipe_ends[0], buffer, sizeof buffer);
      if (got > 0) {
        printed.append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(pipe_ends[0]);
    while (::waitpid(shell, nullptr, 0) < 0 && errno == EINTR) {
    }
    return printed;
  }

  std::string semaphore_;
  std::string memory_;
};

namespace {

// The command line that runs the binary with the clock library preloaded
// into it alone, wrapped as the options say: setpriv first, so that the
// program runs as its user; strace last, as the program's parent, with the
// real clock, so that the delays it makes pass.
std::string FakeTimeCommand(const std::string& binary,
                            const std::vector<std::string>& args,
                            const RunOptions& options,
                            const ClockShare& share) {
  const bool traced = !options.strace.empty();
  // A sanitizer build's runtime would refuse to follow a preloaded
  // library; its leak check stops the world with ptrace, which strace
  // already holds.
  std::string command =
      "env -u NO_COLOR TZ=UTC TERM=xterm FAKETIME=" + Quote(options.moment) +
      " FAKETIME_SHARED=" + Quote(share.Names()) +
      " ASAN_OPTIONS=verify_asan_link_order=0" +
      std::string(traced ? ":detect_leaks=0" : "");
  const bool as_nobody = options.unprivileged && RunningAsRoot();
  if (as_nobody) {
    command += std::string(" ") + kNobody;
  }
  const std::string preload = "LD_PRELOAD=" + Quote(TORV_LIBFAKETIME);
  if (traced) {
    command +=
        " strace -E " + preload + " -y -o " +
        Quote(options.trace_file.empty() ? "/dev/null" : options.trace_file);
    for (const std::string& option : options.strace) {
      command += " " + Quote(option);
    }
  } else {
    command += " env " + preload;
  }
  command += " " + Quote(as_nobody ? Reachable().Of(binary) : binary);
  for (const std::string& arg : args) {
    command += " " + Quote(arg);
  }
  return command;
}

RunResult RunCommand(const std::string& command, const std::string& dir) {
  std::string out_file = dir + "/.stdout";
  std::string err_file = dir + "/.stderr";
  std::string full = "cd " + Quote(dir) + " && " + command + " </dev/null >" +
                     Quote(out_file) + " 2>" + Quote(err_file);
  RunResult result;
  int raw = std::system(full.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = ReadAll(out_file);
  result.err = ReadAll(err_file);
  std::remove(out_file.c_str());
  std::remove(err_file.c_str());
  return result;
}

// True when the process has ended and waits to be reaped.
bool HasEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t name_end = line.rfind(')');
  return name_end == std::string::npos || line.size() < name_end + 3 ||
         line[name_end + 2] == 'Z';
}

// The first child of a process, or -1 when it has none.
pid_t ChildOf(pid_t parent) {
  const std::string tid = std::to_string(parent);
  std::ifstream children("/proc/" + tid + "/task/" + tid + "/children");
  pid_t child = -1;
  if (!(children >> child)) {
    return -1;
  }
  return child;
}

}  // namespace

bool RunningAsRoot() { return ::geteuid() == 0; }

std::string WhyNobodyCannotReach(const std::string& dir) {
  namespace fs = std::filesystem;
  if (!RunningAsRoot()) {
    return "";
  }
  const fs::path folder = fs::absolute(dir);
  for (fs::path up = folder.parent_path(); !up.empty(); up = up.parent_path()) {
    std::error_code error;
    const fs::perms perms = fs::status(up, error).permissions();
    if (!error && (perms & fs::perms::others_exec) == fs::perms::none) {
      return "the user nobody cannot enter " + up.string() +
             " on the way to the test folders (set TMPDIR to a folder "
             "everyone may enter)";
    }
    if (up == up.root_path()) {
      break;
    }
  }
  return "";
}

StartedRun::StartedRun(const std::string& binary,
                       const std::vector<std::string>& args,
                       const std::string& dir, const RunOptions& options)
    : traced_(!options.strace.empty()),
      share_(std::make_unique<ClockShare>(
          options.moment, options.unprivileged && RunningAsRoot())) {
  static std::atomic<int> runs{0};
  const std::string stem = dir + "/.run-" + std::to_string(::getpid()) + "-" +
                           std::to_string(++runs);
  out_file_ = stem + ".out";
  err_file_ = stem + ".err";
  // The shell becomes the program, or strace, whose child the program is.
  const std::string command = "cd " + Quote(dir) + " && exec " +
                              FakeTimeCommand(binary, args, options, *share_) +
                              " </dev/null >" + Quote(out_file_) + " 2>" +
                              Quote(err_file_);
  pid_ = ::fork();
  if (pid_ < 0) {
    throw std::runtime_error("cannot fork");
  }
  if (pid_ == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
}

StartedRun::~StartedRun() {
  if (pid_ <= 0) {
    return;
  }
  // The program first, so that strace ends after it.
  const pid_t program = traced_ ? ChildOf(pid_) : pid_;
  if (program > 0) {
    ::kill(program, SIGKILL);
  }
  ::waitpid(pid_, nullptr, 0);
  std::remove(out_file_.c_str());
  std::remove(err_file_.c_str());
}

void StartedRun::Signal(int signal_number) const {
  if (pid_ <= 0) {
    return;
  }
  if (!traced_) {
    ::kill(pid_, signal_number);
    return;
  }
  // strace starts the program as its child: wait for it to be there.
  for (int tries = 0; tries < 2000; ++tries) {
    const pid_t program = ChildOf(pid_);
    if (program > 0) {
      ::kill(program, signal_number);
      return;
    }
    if (HasEnded(pid_)) {
      return;
    }
    ::usleep(1000);
  }
}

RunResult StartedRun::Wait() {
  RunResult result;
  int raw = 0;
  while (::waitpid(pid_, &raw, 0) < 0) {
    if (errno != EINTR) {
      throw std::runtime_error("cannot wait for a run");
    }
  }
  pid_ = -1;
  if (WIFEXITED(raw)) {
    result.status = WEXITSTATUS(raw);
  } else if (WIFSIGNALED(raw)) {
    result.signal = WTERMSIG(raw);
  }
  result.out = ReadAll(out_file_);
  result.err = ReadAll(err_file_);
  std::remove(out_file_.c_str());
  std::remove(err_file_.c_str());
  return result;
}

RunResult RunProgram(const std::string& binary,
                     const std::vector<std::string>& args,
                     const std::string& dir, const RunOptions& options) {
  return StartedRun(binary, args, dir, options).Wait();
}

std::vector<std::string> TracedCalls(const std::string& trace_file) {
  std::istringstream trace(ReadAll(trace_file));
  std::vector<std::string> calls;
  std::string line;
  while (std::getline(trace, line)) {
    // Signals ("--- SIGTERM ...") and the end ("+++ exited ...") are no
    // calls.
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z') {
      calls.push_back(line);
    }
  }
  return calls;
}

RunResult RunBinary(const std::string& binary,
                    const std::vector<std::string>& args,
                    const std::string& dir, const std::string& moment) {
  RunOptions options;
  options.moment = moment;
  return RunProgram(binary, args, dir, options);
}

RunResult RunBinaryOnTerminal(const std::string& binary,
                              const std::vector<std::string>& args,
                              const std::string& dir,
                              const std::string& moment) {
  RunOptions terminal;
  terminal.moment = moment;
  const ClockShare share(moment, false);
  return RunCommand("script -qec " +
                        Quote(FakeTimeCommand(binary, args, terminal, share)) +
                        " /dev/null",
                    dir);
}

int RunShellAtMoment(const std::string& command, const std::string& dir,
                     const std::string& moment) {
  const ClockShare share(moment, false);
  const std::string full = "cd " + Quote(dir) +
                           " && env TZ=UTC FAKETIME=" + Quote(moment) +
                           " FAKETIME_SHARED=" + Quote(share.Names()) +
                           " LD_PRELOAD=" + Quote(TORV_LIBFAKETIME) +
                           " /bin/sh -c " + Quote(command);
  const int raw = std::system(full.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Golden(const std::string& name) {
  return ReadAll(std::string(TORV_GOLDEN_DIR) + "/" + name);
}

std::string Visible(const std::string& bytes) {
  std::string shown;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 0x1B) {
      shown += "\\e";
    } else if (byte == '\n') {
      shown += "\\n\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    } else {
      shown += c;
    }
  }
  return shown;
}

std::optional<std::pair<std::int32_t, std::int32_t>> RowCounts(
    const std::string& bulletin, const std::string& echo_tag) {
  std::istringstream lines(bulletin);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("   " + echo_tag + " ") == std::string::npos) {
      continue;
    }
    std::istringstream words(line);
    std::vector<std::string> all;
    for (std::string word; words >> word;) {
      all.push_back(word);
    }
    return std::make_pair(std::stoi(all[all.size() - 2]),
                          std::stoi(all[all.size() - 1]));
  }
  return std::nullopt;
}

}  // namespace torv::testing
