// torvutil: brings TORV.DAT back in line with the echomail processor's areas.
#include "common/host/posix_platform.h"
#include "utility/util_driver.h"

int main(int argc, char** argv) {
  return torv::RunOnThisHost(argc, argv, torv::RunTorvUtil);
}
