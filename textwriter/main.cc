// torvtext: keeps TORV.DAT in step with the calendar and writes the
// statistics bulletins.
#include <string>
#include <vector>

#include "common/posix_platform.h"
#include "textwriter/text_driver.h"

int main(int argc, char** argv) {
  torv::KeepFreedMemory();
  torv::PosixSignals signals;
  torv::PosixConsole console(torv::DetectConsoleMode());
  torv::PosixFileSystem files;
  torv::SystemClock clock;
  torv::Platform platform{console, files, clock, signals};
  std::vector<std::string> args(argv + 1, argv + argc);
  return torv::RunTorvText(args, platform);
}
