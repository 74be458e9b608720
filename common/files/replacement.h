// A new version of a file, written in full beside it and put in its place
// in one step, so that a reader sees the old file or the new one and never
// a part of it, and a run that stops early leaves the old one.
#ifndef TORV_COMMON_FILES_REPLACEMENT_H_
#define TORV_COMMON_FILES_REPLACEMENT_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/files/byte_sink.h"
#include "common/host/platform.h"
#include "common/host/status.h"

namespace torv {

enum class Durability {
  // The new file is flushed to the disk before it replaces the old one, and
  // the rename after it.
  kSynced,
  // Written out and renamed, but not waited for on the disk: for files the
  // next run writes again.
  kWritten,
};

// Bytes written to it are gathered and written out in pieces of about
// 1 MiB (ByteSink).
class Replacement : public ByteSink {
 public:
  // The scratch file is called `scratch_leaf` and lies beside the target
  // (beside the file it points to, when the target is a symbolic link).
  Replacement(FileSystem& files, std::string target,
              std::string_view scratch_leaf);
  ~Replacement() override;  // deletes the scratch file unless committed

  // Creates the scratch file. An existing target must be writable in place,
  // so that a file the sysop made read-only is never replaced: its open
  // failure comes back, as does the scratch file's.
  Status Create();

  // Writes what is gathered, then the bytes given, straight to the file.
  void WriteThrough(std::string_view bytes);

  // Writes out the rest and closes the scratch file (flushed to the disk
  // when kSynced), so that a program replacing two files can have both
  // complete before it renames either.
  void Finish(Durability durability);

  // Finishes the scratch file unless done and renames it over the target,
  // whose permission bits it takes.
  void Commit(Durability durability);

  const std::string& target() const { return target_; }
  const std::string& scratch() const { return scratch_; }

 private:
  // Writes the gathered bytes to the scratch file. Write failures throw
  // IoFailure; the destructor removes the scratch.
  Buffer TakeBuffer(Buffer gathered) override;
  void Take(std::string_view piece);

  FileSystem& files_;
  std::string target_;
  std::string scratch_;
  std::unique_ptr<File> file_;
  bool finished_ = false;
  bool committed_ = false;
};

}  // namespace torv

#endif  // TORV_COMMON_FILES_REPLACEMENT_H_
