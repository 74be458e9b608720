// Files held in memory, for fuzz targets and tests that need no disk. It
// keeps the contract of the real file system: "\" is a directory separator,
// a name that does not exist as written is looked up without regard to case
// component by component (an exact match wins, then the first variant in
// byte order), a new file gets the name as written, and a file can only be
// created in a directory that exists.
#ifndef TORV_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
#define TORV_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/host/platform.h"

namespace torv::testing {

class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();

  // Adds a file (and the directories on its way) with the given bytes.
  void Add(const std::string& path, std::string_view bytes);
  void MakeDirectory(const std::string& path);
  // A read-only file cannot be opened for writing or replaced.
  void SetReadOnly(const std::string& path, bool read_only);
  // The bytes of an existing file; empty when there is none.
  std::string Contents(const std::string& path) const;
  // Every file, by the name it was created with ("/" as separator).
  std::set<std::string> FileNames() const;

  Status Open(const std::string& path, OpenMode mode,
              std::unique_ptr<File>* file) override;
  bool FileExists(const std::string& path) override;
  Status Delete(const std::string& path) override;
  Status Replace(const std::string& from, const std::string& to) override;
  Status ListDirectory(const std::string& path,
                       std::vector<std::string>* names) override;
  Status SyncDirectory(const std::string& /*path*/) override {
    return Status::Ok();
  }
  std::string SiblingPath(const std::string& path,
                          std::string_view leaf) override;
  // The name the file is stored under; there is no host file behind it.
  Status HostPath(const std::string& path, std::string* host) override;
  // Names are relative to the top of the memory, taken as "/".
  std::string WorkingDirectory() override { return "/"; }
  Status TryLock(const std::string& path,
                 std::unique_ptr<FileLock>* lock) override;

  struct Node {
    bool directory = false;
    bool read_only = false;
    bool locked = false;
    std::shared_ptr<std::string> bytes;
  };

 private:
  // The stored name of an existing entry, found as the real file system
  // finds it; empty when there is none.
  std::string Find(const std::string& path) const;
  // The stored name a path stands for: the existing entry, or the name as
  // written in the directory found for it. Empty when that directory does
  // not exist; *error says why.
  std::string Target(const std::string& path, int* error) const;

  std::map<std::string, Node> nodes_;
};

}  // namespace torv::testing

#endif  // TORV_TESTS_SUPPORT_MEMORY_FILE_SYSTEM_H_
