// torvtext: keeps TORV.DAT in step with the calendar and writes the
// statistics bulletins.
#include "common/host/posix_platform.h"
#include "textwriter/text_driver.h"

int main(int argc, char** argv) {
  return torv::RunOnThisHost(argc, argv, torv::RunTorvText);
}
