// The file work of a torvtext or torvutil run on a bench BBS, with nothing
// computed: the floor under each program's time on this disk.
//
//   io_floor text DIR   as torvtext /WRITEAREA: the lock; TORV.DAT read in
//                       1 MiB blocks into TORV.###, fsynced and renamed over
//                       it, the folder fsynced; then every bulletin that
//                       DIR/output/bulletin holds written (as many bytes,
//                       all blanks) to NAME.### in 1 MiB writes and renamed
//                       into DIR/bulletin.
//   io_floor util DIR   as torvutil /GROUPCHECK /PASSTHRUCHECK: the lock;
//                       AREAFILE.GE read once in 1 MiB blocks; then twice
//                       TORV.DAT through TORV.### as above.
//
// DIR is a bench BBS of bench/run.sh, prepared as for the program's run.
// This is a measuring tool, so it calls the system directly.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kBlock = std::size_t{1} << 20;

[[noreturn]] void Fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

int OpenOrFail(const std::string& name, int flags) {
  const int fd = ::open(name.c_str(), flags, 0644);
  if (fd < 0) {
    Fail(name);
  }
  return fd;
}

void WriteAll(int fd, const char* data, std::size_t n,
              const std::string& name) {
  while (n > 0) {
    const ssize_t done = ::write(fd, data, n);
    if (done <= 0) {
      Fail(name);
    }
    data += done;
    n -= static_cast<std::size_t>(done);
  }
}

void Lock(const std::string& dir) {
  const int fd = OpenOrFail(dir + "/stats/TORV.LCK", O_RDWR | O_CREAT);
  if (::flock(fd, LOCK_EX) != 0) {
    Fail("flock");
  }
  // Held until the process ends, as the programs hold it for the run.
}

void ReadThrough(const std::string& name, std::vector<char>& buffer) {
  const int fd = OpenOrFail(name, O_RDONLY);
  while (::read(fd, buffer.data(), kBlock) > 0) {
  }
  ::close(fd);
}

// TORV.DAT read in blocks into TORV.###, flushed to the disk and renamed
// over TORV.DAT, then the folder flushed.
void ReplaceDatabase(const std::string& dir, std::vector<char>& buffer) {
  const std::string stats = dir + "/stats/";
  const int in = OpenOrFail(stats + "TORV.DAT", O_RDWR);
  const int out = OpenOrFail(stats + "TORV.###", O_WRONLY | O_CREAT | O_TRUNC);
  for (;;) {
    const ssize_t got = ::read(in, buffer.data(), kBlock);
    if (got < 0) {
      Fail("read TORV.DAT");
    }
    if (got == 0) {
      break;
    }
    WriteAll(out, buffer.data(), static_cast<std::size_t>(got), "TORV.###");
  }
  if (::fsync(out) != 0) {
    Fail("fsync TORV.###");
  }
  ::close(out);
  ::close(in);
  if (::rename((stats + "TORV.###").c_str(), (stats + "TORV.DAT").c_str()) !=
      0) {
    Fail("rename TORV.###");
  }
  const int folder = OpenOrFail(stats, O_RDONLY | O_DIRECTORY);
  ::fsync(folder);
  ::close(folder);
}

void WriteBulletins(const std::string& dir, const std::vector<char>& blanks) {
  const std::string source = dir + "/output/bulletin/";
  DIR* listing = ::opendir(source.c_str());
  if (listing == nullptr) {
    Fail(source);
  }
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") {
      continue;
    }
    struct stat info {};
    if (::stat((source + name).c_str(), &info) != 0) {
      Fail(source + name);
    }
    const std::string target = dir + "/bulletin/" + name;
    const int out = OpenOrFail(target + ".###", O_WRONLY | O_CREAT | O_TRUNC);
    for (auto left = static_cast<std::size_t>(info.st_size); left > 0;) {
      const std::size_t n = left < kBlock ? left : kBlock;
      WriteAll(out, blanks.data(), n, target);
      left -= n;
    }
    ::close(out);
    if (::rename((target + ".###").c_str(), target.c_str()) != 0) {
      Fail("rename " + target);
    }
  }
  ::closedir(listing);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: io_floor text|util DIR\n");
    return 2;
  }
  const std::string mode = argv[1];
  const std::string dir = argv[2];
  std::vector<char> buffer(kBlock, ' ');
  Lock(dir);
  if (mode == "text") {
    ReplaceDatabase(dir, buffer);
    std::vector<char> blanks(kBlock, ' ');
    WriteBulletins(dir, blanks);
  } else if (mode == "util") {
    ReadThrough(dir + "/gecho/areafile.ge", buffer);
    ReplaceDatabase(dir, buffer);
    ReplaceDatabase(dir, buffer);
  } else {
    std::fprintf(stderr, "io_floor: unknown mode %s\n", mode.c_str());
    return 2;
  }
  return 0;
}
