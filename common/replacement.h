// A new version of a file, written in full beside it and put in its place
// in one step, so that a reader sees the old file or the new one and never
// a part of it, and a run that stops early leaves the old one.
#ifndef TORV_COMMON_REPLACEMENT_H_
#define TORV_COMMON_REPLACEMENT_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/platform.h"
#include "common/status.h"

namespace torv {

enum class Durability {
  // The new file is flushed to the disk before it replaces the old one, and
  // the rename after it.
  kSynced,
  // Written out and renamed, but not waited for on the disk: for files the
  // next run writes again.
  kWritten,
};

class Replacement {
 public:
  // Gathered bytes are written out in pieces of about this size.
  static constexpr std::size_t kWriteSize = std::size_t{1} << 20;

  // The scratch file is called `scratch_leaf` and lies beside the target
  // (beside the file it points to, when the target is a symbolic link).
  Replacement(FileSystem& files, std::string target,
              std::string_view scratch_leaf);
  ~Replacement();  // deletes the scratch file unless committed
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Creates the scratch file. An existing target must be writable in place,
  // so that a file the sysop made read-only is never replaced: its open
  // failure comes back, as does the scratch file's.
  Status Create();

  // Room for at least n more bytes behind what is gathered: write into it,
  // then Advance by what was written. Gathered bytes are written out when
  // room is asked for and the buffer is full.
  char* Room(std::size_t n) {
    if (size_ + n > capacity_) MakeRoom(n);
    return buffer_.get() + size_;
  }
  void Advance(std::size_t written) { size_ += written; }
  // Appends bytes.
  void Write(std::string_view bytes) {
    char* at = Room(bytes.size());
    bytes.copy(at, bytes.size());
    Advance(bytes.size());
  }

  // Writes out the rest and closes the scratch file (flushed to the disk
  // when kSynced), so that a program replacing two files can have both
  // complete before it renames either.
  void Finish(Durability durability);

  // Finishes the scratch file unless done and renames it over the target,
  // whose permission bits it takes.
  void Commit(Durability durability);

  // Turns the bytes on their way to the file: `transform` appends the new
  // form of what it is given to *out. Set before anything is written.
  using Transform = void (*)(std::string_view in, std::string* out);
  void SetTransform(Transform transform) { transform_ = transform; }

  const std::string& target() const { return target_; }
  const std::string& scratch() const { return scratch_; }

 private:
  // Write failures throw IoFailure; the destructor removes the scratch.
  void WriteOut();
  void MakeRoom(std::size_t n);

  FileSystem& files_;
  std::string target_;
  std::string scratch_;
  std::unique_ptr<File> file_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  bool finished_ = false;
  bool committed_ = false;
  Transform transform_ = nullptr;
  std::string transformed_;
};

}  // namespace torv

#endif  // TORV_COMMON_REPLACEMENT_H_
