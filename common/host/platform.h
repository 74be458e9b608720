// The platform seam: every service the programs need of the operating system.
//
// Logic never calls the OS directly; it takes the narrowest of these
// interfaces it needs. posix_platform.h holds the real implementations,
// tests/support the doubles (captured console, fixed clock, fault injection).
#ifndef TORV_COMMON_HOST_PLATFORM_H_
#define TORV_COMMON_HOST_PLATFORM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/host/colours.h"
#include "common/host/status.h"

namespace torv {

// The colour a console has before the program changes it. A terminal's
// colour cannot be read back, so restoring it means resetting attributes.
inline constexpr int kTerminalDefaultColour = -1;

// A text console. All text is code page 437; "\n" ends a line.
class Console {
 public:
  virtual ~Console() = default;

  // Writes text in the current colour.
  virtual void Write(std::string_view text) = 0;
  void WriteLine(std::string_view text) {
    Write(text);
    Write("\n");
  }

  // The current colour: 0 to 15, or kTerminalDefaultColour at start-up.
  virtual int Colour() const = 0;
  // Sets the current colour (0 to 15, or kTerminalDefaultColour).
  virtual void SetColour(int colour) = 0;

  // Clears the screen and homes the cursor.
  virtual void ClearScreen() = 0;

  // A progress line: the prefix, then a counter that is redrawn in place by
  // every update, then the line end. Only the final counter is guaranteed
  // to be shown.
  virtual void StartProgress(std::string_view prefix) = 0;
  virtual void UpdateProgress(std::string_view counter) = 0;
  virtual void EndProgress() = 0;

  // The one-line report of an unchecked input/output failure (standard error).
  virtual void ReportFailure(std::string_view line) = 0;
};

// How File opens a path.
enum class OpenMode {
  kRead,       // existing file, reading only
  kReadWrite,  // existing file, reading and writing, position at the start
  kCreate,     // created, or truncated when it exists; reading and writing
  kAppend,     // appended to; created when missing
};

// An open file: a byte stream with a position.
class File {
 public:
  virtual ~File() = default;  // closes the file, ignoring errors

  // Reads up to n bytes at the position into *out; at the end of the file
  // fewer (or none) come back without an error.
  virtual Status Read(std::size_t n, std::string* out) = 0;
  // Writes all of data at the position (at the end in kAppend mode).
  virtual Status Write(std::string_view data) = 0;
  virtual Status Seek(std::uint64_t offset) = 0;
  virtual Status Size(std::uint64_t* size) = 0;
  // Flushes the file's data to the disk.
  virtual Status Sync() = 0;
  virtual Status Close() = 0;
};

// An exclusive lock on a file, released when the object goes.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// Files by name. Names are as the program built them: a "\" is taken as a
// directory separator and DOS names are looked up without regard to case.
// A name holding a byte the host cannot put in a name (NUL) names no file:
// opening, deleting or replacing it fails with kDosOtherFailure.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  virtual Status Open(const std::string& path, OpenMode mode,
                      std::unique_ptr<File>* file) = 0;
  // True when the path names an existing file that is not a directory.
  virtual bool FileExists(const std::string& path) = 0;
  virtual Status Delete(const std::string& path) = 0;
  // Puts `from` in the place of `to` in one atomic step: `from` takes the
  // permission bits of `to` (when it exists) and is renamed over it. When
  // `to` is a symbolic link, the file it points to is replaced and the link
  // stays.
  virtual Status Replace(const std::string& from, const std::string& to) = 0;
  // The names of the entries of the directory `path` (an inbound folder),
  // without "." and "..", in no particular order. A path that is no
  // directory fails as the host reports it (path not found, access denied).
  virtual Status ListDirectory(const std::string& path,
                               std::vector<std::string>* names) = 0;
  // Flushes the directory entry of `path` (of the file it points to, for a
  // link) to the disk, so that a rename into it survives a crash.
  virtual Status SyncDirectory(const std::string& path) = 0;

  // The name of a file called `leaf` in the directory where `path` really
  // lives: beside it, or beside the file it points to when it is a symbolic
  // link. A scratch file there can be renamed over `path` with Replace.
  virtual std::string SiblingPath(const std::string& path,
                                  std::string_view leaf) = 0;

  // The name the host knows `path` by, found by the rules above: the file
  // itself when it exists, else the name as written in the folder found
  // for it. For a library that opens the file on its own (SQLite opens the
  // history file so). A name the host cannot hold gives kDosOtherFailure.
  virtual Status HostPath(const std::string& path, std::string* host) = 0;

  // The folder the run started in, which relative names are relative to,
  // as an absolute path.
  virtual std::string WorkingDirectory() = 0;

  // Takes an exclusive advisory lock on the file (created when missing,
  // never deleted), without waiting. Held until *lock goes. A lock held by
  // another process gives kDosSharingViolation.
  virtual Status TryLock(const std::string& path,
                         std::unique_ptr<FileLock>* lock) = 0;
};

// The local date and time of day, to the second.
struct LocalDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  // How far the local time is ahead of UTC, in minutes (west of
  // Greenwich: negative): the pages' time stamps, the time zone kludge of
  // posted messages.
  int utc_offset_minutes = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
  // Waits about this long; a signal may end the wait early.
  virtual void Sleep(int milliseconds) = 0;
};

// The requests to end the run that arrived as signals (SIGINT, SIGTERM,
// SIGHUP). The run looks at them at its safe points.
class Signals {
 public:
  virtual ~Signals() = default;
  // The number of the first such signal received, or 0.
  virtual int Pending() = 0;
};

// The exit status of a run ended by a signal: 128 + its number.
inline int SignalStatus(int signal_number) { return 128 + signal_number; }

// Ends the run at a safe point when a signal asked for it: nothing more is
// shown or logged, and the exit status is SignalStatus (an ExitRequest).
void StopIfSignalled(Signals& signals);

// The environment variables of the process, read only.
class Environment {
 public:
  virtual ~Environment() = default;
  // The value of the variable, or nullopt when it is not set.
  virtual std::optional<std::string> Get(const std::string& name) = 0;
};

// The name of a file called `leaf` in the folder of `path` as the program
// wrote it ("\" or "/" before the last component), for SiblingPath.
std::string NameBeside(const std::string& path, std::string_view leaf);

// Signals that never arrive, for runs that do not listen.
Signals& NoSignals();

// An environment without variables.
Environment& NoEnvironment();

// The services a driver runs on.
struct Platform {
  Console& console;
  FileSystem& files;
  Clock& clock;
  Signals& signals = NoSignals();
  Environment& environment = NoEnvironment();
};

}  // namespace torv

#endif  // TORV_COMMON_HOST_PLATFORM_H_
