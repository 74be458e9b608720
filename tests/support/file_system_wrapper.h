// Forwarding bases for test file systems: every operation goes to a target
// unless a subclass overrides it, so a fault-injecting or recording double
// overrides only the operations it is about.
#ifndef TORV_TESTS_SUPPORT_FILE_SYSTEM_WRAPPER_H_
#define TORV_TESTS_SUPPORT_FILE_SYSTEM_WRAPPER_H_

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/host/platform.h"

namespace torv::testing {

// Turns calls on a file or a file system into the same calls on a target, with arguments and
// results passed through unchanged. The two classes differ in ownership: a file wrapper owns the
// file under it, while a file system wrapper borrows its target by reference. They are not linked
// by themselves, so a double that must see reads and writes derives from both and has its Open put
// the opened file into its own file wrapper.
class FileWrapper : public File {
 public:
  // Takes over the file, which must not be null, since the forwarding methods dereference it
  // unchecked.
  explicit FileWrapper(std::unique_ptr<File> target)
      : target_(std::move(target)) {}

  Status Read(std::size_t n, std::string* out) override {
    return target_->Read(n, out);
  }
  Status Write(std::string_view data) override { return target_->Write(data); }
  Status Seek(std::uint64_t offset) override { return target_->Seek(offset); }
  Status Size(std::uint64_t* size) override { return target_->Size(size); }
  Status Sync() override { return target_->Sync(); }
  Status Close() override { return target_->Close(); }

 private:
  std::unique_ptr<File> target_;
};

class FileSystemWrapper : public FileSystem {
 public:
  // Keeps a reference, so the target must outlive the wrapper.
  explicit FileSystemWrapper(FileSystem& target) : target_(target) {}

  Status Open(const std::string& path, OpenMode mode,
              std::unique_ptr<File>* file) override {
    // The target's own file goes to the caller unwrapped; its later reads and writes bypass this
    // object.
    return target_.Open(path, mode, file);
  }
  bool FileExists(const std::string& path) override {
    return target_.FileExists(path);
  }
  Status Delete(const std::string& path) override {
    return target_.Delete(path);
  }
  Status Replace(const std::string& from, const std::string& to) override {
    return target_.Replace(from, to);
  }
  Status ListDirectory(const std::string& path,
                       std::vector<std::string>* names) override {
    return target_.ListDirectory(path, names);
  }
  Status SyncDirectory(const std::string& path) override {
    return target_.SyncDirectory(path);
  }
  std::string SiblingPath(const std::string& path,
                          std::string_view leaf) override {
    return target_.SiblingPath(path, leaf);
  }
  Status HostPath(const std::string& path, std::string* host) override {
    return target_.HostPath(path, host);
  }
  std::string WorkingDirectory() override { return target_.WorkingDirectory(); }
  Status TryLock(const std::string& path,
                 std::unique_ptr<FileLock>* lock) override {
    return target_.TryLock(path, lock);
  }

 protected:
  // Lets an override reach the real operation after its own work, such as failing one call and
  // forwarding the rest.
  FileSystem& target() { return target_; }

 private:
  FileSystem& target_;
};

}  // namespace torv::testing

#endif  // TORV_TESTS_SUPPORT_FILE_SYSTEM_WRAPPER_H_
