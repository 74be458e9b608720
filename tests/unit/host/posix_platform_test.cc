// The real platform layer: console output in a pipe and on a terminal,
// DOS names on a POSIX file system, DOS error numbers.
#include "common/host/posix_platform.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/memory_file_system.h"
#include "tests/support/test_doubles.h"

namespace torv::testing {
namespace {

// Runs `write` against a PosixConsole whose output goes into a pipe, and
// returns what came out.
template <typename Fn>
std::string ConsoleOutput(ConsoleMode mode, Fn write) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  {
    PosixConsole console(mode, fds[1], fds[1]);
    write(console);
  }
  ::close(fds[1]);
  std::string out;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0) {
    out.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fds[0]);
  return out;
}

void WriteSample(Console& console) {
  console.SetColour(kColourLightRed);
  console.WriteLine("\xFE Error");
  console.SetColour(kColourCyan);
  console.StartProgress("\xFE Reading Record: ");
  for (int i = 1; i <= 3; ++i) {
    console.UpdateProgress(std::to_string(i));
  }
  console.EndProgress();
  console.SetColour(kTerminalDefaultColour);
  console.ClearScreen();
}

TEST(PosixConsoleTest, PipeGetsPlainUtf8AndOneProgressLine) {
  std::string out = ConsoleOutput({false, false}, WriteSample);
  EXPECT_EQ(out, "\u25A0 Error\n\u25A0 Reading Record: 3\n");
}

TEST(PosixConsoleTest, TerminalGetsColoursAndRedrawnProgress) {
  std::string out = ConsoleOutput({true, true}, WriteSample);
  EXPECT_EQ(out.substr(0, 24), "\x1b[0;91m\u25A0 Error\n\x1b[0;36m");
  // The final counter is always drawn, over the prefix, then the line ends.
  EXPECT_NE(out.find("\r\u25A0 Reading Record: 3\x1b[K\n"), std::string::npos)
      << out;
  EXPECT_EQ(out.substr(out.size() - 11), "\x1b[0m\x1b[2J\x1b[H");
}

TEST(PosixConsoleTest, NoColourKeepsTerminalProgressWithoutSgr) {
  std::string out = ConsoleOutput({true, false}, WriteSample);
  EXPECT_EQ(out.find("\x1b[0"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\u25A0 Reading Record: 3"), std::string::npos);
}

class PosixFileSystemTest : public ::testing::Test {
 protected:
  TempDir dir_;
  PosixFileSystem files_{dir_.path()};
};

TEST_F(PosixFileSystemTest, DosNamesResolveWithoutRegardToCase) {
  dir_.Write("Gecho/setup.ge", "lower");
  dir_.Write("logs/keep", "");
  struct Case {
    const char* name;
    const char* resolved;  // relative to the directory
  } cases[] = {
      {"GECHO\\SETUP.GE", "Gecho/setup.ge"},
      {"gecho/Setup.Ge", "Gecho/setup.ge"},
      {"LOGS\\TORV.LOG", "logs/TORV.LOG"},  // missing file keeps its name
      {"NEW\\TORV.LOG", "NEW/TORV.LOG"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(files_.Resolve(c.name), dir_.File(c.resolved)) << c.name;
  }
  EXPECT_TRUE(files_.FileExists("GECHO\\SETUP.GE"));
  EXPECT_FALSE(files_.FileExists("gecho"));  // a directory is no file
  EXPECT_FALSE(files_.FileExists(""));
}

TEST_F(PosixFileSystemTest, ExactNameWinsOverCaseVariants) {
  dir_.Write("torv.dat", "a");
  dir_.Write("TORV.DAT", "b");
  dir_.Write("Torv.Dat", "c");
  EXPECT_EQ(files_.Resolve("TORV.DAT"), dir_.File("TORV.DAT"));
  // Among variants the first in byte order: "TORV.DAT" < "Torv.Dat".
  EXPECT_EQ(files_.Resolve("torV.dat"), dir_.File("TORV.DAT"));
}

// A folder's names are read once and kept: what this program creates,
// renames and deletes shows at once, and a file another program made in
// another case shows once the folder's time has moved on.
TEST_F(PosixFileSystemTest, KeptFolderNamesFollowEveryChange) {
  dir_.MakeDir("web");
  EXPECT_EQ(files_.Resolve("WEB\\PAGE.HTM"), dir_.File("web/PAGE.HTM"));

  std::unique_ptr<File> file;
  ASSERT_TRUE(files_.Open("web/new.htm", OpenMode::kCreate, &file).ok());
  file.reset();
  EXPECT_EQ(files_.Resolve("WEB\\NEW.HTM"), dir_.File("web/new.htm"));
  ASSERT_TRUE(files_.Replace("web/new.htm", "web/Moved.htm").ok());
  EXPECT_EQ(files_.Resolve("WEB\\NEW.HTM"), dir_.File("web/NEW.HTM"));
  EXPECT_EQ(files_.Resolve("WEB\\MOVED.HTM"), dir_.File("web/Moved.htm"));
  ASSERT_TRUE(files_.Delete("WEB\\MOVED.HTM").ok());
  EXPECT_FALSE(files_.FileExists("web/moved.htm"));

  // The folder's time moves on in steps of the kernel's clock tick.
  ::usleep(30'000);
  dir_.Write("web/page.htm", "another program's");
  EXPECT_TRUE(files_.FileExists("WEB\\PAGE.HTM"));
  EXPECT_EQ(files_.Resolve("WEB\\PAGE.HTM"), dir_.File("web/page.htm"));
}

TEST_F(PosixFileSystemTest, OpenFailuresCarryDosNumbers) {
  dir_.MakeDir("dir");
  struct Case {
    const char* name;
    OpenMode mode;
    int code;
  } cases[] = {
      {"missing.dat", OpenMode::kRead, kDosFileNotFound},
      {"nowhere/missing.dat", OpenMode::kRead, kDosPathNotFound},
      {"nowhere/new.log", OpenMode::kAppend, kDosPathNotFound},
      {"dir", OpenMode::kRead, kDosAccessDenied},
      {"dir", OpenMode::kAppend, kDosAccessDenied},
  };
  for (const Case& c : cases) {
    std::unique_ptr<File> file;
    Status status = files_.Open(c.name, c.mode, &file);
    EXPECT_EQ(status.code(), c.code) << c.name;
    EXPECT_EQ(status.file(), c.name);
  }
}

TEST_F(PosixFileSystemTest, ReadStopsShortAtEndOfFile) {
  dir_.Write("f", "abcdef");
  std::unique_ptr<File> file;
  ASSERT_TRUE(files_.Open("F", OpenMode::kReadWrite, &file).ok());
  std::string got;
  ASSERT_TRUE(file->Seek(4).ok());
  ASSERT_TRUE(file->Read(10, &got).ok());
  EXPECT_EQ(got, "ef");
  ASSERT_TRUE(file->Seek(1).ok());
  ASSERT_TRUE(file->Write("XY").ok());
  ASSERT_TRUE(file->Close().ok());
  EXPECT_EQ(dir_.Read("f"), "aXYdef");
}

TEST_F(PosixFileSystemTest, ReplaceKeepsPermissionsOfTheOldFile) {
  dir_.Write("TORV.DAT", "old");
  dir_.Write("TORV.###", "new");
  ASSERT_EQ(::chmod(dir_.File("TORV.DAT").c_str(), 0640), 0);
  ASSERT_TRUE(files_.Replace("TORV.###", "torv.dat").ok());
  EXPECT_EQ(dir_.Read("TORV.DAT"), "new");
  EXPECT_FALSE(dir_.Exists("TORV.###"));
  struct stat st {};
  ASSERT_EQ(::stat(dir_.File("TORV.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// The listing of an inbound folder, from the real file system and from the
// memory one, which must keep the same contract.
TEST_F(PosixFileSystemTest, ListDirectoryGivesEntriesInBothFileSystems) {
  MemoryFileSystem memory;
  for (const char* name :
       {"Inbound/a.pkt", "Inbound/B.PKT", "Inbound/sub/c", "file"}) {
    dir_.Write(name, "x");
    memory.Add(name, "x");
  }
  for (FileSystem* files :
       {static_cast<FileSystem*>(&files_), static_cast<FileSystem*>(&memory)}) {
    std::vector<std::string> names;
    ASSERT_TRUE(files->ListDirectory("INBOUND", &names).ok());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.PKT", "a.pkt", "sub"}));
    EXPECT_EQ(files->ListDirectory("inbound\\sub", &names).code(), 0);
    EXPECT_EQ(names, std::vector<std::string>{"c"});

    struct Case {
      const char* path;
      int code;
    } failures[] = {
        {"missing", kDosFileNotFound},
        {"nowhere/missing", kDosPathNotFound},
        {"file", kDosPathNotFound},  // no folder
    };
    for (const Case& c : failures) {
      Status status = files->ListDirectory(c.path, &names);
      EXPECT_EQ(status.code(), c.code) << c.path;
      EXPECT_EQ(status.file(), c.path);
      EXPECT_TRUE(names.empty());
    }
  }
}

// The offset from UTC in the time zone of TZ: positive east of Greenwich
// (POSIX writes the zone's offset the other way round).
TEST(SystemClockTest, OffsetFromUtcFollowsTheTimeZone) {
  const char* saved = std::getenv("TZ");
  const std::string before = saved == nullptr ? "" : saved;
  struct Case {
    const char* tz;
    int minutes;
  } cases[] = {{"UTC0", 0}, {"IST-5:30", 330}, {"EST5", -300}};
  SystemClock clock;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tz);
    ::setenv("TZ", c.tz, 1);
    ::tzset();
    EXPECT_EQ(clock.Now().utc_offset_minutes, c.minutes);
  }
  if (saved == nullptr) {
    ::unsetenv("TZ");
  } else {
    ::setenv("TZ", before.c_str(), 1);
  }
  ::tzset();
}

}  // namespace
}  // namespace torv::testing
