// torvutil: brings TORV.DAT back in line with GEcho's area file.
#include <string>
#include <vector>

#include "common/posix_platform.h"
#include "utility/util_driver.h"

int main(int argc, char** argv) {
  torv::KeepFreedMemory();
  torv::PosixSignals signals;
  torv::PosixConsole console(torv::DetectConsoleMode());
  torv::PosixFileSystem files;
  torv::SystemClock clock;
  torv::Platform platform{console, files, clock, signals};
  std::vector<std::string> args(argv + 1, argv + argc);
  return torv::RunTorvUtil(args, platform);
}
