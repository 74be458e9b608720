// Files held in memory.
#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <vector>

namespace torv::testing {
namespace {

// Keeps a directory tree in one flat map from normalised path to Node, with the root under the
// empty name. Calls first turn a path into a stored name: Find answers for entries that exist, and
// Target also names a file still to be created or says why it cannot be. Open hands out a
// MemoryFile that shares the node's byte string, so a write shows at once in Contents and in other
// handles on that string. TryLock opens the file the same way, then marks its node until the
// MemoryLock is destroyed.
std::string Normalised(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  // Relative names and "./" prefixes count from the root of the memory.
  while (path.starts_with("./")) {
    path.erase(0, 2);
  }
  if (!path.empty() && path.front() == '/') {
    path.erase(0, 1);
  }
  return path;
}

// Folds only A to Z; other bytes must match exactly. The size test comes first because std::equal
// takes no end for `b`.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [&](char x, char y) { return lower(x) == lower(y); });
}

// "a/b/c" gives "a/b". A top-level name gives "", the root's key, and so does the root itself, so
// loops looking for children must skip the empty name.
std::string Parent(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash);
}

// Each handle has its own position but shares the bytes. The shared pointer keeps them alive after
// Delete or Replace drops the node.
class MemoryFile : public File {
 public:
  MemoryFile(std::shared_ptr<std::string> bytes, bool append, bool writable)
      : bytes_(std::move(bytes)), append_(append), writable_(writable) {}

  Status Read(std::size_t n, std::string* out) override {
    out->clear();
    // At or past the end the result is empty and still Ok, which is how a reader sees the end of
    // the file. The test also keeps the unsigned subtraction below from wrapping.
    if (position_ < bytes_->size()) {
      const auto start = static_cast<std::size_t>(position_);
      out->assign(*bytes_, start, std::min(n, bytes_->size() - start));
      position_ += out->size();
    }
    return Status::Ok();
  }
  Status Write(std::string_view data) override {
    if (!writable_) {
      return Status::Error(kDosAccessDenied, "memory file");
    }
    // Done before each write, so two append handles add after each other's data, and Seek has no
    // effect on where an append lands.
    if (append_) {
      position_ = bytes_->size();
    }
    const auto at = static_cast<std::size_t>(position_);
    // Grows the string only when the write passes its end; a gap left by Seek fills with NULs.
    // With 3 bytes held, a write of 2 at offset 5 makes 7, bytes 3 and 4 being NUL.
    if (bytes_->size() < at + data.size()) {
      bytes_->resize(at + data.size());
    }
    data.copy(bytes_->data() + at, data.size());
    position_ += data.size();
    return Status::Ok();
  }
  Status Seek(std::uint64_t offset) override {
    position_ = offset;
    return Status::Ok();
  }
  Status Size(std::uint64_t* size) override {
    *size = bytes_->size();
    return Status::Ok();
  }
  Status Sync() override { return Status::Ok(); }
  Status Close() override { return Status::Ok(); }

 private:
  std::shared_ptr<std::string> bytes_;
  bool append_;
  bool writable_;
  std::uint64_t position_ = 0;
};

// Holds the lock for as long as it lives. The raw pointer stays good while other entries come and
// go, since std::map does not move its elements, but the locked entry and the file system must
// outlive the lock.
class MemoryLock : public FileLock {
 public:
  explicit MemoryLock(MemoryFileSystem::Node* node) : node_(node) {}
  ~MemoryLock() override { node_->locked = false; }

 private:
  MemoryFileSystem::Node* node_;
};

}  // namespace

// The root's empty name is also what Find returns for no match, so opening an empty path ends as
// file not found.
MemoryFileSystem::MemoryFileSystem() { nodes_[""].directory = true; }

// Tries the whole path as written, then walks it from the root. With "Gecho/setup.ge" stored,
// "GECHO\SETUP.GE" first settles on "Gecho", then on "setup.ge" within it. A directory once chosen
// is not reconsidered: if the next component is not in it, the search ends, even if another case
// variant has it.
std::string MemoryFileSystem::Find(const std::string& path) const {
  std::string wanted = Normalised(path);
  if (nodes_.count(wanted) != 0) {
    return wanted;
  }
  std::string found;
  std::size_t start = 0;
  while (start <= wanted.size()) {
    std::size_t slash = wanted.find('/', start);
    if (slash == std::string::npos) {
      slash = wanted.size();
    }
    const std::string component = wanted.substr(start, slash - start);
    start = slash + 1;
    // Doubled and trailing separators leave empty components, so "a//b/" finds "a/b".
    if (component.empty()) {
      continue;
    }
    const std::string exact =
        found.empty() ? component : found + "/" + component;
    if (nodes_.count(exact) != 0) {
      found = exact;
      continue;
    }
    // The first variant in byte order among the entries of `found`.
    std::string match;
    for (const auto& [name, node] : nodes_) {
      if (Parent(name) != found || name.empty()) {
        continue;
      }
      const std::string leaf =
          name.substr(found.empty() ? 0 : found.size() + 1);
      if (SameIgnoringCase(leaf, component) &&
          (match.empty() || name < match)) {
        match = name;
      }
    }
    if (match.empty()) {
      return "";
    }
    found = match;
  }
  return found;
}

// A name that comes back does not mean the entry exists: for a file still to be created *error is
// set to file not found as well. Callers therefore test the name for being empty and then look in
// the map. *error is left alone when the entry exists.
std::string MemoryFileSystem::Target(const std::string& path,
                                     int* error) const {
  if (path.find('\0') != std::string::npos) {
    *error = kDosOtherFailure;
    return "";
  }
  std::string existing = Find(path);
  if (!existing.empty()) {
    return existing;
  }
  const std::string wanted = Normalised(path);
  const std::string parent_wanted = Parent(wanted);
  // An empty parent here means the root, which needs no lookup; testing `parent_wanted` below
  // tells it from a parent that was not found.
  const std::string parent =
      parent_wanted.empty() ? std::string() : Find(parent_wanted);
  if (!parent_wanted.empty() &&
      (parent.empty() || !nodes_.at(parent).directory)) {
    // A missing file in an existing directory is "file not found"; a
    // missing directory on the way is "path not found".
    *error = kDosPathNotFound;
    return "";
  }
  const std::string leaf =
      wanted.substr(parent_wanted.empty() ? 0 : parent_wanted.size() + 1);
  *error = kDosFileNotFound;
  return parent.empty() ? leaf : parent + "/" + leaf;
}

void MemoryFileSystem::MakeDirectory(const std::string& path) {
  std::string sofar;
  // The added "/" closes the last component, so "a/b" marks "a" and then "a/b".
  for (const char c : Normalised(path) + "/") {
    if (c == '/' && !sofar.empty()) {
      nodes_[sofar].directory = true;
    }
    sofar.push_back(c);
  }
}

// Takes the name as written, without Find, so names differing only in case can be laid out side by
// side. An existing entry gets a new string and keeps its flags; handles already open stay on the
// old bytes.
void MemoryFileSystem::Add(const std::string& path, std::string_view bytes) {
  const std::string name = Normalised(path);
  if (!Parent(name).empty()) {
    MakeDirectory(Parent(name));
  }
  Node& node = nodes_[name];
  node.bytes = std::make_shared<std::string>(bytes);
}

void MemoryFileSystem::SetReadOnly(const std::string& path, bool read_only) {
  const std::string name = Find(path);
  if (!name.empty()) {
    nodes_[name].read_only = read_only;
  }
}

std::string MemoryFileSystem::Contents(const std::string& path) const {
  const std::string name = Find(path);
  if (name.empty() || nodes_.at(name).directory) {
    return "";
  }
  return *nodes_.at(name).bytes;
}

std::set<std::string> MemoryFileSystem::FileNames() const {
  std::set<std::string> names;
  for (const auto& [name, node] : nodes_) {
    if (!node.directory) {
      names.insert(name);
    }
  }
  return names;
}

// kRead and kReadWrite need an existing file, while the other modes create a missing one in a
// directory that exists.
Status MemoryFileSystem::Open(const std::string& path, OpenMode mode,
                              std::unique_ptr<File>* file) {
  int error = 0;
  const std::string name = Target(path, &error);
  if (name.empty()) {
    return Status::Error(error, path);
  }
  auto it = nodes_.find(name);
  if (it != nodes_.end() && it->second.directory) {
    return Status::Error(kDosAccessDenied, path);
  }
  const bool writing = mode != OpenMode::kRead;
  if (it == nodes_.end()) {
    if (mode == OpenMode::kRead || mode == OpenMode::kReadWrite) {
      return Status::Error(kDosFileNotFound, path);
    }
    it = nodes_.emplace(name, Node{}).first;
    it->second.bytes = std::make_shared<std::string>();
  } else if (writing && it->second.read_only) {
    return Status::Error(kDosAccessDenied, path);
  }
  if (!it->second.bytes) {
    it->second.bytes = std::make_shared<std::string>();
  }
  // Comes after every refusal, so a failed open leaves the contents alone. Clearing in place lets
  // handles already open see the file emptied.
  if (mode == OpenMode::kCreate) {
    it->second.bytes->clear();
  }
  *file = std::make_unique<MemoryFile>(it->second.bytes,
                                       mode == OpenMode::kAppend, writing);
  return Status::Ok();
}

bool MemoryFileSystem::FileExists(const std::string& path) {
  // Find does not refuse a NUL as Target does, so it is tested here.
  if (path.empty() || path.find('\0') != std::string::npos) {
    return false;
  }
  const std::string name = Find(path);
  return !name.empty() && !nodes_.at(name).directory;
}

Status MemoryFileSystem::Delete(const std::string& path) {
  int error = 0;
  const std::string name = Target(path, &error);
  if (name.empty()) {
    return Status::Error(error, path);
  }
  auto it = nodes_.find(name);
  // Target also returns a name for a missing file, so the map has to decide.
  if (it == nodes_.end()) {
    return Status::Error(kDosFileNotFound, path);
  }
  if (it->second.directory) {
    return Status::Error(kDosAccessDenied, path);
  }
  nodes_.erase(it);
  return Status::Ok();
}

Status MemoryFileSystem::Replace(const std::string& from,
                                 const std::string& to) {
  int error = 0;
  const std::string source = Target(from, &error);
  if (source.empty() || nodes_.count(source) == 0) {
    return Status::Error(source.empty() ? error : kDosFileNotFound, from);
  }
  const std::string target = Target(to, &error);
  if (target.empty()) {
    return Status::Error(error, to);
  }
  // Copied before the erase below, so the node survives even when both paths name the same entry.
  // The bytes are shared with the copy, not duplicated.
  Node moved = nodes_.at(source);
  auto it = nodes_.find(target);
  if (it != nodes_.end()) {
    if (it->second.directory) {
      return Status::Error(kDosAccessDenied, to);
    }
    // The new file takes the old one's permission bits.
    moved.read_only = it->second.read_only;
  }
  nodes_.erase(source);
  nodes_[target] = moved;
  return Status::Ok();
}

Status MemoryFileSystem::ListDirectory(const std::string& path,
                                       std::vector<std::string>* names) {
  names->clear();
  const std::string wanted = Normalised(path);
  std::string name;  // the root of the memory when empty
  if (!wanted.empty() && wanted != ".") {
    name = Find(path);
    if (name.empty()) {
      // Target is called only for its error: a missing last component gives file not found, a
      // missing folder before it path not found.
      int error = 0;
      Target(path, &error);
      return Status::Error(error, path);
    }
    // A file where a folder was expected, as ENOTDIR reports it.
    if (!nodes_.at(name).directory) {
      return Status::Error(kDosPathNotFound, path);
    }
  }
  for (const auto& [entry, node] : nodes_) {
    // Takes direct children only: for "data", the entry "data/A" gives "A", while "data/sub/F" is
    // passed over. Names come in the map's byte order.
    if (!entry.empty() && Parent(entry) == name) {
      names->push_back(entry.substr(name.empty() ? 0 : name.size() + 1));
    }
  }
  return Status::Ok();
}

std::string MemoryFileSystem::SiblingPath(const std::string& path,
                                          std::string_view leaf) {
  return NameBeside(path, leaf);
}

Status MemoryFileSystem::HostPath(const std::string& path, std::string* host) {
  int error = kDosOk;
  const std::string name = Target(path, &error);
  // Only a NUL in the path is refused; a missing file or folder still has a path to report.
  // `error` starts as kDosOk because Target does not set it for an existing entry.
  if (error == kDosOtherFailure) {
    return Status::Error(error, path);
  }
  // A name in a missing folder stays as written, as on the real host.
  *host = name.empty() ? Normalised(path) : name;
  return Status::Ok();
}

Status MemoryFileSystem::TryLock(const std::string& path,
                                 std::unique_ptr<FileLock>* lock) {
  std::unique_ptr<File> file;
  // Append mode creates a missing lock file and keeps the contents of an existing one. The file
  // stays behind when the lock goes.
  Status status = Open(path, OpenMode::kAppend, &file);
  if (!status.ok()) {
    return status;
  }
  Node& node = nodes_.at(Find(path));
  if (node.locked) {
    return Status::Error(kDosSharingViolation, path);
  }
  node.locked = true;
  *lock = std::make_unique<MemoryLock>(&node);
  return Status::Ok();
}

}  // namespace torv::testing
