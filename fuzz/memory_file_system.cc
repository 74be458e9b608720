// Files held in memory, for the fuzz targets.
#include "fuzz/memory_file_system.h"

#include <algorithm>

namespace torv::fuzzing {

// Serves reads from byte views through a position kept by each open file, and refuses changes with
// an error status. Opening looks up the name and wraps the stored view in a new MemoryFile, so two
// opens of one name share the bytes but each starts at offset 0.
Status MemoryFile::Read(std::size_t n, std::string* out) {
  out->clear();
  // At or past the end the result is empty with an Ok status. The test also keeps substr from
  // throwing after a far seek.
  if (position_ < bytes_.size()) {
    const auto start = static_cast<std::size_t>(position_);
    out->assign(bytes_.substr(start, std::min(n, bytes_.size() - start)));
    position_ += out->size();
  }
  return Status::Ok();
}

Status MemoryFile::Write(std::string_view /*data*/) {
  return Status::Error(kDosAccessDenied, "memory file");
}

Status MemoryFile::Seek(std::uint64_t offset) {
  position_ = offset;
  return Status::Ok();
}

Status MemoryFile::Size(std::uint64_t* size) {
  *size = bytes_.size();
  return Status::Ok();
}

Status MemoryFileSystem::Open(const std::string& path, OpenMode mode,
                              std::unique_ptr<File>* file) {
  auto it = files_.find(path);
  if (it == files_.end()) return Status::Error(kDosFileNotFound, path);
  // The name is looked up first, so opening an unknown file for writing reports file not found.
  if (mode != OpenMode::kRead) return Status::Error(kDosAccessDenied, path);
  *file = std::make_unique<MemoryFile>(it->second);
  return Status::Ok();
}

bool MemoryFileSystem::FileExists(const std::string& path) {
  return files_.count(path) != 0;
}

Status MemoryFileSystem::Delete(const std::string& path) {
  return Status::Error(kDosAccessDenied, path);
}

Status MemoryFileSystem::Replace(const std::string& /*from*/,
                                 const std::string& to) {
  return Status::Error(kDosAccessDenied, to);
}

}  // namespace torv::fuzzing
