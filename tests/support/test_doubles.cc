// Test doubles of the platform services.
#include "tests/support/test_doubles.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace torv::testing {

// ---------------------------------------------------------------- console

void FakeConsole::Write(std::string_view text) {
  // An empty write leaves no colour mark, because a mark belongs in front of text; the chosen
  // colour waits for the next real write.
  if (text.empty()) {
    return;
  }
  // Marks are written only when text arrives, so of several changes between ordinary colours only
  // the last one shows.
  if (shown_colour_ != colour_) {
    coloured_ += colour_ == kTerminalDefaultColour
                     ? std::string("{-}")
                     : "{" + std::to_string(colour_) + "}";
    shown_colour_ = colour_;
  }
  text_.append(text);
  coloured_.append(text);
}

void FakeConsole::SetColour(int colour) {
  colour_ = colour;
  // Restoring the terminal's colour shows even without text after it.
  if (colour == kTerminalDefaultColour && shown_colour_ != colour) {
    // Noting the colour as shown keeps the next Write from putting a second "{-}" in front of its
    // text.
    coloured_ += "{-}";
    shown_colour_ = colour;
  }
}

// Only the coloured record gets the mark, so text() and Lines() still hold everything written
// before the clearing.
void FakeConsole::ClearScreen() { coloured_ += "{cls}"; }

void FakeConsole::StartProgress(std::string_view prefix) {
  progress_prefix_ = std::string(prefix);
  // Drops the counter of an earlier progress line, so a line that ends without an update shows its
  // prefix alone.
  progress_counter_.clear();
}

void FakeConsole::UpdateProgress(std::string_view counter) {
  progress_counter_ = std::string(counter);
  ++progress_updates_;
}

void FakeConsole::EndProgress() {
  // Going through Write puts the finished line in both records and gives it any colour mark still
  // due.
  Write(progress_prefix_ + progress_counter_ + "\n");
}

void FakeConsole::ReportFailure(std::string_view line) {
  failures_.emplace_back(line);
}

std::vector<std::string> FakeConsole::Lines() const {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // "a\n\nb" gives "a", "" and "b". After a final newline start equals the size, so no empty line
  // is added at the end.
  while (start < text_.size()) {
    std::size_t end = text_.find('\n', start);
    if (end == std::string::npos) {
      end = text_.size();
    }
    lines.push_back(text_.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// ---------------------------------------------------------------- temp dir

TempDir::TempDir() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable buffer of our own,
  // which then holds the real name.
  std::string pattern =
      (std::filesystem::temp_directory_path() / "torv-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("cannot create a temporary directory");
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload reports a failed removal here instead of throwing out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::File(std::string_view name) const {
  return path_ + "/" + std::string(name);
}

std::string TempDir::Write(std::string_view name,
                           std::string_view bytes) const {
  std::string full = File(name);
  std::filesystem::create_directories(
      std::filesystem::path(full).parent_path());
  std::ofstream out(full, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A failed open also leaves the stream in a failed state, so this one test covers both opening
  // and writing.
  if (!out) {
    throw std::runtime_error("cannot write " + full);
  }
  return full;
}

std::string TempDir::Read(std::string_view name) const {
  std::ifstream in(File(name), std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + File(name));
  }
  std::ostringstream content;
  // Inserting an empty file sets the fail bit of content, but str() still gives the empty string
  // that is wanted.
  content << in.rdbuf();
  return content.str();
}

bool TempDir::Exists(std::string_view name) const {
  return std::filesystem::exists(File(name));
}

void TempDir::MakeDir(std::string_view name) const {
  std::filesystem::create_directories(File(name));
}

// ---------------------------------------------------------------- faults

namespace {

// Reports each call to the file system under the name given at opening, then either fails or
// forwards. A chosen call never reaches the wrapped file. It holds a reference to the
// FaultyFileSystem, which must therefore outlive its open files.
class FaultyFile : public FileWrapper {
 public:
  FaultyFile(std::unique_ptr<File> target, FaultyFileSystem& fs,
             std::string name)
      : FileWrapper(std::move(target)), fs_(fs), name_(std::move(name)) {}

  Status Read(std::size_t n, std::string* out) override {
    if (fs_.Hit(FsOp::kRead, name_)) {
      return Fail();
    }
    return FileWrapper::Read(n, out);
  }
  Status Write(std::string_view data) override {
    if (fs_.Hit(FsOp::kWrite, name_)) {
      return Fail();
    }
    return FileWrapper::Write(data);
  }
  Status Seek(std::uint64_t offset) override {
    if (fs_.Hit(FsOp::kSeek, name_)) {
      return Fail();
    }
    return FileWrapper::Seek(offset);
  }
  Status Size(std::uint64_t* size) override {
    if (fs_.Hit(FsOp::kSize, name_)) {
      return Fail();
    }
    return FileWrapper::Size(size);
  }
  Status Sync() override {
    if (fs_.Hit(FsOp::kSync, name_)) {
      return Fail();
    }
    return FileWrapper::Sync();
  }
  Status Close() override {
    if (fs_.Hit(FsOp::kClose, name_)) {
      // The wrapped Close has not run when this failure is returned.
      return Fail();
    }
    return FileWrapper::Close();
  }

 private:
  // The code is read at the moment of failure, so a FailOn made after the file was opened applies
  // to it too.
  Status Fail() const { return Status::Error(fs_.fail_code(), name_); }

  FaultyFileSystem& fs_;
  std::string name_;
};

}  // namespace

const char* FsOpName(FsOp op) {
  switch (op) {
    case FsOp::kOpen:
      return "open";
    case FsOp::kRead:
      return "read";
    case FsOp::kWrite:
      return "write";
    case FsOp::kSeek:
      return "seek";
    case FsOp::kSize:
      return "size";
    case FsOp::kSync:
      return "sync";
    case FsOp::kClose:
      return "close";
    case FsOp::kDelete:
      return "delete";
    case FsOp::kReplace:
      return "replace";
    case FsOp::kLock:
      return "lock";
    case FsOp::kList:
      return "list";
  }
  return "?";
}

int FaultyFileSystem::Count(FsOp op) const {
  // Uses find because the [] operator would insert an entry, which a const method cannot do; an
  // operation not seen yet counts as 0.
  auto it = files_.find(op);
  return it == files_.end() ? 0 : static_cast<int>(it->second.size());
}

const std::string& FaultyFileSystem::FileOf(FsOp op, int nth) const {
  // An nth of 0 or one beyond the count makes at() throw std::out_of_range, as does an operation
  // that never ran.
  return files_.at(op).at(static_cast<std::size_t>(nth - 1));
}

bool FaultyFileSystem::Hit(FsOp op, const std::string& file) {
  std::vector<std::string>& seen = files_[op];
  // Recording before comparing makes the first call number 1, so the initial fail_nth_ of 0
  // matches nothing. The count runs over all files together and FailOn does not reset it: after 3
  // writes, FailOn with nth 4 hits the next one. Later calls go through again.
  seen.push_back(file);
  return op == fail_op_ && static_cast<int>(seen.size()) == fail_nth_;
}

Status FaultyFileSystem::Open(const std::string& path, OpenMode mode,
                              std::unique_ptr<File>* file) {
  if (Hit(FsOp::kOpen, path)) {
    return Status::Error(fail_code_, path);
  }
  // Opening into a local leaves the caller's pointer untouched when the real open fails; that
  // attempt has been counted all the same.
  std::unique_ptr<File> real;
  Status s = FileSystemWrapper::Open(path, mode, &real);
  if (!s.ok()) {
    return s;
  }
  *file = std::make_unique<FaultyFile>(std::move(real), *this, path);
  return s;
}

Status FaultyFileSystem::Delete(const std::string& path) {
  if (Hit(FsOp::kDelete, path)) {
    return Status::Error(fail_code_, path);
  }
  return FileSystemWrapper::Delete(path);
}

Status FaultyFileSystem::Replace(const std::string& from,
                                 const std::string& to) {
  // A replacement is noted under its destination, so FileOf gives the file being replaced and not
  // the source.
  if (Hit(FsOp::kReplace, to)) {
    return Status::Error(fail_code_, to);
  }
  return FileSystemWrapper::Replace(from, to);
}

Status FaultyFileSystem::ListDirectory(const std::string& path,
                                       std::vector<std::string>* names) {
  if (Hit(FsOp::kList, path)) {
    return Status::Error(fail_code_, path);
  }
  return FileSystemWrapper::ListDirectory(path, names);
}

Status FaultyFileSystem::SyncDirectory(const std::string& path) {
  // Directory syncs share kSync with the Sync of open files, so both kinds move the same count
  // forward.
  if (Hit(FsOp::kSync, path)) {
    return Status::Error(fail_code_, path);
  }
  return FileSystemWrapper::SyncDirectory(path);
}

Status FaultyFileSystem::TryLock(const std::string& path,
                                 std::unique_ptr<FileLock>* lock) {
  if (Hit(FsOp::kLock, path)) {
    return Status::Error(fail_code_, path);
  }
  return FileSystemWrapper::TryLock(path, lock);
}

}  // namespace torv::testing
