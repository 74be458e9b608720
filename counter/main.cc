// torvcount: counts the echomail of inbound FidoNet packets into TORV.DAT.
#include <string>
#include <vector>

#include "common/posix_platform.h"
#include "counter/count_driver.h"

int main(int argc, char** argv) {
  torv::KeepFreedMemory();
  torv::PosixSignals signals;
  torv::PosixConsole console(torv::DetectConsoleMode());
  torv::PosixFileSystem files;
  torv::SystemClock clock;
  torv::Platform platform{console, files, clock, signals};
  std::vector<std::string> args(argv + 1, argv + argc);
  return torv::RunTorvCount(args, platform);
}
