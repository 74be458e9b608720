// The in-memory file system and the real one held to the same contract:
// "\" as a directory separator, a name found without regard to case when it
// does not exist as written, a new file created with the name as written,
// the failure kinds, locks, and names the host cannot hold.
#include "tests/support/memory_file_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "common/host/posix_platform.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// One file system under test, with a way to lay out files in it and to
// read back what a file holds.
class Subject {
 public:
  virtual ~Subject() = default;
  virtual FileSystem& files() = 0;
  virtual void Add(const std::string& path, const std::string& bytes) = 0;
  virtual void MakeDirectory(const std::string& path) = 0;

  std::string Read(const std::string& path) {
    std::unique_ptr<File> file;
    if (!files().Open(path, OpenMode::kRead, &file).ok()) {
      return "<missing>";
    }
    std::string bytes;
    Check(file->Read(1 << 20, &bytes));
    return bytes;
  }
  void Write(const std::string& path, OpenMode mode, const std::string& bytes) {
    std::unique_ptr<File> file;
    Check(files().Open(path, mode, &file));
    Check(file->Write(bytes));
    Check(file->Close());
  }
};

class RealSubject : public Subject {
 public:
  FileSystem& files() override { return files_; }
  void Add(const std::string& path, const std::string& bytes) override {
    dir_.Write(path, bytes);
  }
  void MakeDirectory(const std::string& path) override { dir_.MakeDir(path); }

 private:
  TempDir dir_;
  PosixFileSystem files_{dir_.path()};
};

class MemorySubject : public Subject {
 public:
  FileSystem& files() override { return files_; }
  void Add(const std::string& path, const std::string& bytes) override {
    files_.Add(path, bytes);
  }
  void MakeDirectory(const std::string& path) override {
    files_.MakeDirectory(path);
  }

 private:
  MemoryFileSystem files_;
};

struct SubjectKind {
  const char* name;
  std::unique_ptr<Subject> (*make)();
};

void PrintTo(const SubjectKind& kind, std::ostream* os) { *os << kind.name; }

class FileSystemContractTest : public ::testing::TestWithParam<SubjectKind> {
 protected:
  FileSystemContractTest() : subject_(GetParam().make()) {}
  FileSystem& files() { return subject_->files(); }
  std::unique_ptr<Subject> subject_;
};

TEST_P(FileSystemContractTest, NamesAreFoundAsDosNamesAre) {
  subject_->Add("Gecho/setup.ge", "setup");
  subject_->Add("data/Exact.txt", "exact");
  subject_->Add("data/EXACT.TXT", "upper");
  struct Case {
    const char* name;
    const char* content;
  } cases[] = {
      {"GECHO\\SETUP.GE", "setup"},  // "\" and either case
      {"gecho/Setup.Ge", "setup"},
      {"data\\Exact.txt", "exact"},  // an exact match wins
      {"DATA/exact.txt", "upper"},   // else the first variant in byte order
  };
  for (const Case& c : cases) {
    EXPECT_EQ(subject_->Read(c.name), c.content) << c.name;
    EXPECT_TRUE(files().FileExists(c.name)) << c.name;
  }
  EXPECT_FALSE(files().FileExists("gecho"));  // a directory is no file
  EXPECT_FALSE(files().FileExists(""));
}

TEST_P(FileSystemContractTest, NewFilesKeepTheNameAsWrittenInTheFolderFound) {
  subject_->MakeDirectory("Logs");
  subject_->Write("LOGS\\TORV.LOG", OpenMode::kAppend, "one\r\n");
  subject_->Write("logs/torv.log", OpenMode::kAppend, "two\r\n");
  EXPECT_EQ(subject_->Read("Logs/TORV.LOG"), "one\r\ntwo\r\n");
  subject_->Write("logs\\TORV.LOG", OpenMode::kCreate, "new");
  EXPECT_EQ(subject_->Read("Logs/TORV.LOG"), "new");
}

TEST_P(FileSystemContractTest, FailuresHaveTheirKind) {
  subject_->MakeDirectory("dir");
  std::unique_ptr<File> file;
  EXPECT_EQ(files().Open("dir/none.txt", OpenMode::kRead, &file).code(),
            kDosFileNotFound);
  EXPECT_EQ(files().Open("nodir/none.txt", OpenMode::kCreate, &file).code(),
            kDosPathNotFound);
  EXPECT_EQ(files().Open("dir", OpenMode::kRead, &file).code(),
            kDosAccessDenied);
  EXPECT_EQ(files().Delete("dir/none.txt").code(), kDosFileNotFound);
  // A NUL byte would shorten the name on its way to the host: refused.
  const std::string with_nul("dir/a\0b", 7);
  EXPECT_EQ(files().Open(with_nul, OpenMode::kCreate, &file).code(),
            kDosOtherFailure);
  EXPECT_FALSE(files().FileExists(with_nul));
  EXPECT_EQ(subject_->Read("dir/a"), "<missing>");
}

TEST_P(FileSystemContractTest, HostPathsFollowTheNameRules) {
  subject_->Add("Gecho/setup.ge", "setup");
  subject_->MakeDirectory("Logs");
  struct Case {
    const char* name;
    const char* host_end;  // the host path ends so
  } cases[] = {
      {"GECHO\\SETUP.GE", "Gecho/setup.ge"},
      {"logs\\HISTORY.DB", "Logs/HISTORY.DB"},  // missing: name as written
      {"nodir/HISTORY.DB", "nodir/HISTORY.DB"},
  };
  for (const Case& c : cases) {
    std::string host;
    ASSERT_TRUE(files().HostPath(c.name, &host).ok()) << c.name;
    EXPECT_TRUE(host.ends_with(c.host_end)) << c.name << " gives " << host;
  }
  std::string host;
  EXPECT_EQ(files().HostPath(std::string("a\0b", 3), &host).code(),
            kDosOtherFailure);
}

TEST_P(FileSystemContractTest, ReplaceAndSiblingPutAFileInPlace) {
  subject_->Add("stats/TORV.DAT", "old");
  const std::string scratch =
      files().SiblingPath("STATS\\TORV.DAT", "TORV.###");
  subject_->Write(scratch, OpenMode::kCreate, "new");
  ASSERT_TRUE(files().Replace(scratch, "STATS\\TORV.DAT").ok());
  EXPECT_EQ(subject_->Read("stats/TORV.DAT"), "new");
  EXPECT_FALSE(files().FileExists(scratch));
  EXPECT_TRUE(files().SyncDirectory("stats/TORV.DAT").ok());
}

TEST_P(FileSystemContractTest, ALockIsHeldUntilItGoes) {
  subject_->MakeDirectory("stats");
  std::unique_ptr<FileLock> first;
  std::unique_ptr<FileLock> second;
  ASSERT_TRUE(files().TryLock("stats/TORV.LCK", &first).ok());
  EXPECT_EQ(files().TryLock("STATS\\TORV.LCK", &second).code(),
            kDosSharingViolation);
  first.reset();
  EXPECT_TRUE(files().TryLock("stats/TORV.LCK", &second).ok());
  EXPECT_TRUE(files().FileExists("stats/TORV.LCK"));
}

INSTANTIATE_TEST_SUITE_P(
    BothFileSystems, FileSystemContractTest,
    ::testing::Values(
        SubjectKind{"Real",
                    [] { return std::unique_ptr<Subject>(new RealSubject); }},
        SubjectKind{
            "Memory",
            [] { return std::unique_ptr<Subject>(new MemorySubject); }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace torv::testing
