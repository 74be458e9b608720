// The real platform services on a POSIX host.
#include "common/host/posix_platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "common/text/cp437.h"
#include "common/text/text.h"

namespace torv {

namespace {

// Writes all bytes to a file descriptor; false on failure.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

constexpr std::string_view kStandardOutput = "standard output";

}  // namespace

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

PosixConsole::~PosixConsole() {
  // A failure here can no longer be reported; the run is over.
  WriteAll(out_fd_, buffer_);
}

void PosixConsole::Emit(std::string_view bytes) { buffer_.append(bytes); }

void PosixConsole::Flush() {
  if (buffer_.empty()) {
    return;
  }
  std::string pending;
  pending.swap(buffer_);
  if (!WriteAll(out_fd_, pending)) {
    throw IoFailure(
        Status::Error(kDosWriteFault, std::string(kStandardOutput)));
  }
}

void PosixConsole::Write(std::string_view text) {
  if (text.empty()) {
    return;
  }
  if (mode_.colour && shown_colour_ != colour_) {
    if (colour_ == kTerminalDefaultColour) {
      Emit("\x1b[0m");
    } else {
      // Colours 0 to 7 become SGR 30 to 37, colours 8 to 15 SGR 90 to 97.
      const int sgr = kSgrColourDigit[static_cast<std::size_t>(colour_ & 7)] +
                      ((colour_ & 8) != 0 ? 90 : 30);
      Emit("\x1b[0;" + std::to_string(sgr) + "m");
    }
    shown_colour_ = colour_;
  }
  Emit(Cp437ToUtf8(text));
  if (text.find('\n') != std::string_view::npos) {
    Flush();
  }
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

void PosixConsole::ClearScreen() {
  if (!mode_.terminal) {
    return;
  }
  Emit("\x1b[2J\x1b[H");
  Flush();
}

void PosixConsole::StartProgress(std::string_view prefix) {
  progress_prefix_ = std::string(prefix);
  progress_counter_.clear();
  if (mode_.terminal) {
    Write(prefix);
    Flush();
    last_draw_ = std::chrono::steady_clock::now();
  }
}

void PosixConsole::DrawProgress() {
  Emit("\r");
  Write(progress_prefix_ + progress_counter_);
  Emit("\x1b[K");
  Flush();
  last_draw_ = std::chrono::steady_clock::now();
}

void PosixConsole::UpdateProgress(std::string_view counter) {
  progress_counter_ = std::string(counter);
  if (!mode_.terminal) {
    return;
  }
  // Redraw at a bounded rate; a terminal cannot show more anyway.
  if (std::chrono::steady_clock::now() - last_draw_ >=
      std::chrono::milliseconds(50)) {
    DrawProgress();
  }
}

void PosixConsole::EndProgress() {
  if (mode_.terminal) {
    DrawProgress();
    Write("\n");
  } else {
    Write(progress_prefix_ + progress_counter_ + "\n");
  }
  progress_prefix_.clear();
  progress_counter_.clear();
}

void PosixConsole::ReportFailure(std::string_view line) {
  // Standard output may be what failed; its pending text is dropped then.
  WriteAll(out_fd_, buffer_);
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

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    return ".";
  }
  if (slash == 0) {
    return "/";
  }
  return path.substr(0, slash);
}

// The DOS error number for an errno of an operation on `host_path`.
int DosCodeFor(int err, const std::string& host_path, bool writing) {
  switch (err) {
    case ENOENT:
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
      return writing ? kDosWriteFault : kDosReadFault;
    default:
      return kDosOtherFailure;
  }
}

class PosixFile : public File {
 public:
  PosixFile(int fd, std::string name, std::string host_path)
      : fd_(fd), name_(std::move(name)), host_path_(std::move(host_path)) {}
  ~PosixFile() override {
    if (fd_ >= 0) {
      ::close(fd_);
    }
  }

  Status Read(std::size_t n, std::string* out) override {
    // Grown only when too small: a buffer read into again and again is
    // not filled with zeros each time first.
    if (out->size() < n) {
      out->resize(n);
    }
    std::size_t got = 0;
    while (got < n) {
      ssize_t r = ::read(fd_, out->data() + got, n - got);
      if (r < 0) {
        if (errno == EINTR) {
          continue;
        }
        return Error(errno, false);
      }
      if (r == 0) {
        break;
      }
      got += static_cast<std::size_t>(r);
    }
    out->resize(got);
    return Status::Ok();
  }

  Status Write(std::string_view data) override {
    while (!data.empty()) {
      ssize_t w = ::write(fd_, data.data(), data.size());
      if (w < 0) {
        if (errno == EINTR) {
          continue;
        }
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
    if (::fstat(fd_, &st) != 0) {
      return Error(errno, false);
    }
    *size = static_cast<std::uint64_t>(st.st_size);
    return Status::Ok();
  }

  Status Sync() override {
    if (::fsync(fd_) != 0) {
      return Error(errno, true);
    }
    return Status::Ok();
  }

  Status Close() override {
    int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0) {
      return Error(errno, true);
    }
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

bool PathExists(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0;
}

// A NUL byte would cut the name short on its way to the host.
bool IsHostName(const std::string& path) {
  return path.find('\0') == std::string::npos;
}

// The path a chain of symbolic links ends at; the path itself when it is no
// link. Relative link targets count from the link's directory. A chain
// that does not end gives the path as it was.
std::string FollowLinks(std::string path) {
  std::string start = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      return path;
    }
    std::string target(static_cast<std::size_t>(st.st_size) + 256, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) {
      return start;
    }
    target.resize(static_cast<std::size_t>(n));
    path = target.front() == '/' ? target : DirectoryOf(path) + "/" + target;
  }
  return start;
}

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override { ::close(fd_); }  // releases the lock

 private:
  int fd_;
};

}  // namespace

PosixFileSystem::PosixFileSystem(std::string base_dir)
    : base_dir_(std::move(base_dir)) {}

namespace {

bool SameTime(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

// A run writes hundreds of new files into one folder (the continuation
// pages of a big board), and each name that does not exist as written is
// looked for in another case: the folder is read once and its names kept,
// as long as its modification time shows no change by another program;
// what this program adds and takes away is kept up to date here.
std::string PosixFileSystem::FindEntryIgnoringCase(
    const std::string& dir, const std::string& name) const {
  // "web/" as Resolve builds it is the folder "web".
  std::string folder = dir.empty() ? "." : dir;
  if (folder.size() > 1 && folder.back() == '/') {
    folder.pop_back();
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    return "";
  }
  const std::lock_guard<std::mutex> hold(listings_mutex_);
  Listing& listing = listings_[folder];
  if (listing.inode != st.st_ino || !SameTime(listing.mtime, st.st_mtim)) {
    DIR* d = ::opendir(folder.c_str());
    if (d == nullptr) {
      listings_.erase(folder);
      return "";
    }
    listing.names.clear();
    while (const dirent* entry = ::readdir(d)) {
      listing.names.emplace_back(entry->d_name);
    }
    ::closedir(d);
    listing.mtime = st.st_mtim;
    listing.inode = st.st_ino;
  }
  const std::string* first = nullptr;
  for (const std::string& entry : listing.names) {
    if (EqualsIgnoringCase(entry, name) &&
        (first == nullptr || entry < *first)) {
      first = &entry;
    }
  }
  return first == nullptr ? "" : *first;
}

void PosixFileSystem::Changed(const std::string& host, bool added) const {
  const std::string folder = DirectoryOf(host);
  const std::size_t slash = host.find_last_of('/');
  const std::string leaf =
      slash == std::string::npos ? host : host.substr(slash + 1);
  const std::lock_guard<std::mutex> hold(listings_mutex_);
  const auto found = listings_.find(folder);
  if (found == listings_.end()) {
    return;
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    listings_.erase(found);
    return;
  }
  std::vector<std::string>& names = found->second.names;
  const auto at = std::find(names.begin(), names.end(), leaf);
  if (added && at == names.end()) {
    names.push_back(leaf);
  } else if (!added && at != names.end()) {
    names.erase(at);
  }
  found->second.mtime = st.st_mtim;
}

std::string PosixFileSystem::Resolve(const std::string& path) const {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  if (!p.empty() && p[0] != '/' && !base_dir_.empty()) {
    p = base_dir_ + "/" + p;
  }
  if (p.empty() || PathExists(p)) {
    return p;
  }

  // Walk the components, replacing each missing one by its case variant.
  std::string resolved = p[0] == '/' ? "/" : "";
  std::size_t pos = p[0] == '/' ? 1 : 0;
  while (pos <= p.size()) {
    std::size_t slash = p.find('/', pos);
    if (slash == std::string::npos) {
      slash = p.size();
    }
    std::string component = p.substr(pos, slash - pos);
    pos = slash + 1;
    if (component.empty()) {
      continue;
    }
    std::string candidate = resolved + component;
    if (!PathExists(candidate) && component != "." && component != "..") {
      std::string found = FindEntryIgnoringCase(resolved, component);
      if (!found.empty()) {
        candidate = resolved + found;
      }
    }
    resolved = candidate;
    if (slash < p.size()) {
      resolved += "/";
    }
  }
  return resolved;
}

Status PosixFileSystem::Open(const std::string& path, OpenMode mode,
                             std::unique_ptr<File>* file) {
  if (!IsHostName(path)) {
    return Status::Error(kDosOtherFailure, path);
  }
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
  if ((flags & O_CREAT) != 0) {
    Changed(host, true);
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Status::Error(kDosAccessDenied, path);
  }
  *file = std::make_unique<PosixFile>(fd, path, host);
  return Status::Ok();
}

bool PosixFileSystem::FileExists(const std::string& path) {
  if (path.empty() || !IsHostName(path)) {
    return false;
  }
  struct stat st {};
  return ::stat(Resolve(path).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

Status PosixFileSystem::Delete(const std::string& path) {
  if (!IsHostName(path)) {
    return Status::Error(kDosOtherFailure, path);
  }
  std::string host = Resolve(path);
  if (::unlink(host.c_str()) != 0) {
    return Status::Error(DosCodeFor(errno, host, true), path);
  }
  Changed(host, false);
  return Status::Ok();
}

Status PosixFileSystem::Replace(const std::string& from,
                                const std::string& to) {
  if (!IsHostName(from)) {
    return Status::Error(kDosOtherFailure, from);
  }
  if (!IsHostName(to)) {
    return Status::Error(kDosOtherFailure, to);
  }
  std::string host_from = Resolve(from);
  // A link stays: the file it points to is the one replaced.
  std::string host_to = FollowLinks(Resolve(to));
  struct stat st {};
  if (::stat(host_to.c_str(), &st) == 0 &&
      ::chmod(host_from.c_str(), st.st_mode & 07777) != 0) {
    return Status::Error(DosCodeFor(errno, host_from, true), from);
  }
  if (::rename(host_from.c_str(), host_to.c_str()) != 0) {
    return Status::Error(DosCodeFor(errno, host_to, true), to);
  }
  Changed(host_from, false);
  Changed(host_to, true);
  return Status::Ok();
}

Status PosixFileSystem::ListDirectory(const std::string& path,
                                      std::vector<std::string>* names) {
  names->clear();
  if (!IsHostName(path)) {
    return Status::Error(kDosOtherFailure, path);
  }
  const std::string host = Resolve(path);
  DIR* dir = ::opendir(host.empty() ? "." : host.c_str());
  if (dir == nullptr) {
    return Status::Error(DosCodeFor(errno, host, false), path);
  }
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") {
      names->emplace_back(name);
    }
  }
  const int err = errno;
  ::closedir(dir);
  if (err != 0) {
    return Status::Error(DosCodeFor(err, host, false), path);
  }
  return Status::Ok();
}

Status PosixFileSystem::SyncDirectory(const std::string& path) {
  if (!IsHostName(path)) {
    return Status::Error(kDosOtherFailure, path);
  }
  const std::string host = FollowLinks(Resolve(path));
  const int dir =
      ::open(DirectoryOf(host).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    return Status::Error(DosCodeFor(errno, host, true), path);
  }
  const int synced = ::fsync(dir);
  const int err = errno;
  ::close(dir);
  if (synced != 0) {
    return Status::Error(DosCodeFor(err, host, true), path);
  }
  return Status::Ok();
}

std::string PosixFileSystem::SiblingPath(const std::string& path,
                                         std::string_view leaf) {
  if (IsHostName(path)) {
    const std::string host = Resolve(path);
    const std::string real = FollowLinks(host);
    if (real != host) {
      return DirectoryOf(real) + "/" + std::string(leaf);
    }
  }
  return NameBeside(path, leaf);
}

Status PosixFileSystem::HostPath(const std::string& path, std::string* host) {
  if (!IsHostName(path)) {
    return Status::Error(kDosOtherFailure, path);
  }
  *host = Resolve(path);
  return Status::Ok();
}

std::string PosixFileSystem::WorkingDirectory() {
  if (!base_dir_.empty() && base_dir_[0] == '/') {
    return base_dir_;
  }
  std::string folder(4096, '\0');
  while (::getcwd(folder.data(), folder.size()) == nullptr) {
    if (errno != ERANGE) {
      return "/";
    }
    folder.resize(folder.size() * 2);
  }
  folder.resize(std::char_traits<char>::length(folder.c_str()));
  return base_dir_.empty() ? folder : folder + "/" + base_dir_;
}

Status PosixFileSystem::TryLock(const std::string& path,
                                std::unique_ptr<FileLock>* lock) {
  if (!IsHostName(path)) {
    return Status::Error(kDosOtherFailure, path);
  }
  const std::string host = Resolve(path);
  int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  // A lock file made by another user's run, with that user's umask, may
  // not be writable here; flock needs it open only for reading (it needs
  // writing only where it is emulated with fcntl locks, as on NFS).
  if (fd < 0 && errno == EACCES) {
    fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      errno = EACCES;
    }
  }
  if (fd < 0) {
    return Status::Error(DosCodeFor(errno, host, true), path);
  }
  Changed(host, true);
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    if (err == EINTR) {
      continue;
    }
    ::close(fd);
    return Status::Error(
        err == EWOULDBLOCK ? kDosSharingViolation : DosCodeFor(err, host, true),
        path);
  }
  *lock = std::make_unique<PosixFileLock>(fd);
  return Status::Ok();
}

// ---------------------------------------------------------------- memory

namespace {

void PrepareHeap() {
  // Blocks of up to 32 MiB (the most glibc allows) come from the heap,
  // which is not trimmed below 128 MiB of free space: the buffers of a run
  // stay mapped while it runs.
  ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
  ::mallopt(M_TRIM_THRESHOLD, 128 << 20);
  // The run's few threads share the one heap: their peaks come one after
  // the other (the history's rows while TORV.DAT is read, the history's
  // sums before the reports, the reports' buffers), and a heap of each
  // thread's own would keep its pages after its peak, beside the others'.
  ::mallopt(M_ARENA_MAX, 1);
  // The heap grows once by 64 MiB, and that room is asked to be backed by
  // huge pages: a run touches a few MiB of fresh memory, and 2 MiB pages
  // fault in once where 4 KiB pages fault in five hundred times, which is
  // dear on a virtual machine. Pages not touched cost nothing.
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  constexpr std::size_t kRoom = std::size_t{64} << 20;
  ::mallopt(M_TOP_PAD, static_cast<int>(kRoom));
  char* const before = static_cast<char*>(::sbrk(0));
  // Through a volatile pointer, so that the compiler keeps the pair.
  void* volatile block = std::malloc(std::size_t{1} << 20);
  std::free(block);
  char* const after = static_cast<char*>(::sbrk(0));
  ::mallopt(M_TOP_PAD, 128 << 10);
  // The whole huge pages of the new room.
  const auto address = [](char* at) {
    return reinterpret_cast<std::uintptr_t>(at);
  };
  char* const start =
      before + ((kHugePage - address(before) % kHugePage) % kHugePage);
  // A heap that did not grow (another allocator) is left as it is; so is
  // a host without huge pages, where the advice fails.
  if (after > start && static_cast<std::size_t>(after - start) >= kHugePage) {
    const std::size_t length =
        static_cast<std::size_t>(after - start) / kHugePage * kHugePage;
    ::madvise(start, length, MADV_HUGEPAGE);
  }
}

}  // namespace

// ---------------------------------------------------------------- clock

LocalDateTime SystemClock::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  LocalDateTime t;
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon + 1;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  t.utc_offset_minutes = static_cast<int>(local.tm_gmtoff / 60);
  return t;
}

void SystemClock::Sleep(int milliseconds) {
  struct timespec wait {};
  wait.tv_sec = milliseconds / 1000;
  wait.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  // A signal ends the wait early; the caller looks at it.
  ::nanosleep(&wait, nullptr);
}

// ---------------------------------------------------------------- signals

namespace {

volatile std::sig_atomic_t pending_signal = 0;

extern "C" void NoteSignal(int signal_number) {
  if (pending_signal == 0) {
    pending_signal = signal_number;
  }
}

}  // namespace

PosixSignals::PosixSignals() {
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait ends at once so that the run can stop.
  action.sa_flags = 0;
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ::sigaction(signal_number, &action, nullptr);
  }
}

int PosixSignals::Pending() { return pending_signal; }

// ---------------------------------------------------------------- main

std::optional<std::string> PosixEnvironment::Get(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) {
    return std::nullopt;
  }
  return std::string(value);
}

int RunOnThisHost(int argc, char** argv, ProgramDriver driver) {
  PrepareHeap();
  PosixSignals signals;
  PosixConsole console(DetectConsoleMode());
  PosixFileSystem files;
  SystemClock clock;
  PosixEnvironment environment;
  Platform platform{console, files, clock, signals, environment};
  const std::vector<std::string> args(argv + 1, argv + argc);
  return driver(args, platform);
}

}  // namespace torv
