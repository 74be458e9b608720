// Files held in memory, for the fuzz targets: each input is handed to the
// reader under test as the contents of a named file.
#ifndef TORV_FUZZ_MEMORY_FILE_SYSTEM_H_
#define TORV_FUZZ_MEMORY_FILE_SYSTEM_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "common/platform.h"

namespace torv::fuzzing {

// A read-only file over bytes owned by someone else, which must outlive it.
// A read returns all the bytes asked for unless the end of the file comes
// first; a seek past the end is allowed and reads nothing.
class MemoryFile : public File {
 public:
  explicit MemoryFile(std::string_view bytes) : bytes_(bytes) {}

  Status Read(std::size_t n, std::string* out) override;
  Status Write(std::string_view data) override;
  Status Seek(std::uint64_t offset) override;
  Status Size(std::uint64_t* size) override;
  Status Sync() override { return Status::Ok(); }
  Status Close() override { return Status::Ok(); }

 private:
  std::string_view bytes_;
  std::uint64_t position_ = 0;
};

// Named files opened for reading only; names are taken exactly as given.
// Every change (writing, deleting, replacing) is refused as access denied.
class MemoryFileSystem : public FileSystem {
 public:
  // The bytes are not copied and must outlive the file system.
  void Add(const std::string& path, std::string_view bytes) {
    files_[path] = bytes;
  }

  Status Open(const std::string& path, OpenMode mode,
              std::unique_ptr<File>* file) override;
  bool FileExists(const std::string& path) override;
  Status Delete(const std::string& path) override;
  Status Replace(const std::string& from, const std::string& to) override;

 private:
  std::map<std::string, std::string_view> files_;
};

}  // namespace torv::fuzzing

#endif  // TORV_FUZZ_MEMORY_FILE_SYSTEM_H_
