// The real platform services on a POSIX host: the terminal (or a pipe) as
// console, the local file system, the system clock.
#ifndef TORV_COMMON_HOST_POSIX_PLATFORM_H_
#define TORV_COMMON_HOST_POSIX_PLATFORM_H_

#include <sys/types.h>

#include <chrono>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/host/platform.h"

namespace torv {

// How the console shows its text.
struct ConsoleMode {
  bool terminal = false;  // redraw progress in place, clear the screen
  bool colour = false;    // write SGR colour sequences
};

// Standard output is a terminal; colour unless NO_COLOR is set or TERM is
// "dumb".
ConsoleMode DetectConsoleMode();

// Writes to standard output in UTF-8, and failure reports to standard
// error (tests pass other file descriptors).
class PosixConsole : public Console {
 public:
  explicit PosixConsole(ConsoleMode mode, int out_fd = 1, int err_fd = 2);
  ~PosixConsole() override;

  void Write(std::string_view text) override;
  int Colour() const override { return colour_; }
  void SetColour(int colour) override;
  void ClearScreen() override;
  void StartProgress(std::string_view prefix) override;
  void UpdateProgress(std::string_view counter) override;
  void EndProgress() override;
  void ReportFailure(std::string_view line) override;

 private:
  void Emit(std::string_view bytes);  // raw bytes to the output buffer
  void Flush();
  void DrawProgress();

  ConsoleMode mode_;
  int out_fd_;
  int err_fd_;
  int colour_ = kTerminalDefaultColour;
  int shown_colour_ = kTerminalDefaultColour;
  std::string buffer_;
  std::string progress_prefix_;
  std::string progress_counter_;
  std::chrono::steady_clock::time_point last_draw_{};
};

// Files on the local file system. Relative names are taken relative to
// base_dir (the current directory when it is empty).
class PosixFileSystem : public FileSystem {
 public:
  explicit PosixFileSystem(std::string base_dir = "");

  Status Open(const std::string& path, OpenMode mode,
              std::unique_ptr<File>* file) override;
  bool FileExists(const std::string& path) override;
  Status Delete(const std::string& path) override;
  Status Replace(const std::string& from, const std::string& to) override;
  Status ListDirectory(const std::string& path,
                       std::vector<std::string>* names) override;
  Status SyncDirectory(const std::string& path) override;
  std::string SiblingPath(const std::string& path,
                          std::string_view leaf) override;
  Status HostPath(const std::string& path, std::string* host) override;
  std::string WorkingDirectory() override;
  Status TryLock(const std::string& path,
                 std::unique_ptr<FileLock>* lock) override;

  // The host path a program's file name stands for: "\" taken as "/",
  // relative to base_dir, each component that does not exist as written
  // looked up without regard to case.
  std::string Resolve(const std::string& path) const;

 private:
  // The names of a folder as its last scan found them, kept while the
  // folder's modification time stays the one seen then.
  struct Listing {
    struct timespec mtime {};
    ino_t inode = 0;
    std::vector<std::string> names;
  };

  // The entry of `dir` that equals `name` without regard to case; the
  // first in byte order among several; empty when there is none.
  std::string FindEntryIgnoringCase(const std::string& dir,
                                    const std::string& name) const;
  // Keeps the listing of the folder of `host` true after this program
  // added the entry (added) or took it away.
  void Changed(const std::string& host, bool added) const;

  std::string base_dir_;
  mutable std::mutex listings_mutex_;
  mutable std::map<std::string, Listing> listings_;
};

// The local date and time of the system clock.
class SystemClock : public Clock {
 public:
  LocalDateTime Now() override;
  void Sleep(int milliseconds) override;
};

// The environment of the process.
class PosixEnvironment : public Environment {
 public:
  std::optional<std::string> Get(const std::string& name) override;
};

// SIGINT, SIGTERM and SIGHUP noted instead of ending the process, from
// construction on. One instance per process.
class PosixSignals : public Signals {
 public:
  PosixSignals();
  int Pending() override;
};

// A program's driver: its arguments and platform in, its exit status out.
using ProgramDriver = int (*)(const std::vector<std::string>& args,
                              Platform& platform);

// What each program's main does: keeps the memory the program frees for
// its next use (the large buffers of one pass or bulletin are reused by the
// next rather than mapped and faulted in again), notes signals, and
// runs the driver with the arguments after the program's name on this
// host's console, files and clock. Gives the driver's exit status.
int RunOnThisHost(int argc, char** argv, ProgramDriver driver);

}  // namespace torv

#endif  // TORV_COMMON_HOST_POSIX_PLATFORM_H_
