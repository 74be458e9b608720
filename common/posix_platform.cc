// The real platform services on a POSIX host.
#include "common/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace torv {

namespace {

// Unicode code points of the code page 437 bytes 0x80 to 0xFF.
constexpr char32_t kCp437High[128] = {
    0xC7,   0xFC,   0xE9,   0xE2,   0xE4,   0xE0,   0xE5,   0xE7,   0xEA,
    0xEB,   0xE8,   0xEF,   0xEE,   0xEC,   0xC4,   0xC5,   0xC9,   0xE6,
    0xC6,   0xF4,   0xF6,   0xF2,   0xFB,   0xF9,   0xFF,   0xD6,   0xDC,
    0xA2,   0xA3,   0xA5,   0x20A7, 0x192,  0xE1,   0xED,   0xF3,   0xFA,
    0xF1,   0xD1,   0xAA,   0xBA,   0xBF,   0x2310, 0xAC,   0xBD,   0xBC,
    0xA1,   0xAB,   0xBB,   0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561,
    0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B,
    0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568,
    0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518,
    0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x3B1,  0xDF,   0x393,
    0x3C0,  0x3A3,  0x3C3,  0xB5,   0x3C4,  0x3A6,  0x398,  0x3A9,  0x3B4,
    0x221E, 0x3C6,  0x3B5,  0x2229, 0x2261, 0xB1,   0x2265, 0x2264, 0x2320,
    0x2321, 0xF7,   0x2248, 0xB0,   0x2219, 0xB7,   0x221A, 0x207F, 0xB2,
    0x25A0, 0xA0,
};

// Encodes code points up to 0xFFFF, in one to three bytes; the largest one in the table above is
// 0x25A0, so no four-byte form is needed. Example: 0xE9 gives C3 A9, and 0x2592 gives E2 96 92.
void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Writes all bytes to a file descriptor; false on failure.
bool WriteAll(int fd, std::string_view bytes) {
  // write() may take fewer bytes than offered, so the loop drops what was accepted and offers the
  // rest again.
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      // A signal interrupted the call before any byte was taken; the same bytes are offered once
      // more.
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

constexpr std::string_view kStandardOutput = "standard output";

}  // namespace

// Bytes below 0x80, control characters and line ends included, pass through unchanged; the others
// are looked up in kCp437High, so 0x80 becomes entry 0, U+00C7.
std::string Cp437ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    // Where char is signed, a byte such as 0x80 would be negative and the table index wrong
    // without this cast.
    auto byte = static_cast<unsigned char>(c);
    AppendUtf8(byte < 0x80 ? byte : kCp437High[byte - 0x80], &out);
  }
  return out;
}

// Colour needs a terminal on descriptor 1, no NO_COLOR variable (even an empty one turns colour
// off) and a TERM other than "dumb".
ConsoleMode DetectConsoleMode() {
  ConsoleMode mode;
  mode.terminal = ::isatty(1) == 1;
  const char* no_colour = std::getenv("NO_COLOR");
  const char* term = std::getenv("TERM");
  mode.colour = mode.terminal && no_colour == nullptr &&
                !(term != nullptr && std::string_view(term) == "dumb");
  return mode;
}

// ---------------------------------------------------------------- console

PosixConsole::PosixConsole(ConsoleMode mode, int out_fd, int err_fd)
    : mode_(mode), out_fd_(out_fd), err_fd_(err_fd) {}

// Writes the text still waiting in the buffer, such as a last line without a line end.
PosixConsole::~PosixConsole() {
  // A failure here can no longer be reported; the run is over.
  WriteAll(out_fd_, buffer_);
}

// Takes bytes that are already in their output form: escape sequences and converted text. They
// wait in buffer_ until a flush.
void PosixConsole::Emit(std::string_view bytes) { buffer_.append(bytes); }

void PosixConsole::Flush() {
  if (buffer_.empty()) return;
  // The buffer is emptied before the write, so when the write fails and IoFailure is thrown,
  // neither ReportFailure nor the destructor sends the same bytes again.
  std::string pending;
  pending.swap(buffer_);
  if (!WriteAll(out_fd_, pending)) {
    throw IoFailure(
        Status::Error(kDosWriteFault, std::string(kStandardOutput)));
  }
}

// Colour changes are lazy: SetColour only notes the wanted colour, and the escape sequence goes
// out here, ahead of the first text that needs it. Several changes without text between them
// therefore cost one sequence at most.
void PosixConsole::Write(std::string_view text) {
  if (text.empty()) return;
  if (mode_.colour && shown_colour_ != colour_) {
    if (colour_ == kTerminalDefaultColour) {
      Emit("\x1b[0m");
    } else {
      // Text-mode colours count blue before red, SGR counts red first.
      // Colours 0 to 7 become SGR 30 to 37, colours 8 to 15 SGR 90 to 97.
      static constexpr int kSgrOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};
      // Bit 3 picks the bright range. Colour 11 has low bits 3, which map to 6, and gives 96;
      // colour 4 maps to 1 and gives 31.
      int sgr = kSgrOrder[colour_ & 7] + ((colour_ & 8) != 0 ? 90 : 30);
      // The leading 0 resets earlier attributes before the new colour is set.
      Emit("\x1b[0;" + std::to_string(sgr) + "m");
    }
    shown_colour_ = colour_;
  }
  Emit(Cp437ToUtf8(text));
  // A line end anywhere in the text sends the whole buffer; text without one waits for a later
  // flush.
  if (text.find('\n') != std::string_view::npos) Flush();
}

void PosixConsole::SetColour(int colour) {
  colour_ = colour;
  // Restoring the terminal's own colour must reach the terminal even when
  // no further text follows.
  if (colour == kTerminalDefaultColour && mode_.colour &&
      shown_colour_ != colour) {
    Emit("\x1b[0m");
    shown_colour_ = colour;
    Flush();
  }
}

// Does nothing when output is not a terminal, which keeps the escape sequences out of redirected
// output.
void PosixConsole::ClearScreen() {
  if (!mode_.terminal) return;
  Emit("\x1b[2J\x1b[H");
  Flush();
}

// On a terminal the prefix appears at once. Otherwise nothing is written until EndProgress, which
// puts out a single line with the final counter.
void PosixConsole::StartProgress(std::string_view prefix) {
  progress_prefix_ = std::string(prefix);
  progress_counter_.clear();
  if (mode_.terminal) {
    Write(prefix);
    Flush();
    // Starts the redraw interval, so an update within the next 50 ms is only remembered.
    last_draw_ = std::chrono::steady_clock::now();
  }
}

// Goes back to the start of the line and writes prefix and counter over the old ones.
void PosixConsole::DrawProgress() {
  Emit("\r");
  Write(progress_prefix_ + progress_counter_);
  // Erases from the cursor to the end of the line; otherwise a counter shorter than the previous
  // one would leave old characters behind.
  Emit("\x1b[K");
  Flush();
  last_draw_ = std::chrono::steady_clock::now();
}

void PosixConsole::UpdateProgress(std::string_view counter) {
  // Stored even when no redraw follows, because EndProgress shows the latest counter.
  progress_counter_ = std::string(counter);
  if (!mode_.terminal) return;
  // Redraw at a bounded rate; a terminal cannot show more anyway.
  if (std::chrono::steady_clock::now() - last_draw_ >=
      std::chrono::milliseconds(50)) {
    DrawProgress();
  }
}

void PosixConsole::EndProgress() {
  if (mode_.terminal) {
    // Draws regardless of the 50 ms limit, so that the last counter is seen even if its update was
    // skipped.
    DrawProgress();
    Write("\n");
  } else {
    Write(progress_prefix_ + progress_counter_ + "\n");
  }
  progress_prefix_.clear();
  progress_counter_.clear();
}

// Sends the pending output first, to keep it ahead of the failure line, then writes the line to
// the error descriptor. Neither result is tested and nothing is thrown, so it can be called while
// another failure is being handled.
void PosixConsole::ReportFailure(std::string_view line) {
  // Standard output may be what failed; its pending text is dropped then.
  WriteAll(out_fd_, buffer_);
  // Without this the destructor would write the same text a second time.
  buffer_.clear();
  std::string text = Cp437ToUtf8(line);
  text.push_back('\n');
  WriteAll(err_fd_, text);
}

// ---------------------------------------------------------------- files

namespace {

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Examples: "a.txt" gives ".", "/a.txt" gives "/", and "/a/b.txt" gives "/a".
std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The DOS error number for an errno of an operation on `host_path`.
int DosCodeFor(int err, const std::string& host_path, bool writing) {
  switch (err) {
    case ENOENT:
      // POSIX has one error for a missing file and a missing directory, DOS has two. For
      // "/a/b.txt" the result is 2 when "/a" is a directory and 3 when it is not.
      return IsDirectory(DirectoryOf(host_path)) ? kDosFileNotFound
                                                 : kDosPathNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
      return kDosAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosWriteFault;
    case EIO:
      // The one error whose meaning depends on the direction of the transfer, which is why callers
      // pass `writing`.
      return writing ? kDosWriteFault : kDosReadFault;
    default:
      return kDosOtherFailure;
  }
}

// Owns the descriptor. Failures are reported under name_, the path as the caller gave it, while
// host_path_ serves only to choose the DOS error number.
class PosixFile : public File {
 public:
  PosixFile(int fd, std::string name, std::string host_path)
      : fd_(fd), name_(std::move(name)), host_path_(std::move(host_path)) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  // Reads until n bytes are there or the file ends. Reaching the end is not a failure: the status
  // is ok and *out is shorter than n, or empty, so callers must look at its size.
  Status Read(std::size_t n, std::string* out) override {
    out->assign(n, '\0');
    std::size_t got = 0;
    while (got < n) {
      ssize_t r = ::read(fd_, out->data() + got, n - got);
      if (r < 0) {
        if (errno == EINTR) continue;
        return Error(errno, false);
      }
      if (r == 0) break;
      got += static_cast<std::size_t>(r);
    }
    out->resize(got);
    return Status::Ok();
  }

  Status Write(std::string_view data) override {
    while (!data.empty()) {
      ssize_t w = ::write(fd_, data.data(), data.size());
      if (w < 0) {
        if (errno == EINTR) continue;
        return Error(errno, true);
      }
      data.remove_prefix(static_cast<std::size_t>(w));
    }
    return Status::Ok();
  }

  Status Seek(std::uint64_t offset) override {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
      return Error(errno, false);
    }
    return Status::Ok();
  }

  Status Size(std::uint64_t* size) override {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) return Error(errno, false);
    *size = static_cast<std::uint64_t>(st.st_size);
    return Status::Ok();
  }

  Status Sync() override {
    if (::fsync(fd_) != 0) return Error(errno, true);
    return Status::Ok();
  }

  Status Close() override {
    int fd = fd_;
    // Cleared before the close, so the destructor does not close the descriptor again and a second
    // Close returns ok.
    fd_ = -1;
    // close() can report a write error that was delayed until now, so its result counts as a write
    // failure.
    if (fd >= 0 && ::close(fd) != 0) return Error(errno, true);
    return Status::Ok();
  }

 private:
  Status Error(int err, bool writing) const {
    return Status::Error(DosCodeFor(err, host_path_, writing), name_);
  }

  int fd_;
  std::string name_;
  std::string host_path_;
};

// Folds only the letters A to Z; bytes outside ASCII must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) {
      return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The entry of `dir` that equals `name` without regard to case; the first
// in byte order among several. Empty when there is none.
std::string FindEntryIgnoringCase(const std::string& dir,
                                  const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return "";
  std::vector<std::string> matches;
  while (dirent* entry = ::readdir(d)) {
    if (EqualsIgnoringCase(entry->d_name, name)) {
      matches.emplace_back(entry->d_name);
    }
  }
  ::closedir(d);
  if (matches.empty()) return "";
  // readdir gives entries in no fixed order, so the smallest name is taken to make the choice
  // repeatable: "FILE.TXT" wins over "file.txt".
  return *std::min_element(matches.begin(), matches.end());
}

bool PathExists(const std::string& path) {
  struct stat st {};
  // lstat does not follow a final symbolic link, so a link whose target is missing still counts as
  // existing.
  return ::lstat(path.c_str(), &st) == 0;
}

}  // namespace

PosixFileSystem::PosixFileSystem(std::string base_dir)
    : base_dir_(std::move(base_dir)) {}

// Turns a DOS-style path into a host path. Backslashes become slashes, a relative path is put
// under base_dir_, and a path that exists as spelled is used as it is. With base "/bbs",
// "SUB\A.TXT" can thus end up as "/bbs/sub/a.txt".
std::string PosixFileSystem::Resolve(const std::string& path) const {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (!p.empty() && p[0] != '/' && !base_dir_.empty()) {
    p = base_dir_ + "/" + p;
  }
  if (p.empty() || PathExists(p)) return p;

  // Walk the components, replacing each missing one by its case variant.
  std::string resolved = p[0] == '/' ? "/" : "";
  std::size_t pos = p[0] == '/' ? 1 : 0;
  while (pos <= p.size()) {
    std::size_t slash = p.find('/', pos);
    if (slash == std::string::npos) slash = p.size();
    std::string component = p.substr(pos, slash - pos);
    pos = slash + 1;
    // Skips the empty pieces that doubled or trailing slashes produce.
    if (component.empty()) continue;
    std::string candidate = resolved + component;
    if (!PathExists(candidate) && component != "." && component != "..") {
      // `resolved` is empty here or ends in a slash, so it names the directory reached so far. If
      // no variant is found the component stays as typed, which lets kCreate and kAppend make a
      // new file under that name.
      std::string found = FindEntryIgnoringCase(resolved, component);
      if (!found.empty()) candidate = resolved + found;
    }
    resolved = candidate;
    if (slash < p.size()) resolved += "/";
  }
  return resolved;
}

// Opens the resolved path, but failures and the File itself carry `path` as the caller wrote it.
// *file is set only on success.
Status PosixFileSystem::Open(const std::string& path, OpenMode mode,
                             std::unique_ptr<File>* file) {
  std::string host = Resolve(path);
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
    case OpenMode::kCreate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case OpenMode::kAppend:
      flags |= O_WRONLY | O_CREAT | O_APPEND;
      break;
  }
  int fd = ::open(host.c_str(), flags, 0666);
  if (fd < 0) {
    return Status::Error(DosCodeFor(errno, host, mode != OpenMode::kRead),
                         path);
  }
  struct stat st {};
  // POSIX lets a directory be opened for reading. It is refused here with the same number that
  // EISDIR gives for the writing modes.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Status::Error(kDosAccessDenied, path);
  }
  *file = std::make_unique<PosixFile>(fd, path, host);
  return Status::Ok();
}

// True for anything but a directory, after resolving case; a link whose target is missing gives
// false, because stat follows it.
bool PosixFileSystem::FileExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat st {};
  return ::stat(Resolve(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

Status PosixFileSystem::Delete(const std::string& path) {
  std::string host = Resolve(path);
  if (::unlink(host.c_str()) != 0) {
    return Status::Error(DosCodeFor(errno, host, true), path);
  }
  return Status::Ok();
}

// The order matters: permission bits first, then the rename, then the sync of the directory.
// `from` never appears under the target name with the wrong bits.
Status PosixFileSystem::Replace(const std::string& from,
                                const std::string& to) {
  std::string host_from = Resolve(from);
  std::string host_to = Resolve(to);
  struct stat st {};
  // Without an existing target, `from` keeps its own permission bits.
  if (::stat(host_to.c_str(), &st) == 0 &&
      ::chmod(host_from.c_str(), st.st_mode & 07777) != 0) {
    return Status::Error(DosCodeFor(errno, host_from, true), from);
  }
  if (::rename(host_from.c_str(), host_to.c_str()) != 0) {
    return Status::Error(DosCodeFor(errno, host_to, true), to);
  }
  // The rename is a change to the directory, so the directory must be synced for it to survive a
  // crash. A failure from here on is reported although `to` already names the new file.
  int dir =
      ::open(DirectoryOf(host_to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return Status::Error(DosCodeFor(errno, host_to, true), to);
  int synced = ::fsync(dir);
  // Saved before close(), which may change errno.
  int err = errno;
  ::close(dir);
  if (synced != 0) return Status::Error(DosCodeFor(err, host_to, true), to);
  return Status::Ok();
}

// ---------------------------------------------------------------- clock

LocalDateTime SystemClock::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  LocalDateTime t;
  // tm_year counts from 1900 and tm_mon from 0, so December 1992 arrives as 92 and 11.
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  return t;
}

}  // namespace torv
