// Test doubles of the platform services: a console that records what it is
// asked to show, a clock fixed at a chosen moment, a temporary directory,
// and a file system wrapper that makes a chosen operation fail.
#ifndef TORV_TESTS_SUPPORT_TEST_DOUBLES_H_
#define TORV_TESTS_SUPPORT_TEST_DOUBLES_H_

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/host/platform.h"
#include "common/host/status.h"
#include "tests/support/file_system_wrapper.h"

namespace torv::testing {

// Runs fn and gives the exit status the run would end with: that of an
// ExitRequest, the DOS number of an IoFailure, or -1 when fn returned.
template <typename Fn>
int ExitStatusOf(Fn&& fn) {
  try {
    fn();
  } catch (const ExitRequest& request) {
    return request.status();
  } catch (const IoFailure& failure) {
    return failure.status().code();
  }
  return -1;
}

// Records console output as code page 437 text. A progress line is
// recorded as it ends: prefix and final counter.
class FakeConsole : public Console {
 public:
  void Write(std::string_view text) override;
  int Colour() const override { return colour_; }
  void SetColour(int colour) override;
  void ClearScreen() override;
  void StartProgress(std::string_view prefix) override;
  void UpdateProgress(std::string_view counter) override;
  void EndProgress() override;
  void ReportFailure(std::string_view line) override;

  // Everything written, without colours.
  const std::string& text() const { return text_; }
  // The written lines (text split at each "\n"; a last unended piece too).
  std::vector<std::string> Lines() const;
  // Everything written, with "{n}" in front of each piece whose colour
  // differs from the colour of the piece before ("{-}" for the terminal's
  // own colour, "{cls}" for a cleared screen).
  const std::string& coloured() const { return coloured_; }
  // Failure reports sent to standard error.
  const std::vector<std::string>& failures() const { return failures_; }
  // How often the progress counter was updated.
  int progress_updates() const { return progress_updates_; }

 private:
  int colour_ = kTerminalDefaultColour;
  int shown_colour_ = kTerminalDefaultColour;
  std::string text_;
  std::string coloured_;
  std::string progress_prefix_;
  std::string progress_counter_;
  std::vector<std::string> failures_;
  int progress_updates_ = 0;
};

// A clock standing at a chosen moment. Sleeping does not wait: it adds
// up how long was asked for.
class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalDateTime now) : now_(now) {}
  FixedClock(int year, int month, int day, int hour = 0, int minute = 0,
             int second = 0)
      : now_{year, month, day, hour, minute, second} {}
  LocalDateTime Now() override { return now_; }
  void Sleep(int milliseconds) override { slept_ += milliseconds; }
  void Set(LocalDateTime now) { now_ = now; }
  long slept_milliseconds() const { return slept_; }

 private:
  LocalDateTime now_;
  long slept_ = 0;
};

// Signals a test raises by hand, or after a number of looks.
class FakeSignals : public Signals {
 public:
  // The signal shows from the nth look on (1 = at once).
  void Raise(int signal_number, int from_look = 1) {
    signal_ = signal_number;
    from_look_ = from_look;
  }
  int Pending() override {
    ++looks_;
    return signal_ != 0 && looks_ >= from_look_ ? signal_ : 0;
  }
  int looks() const { return looks_; }

 private:
  int signal_ = 0;
  int from_look_ = 1;
  int looks_ = 0;
};

// Environment variables a test sets by hand. Names are matched with case,
// as on POSIX.
class FakeEnvironment : public Environment {
 public:
  FakeEnvironment() = default;
  FakeEnvironment(
      std::initializer_list<std::pair<const std::string, std::string>>
          variables)
      : variables_(variables) {}

  void Set(const std::string& name, const std::string& value) {
    variables_[name] = value;
  }
  std::optional<std::string> Get(const std::string& name) override {
    const auto it = variables_.find(name);
    if (it == variables_.end()) {
      return std::nullopt;
    }
    return it->second;
  }

 private:
  std::map<std::string, std::string> variables_;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The full path of a name inside the directory.
  std::string File(std::string_view name) const;
  // Writes a file (creating folders on its way) and returns its full path.
  std::string Write(std::string_view name, std::string_view bytes) const;
  std::string Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  void MakeDir(std::string_view name) const;

 private:
  std::string path_;
};

// The operations of a FileSystem and its Files, for fault injection.
enum class FsOp {
  kOpen,
  kRead,
  kWrite,
  kSeek,
  kSize,
  kSync,
  kClose,
  kDelete,
  kReplace,
  kLock,
  kList,
};

// Every operation, for tests that try each in turn.
inline constexpr FsOp kAllFsOps[] = {
    FsOp::kOpen,    FsOp::kRead, FsOp::kWrite, FsOp::kSeek,
    FsOp::kSize,    FsOp::kSync, FsOp::kClose, FsOp::kDelete,
    FsOp::kReplace, FsOp::kLock, FsOp::kList,
};

// The name of an operation, for test traces.
const char* FsOpName(FsOp op);

// Forwards to another FileSystem; the n-th call (counting from 1) of a
// chosen operation fails with a chosen DOS error number instead of running.
// Counts every operation, and notes the file of each, so a test can first
// run once to learn how many of each there are and what they touch.
class FaultyFileSystem : public FileSystemWrapper {
 public:
  explicit FaultyFileSystem(FileSystem& target) : FileSystemWrapper(target) {}

  void FailOn(FsOp op, int nth, int dos_code) {
    fail_op_ = op;
    fail_nth_ = nth;
    fail_code_ = dos_code;
  }
  int Count(FsOp op) const;
  // The file of the nth (from 1) operation of a kind.
  const std::string& FileOf(FsOp op, int nth) const;

  Status Open(const std::string& path, OpenMode mode,
              std::unique_ptr<File>* file) override;
  Status Delete(const std::string& path) override;
  Status Replace(const std::string& from, const std::string& to) override;
  Status ListDirectory(const std::string& path,
                       std::vector<std::string>* names) override;
  Status SyncDirectory(const std::string& path) override;
  Status TryLock(const std::string& path,
                 std::unique_ptr<FileLock>* lock) override;

  // Counts the operation on the file; true when it is the one to fail.
  bool Hit(FsOp op, const std::string& file);
  int fail_code() const { return fail_code_; }

 private:
  std::map<FsOp, std::vector<std::string>> files_;
  FsOp fail_op_ = FsOp::kOpen;
  int fail_nth_ = 0;
  int fail_code_ = 0;
};

}  // namespace torv::testing

#endif  // TORV_TESTS_SUPPORT_TEST_DOUBLES_H_
