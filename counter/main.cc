// torvcount: counts the echomail of inbound FidoNet packets into TORV.DAT.
#include "common/host/posix_platform.h"
#include "counter/count_driver.h"

int main(int argc, char** argv) {
  return torv::RunOnThisHost(argc, argv, torv::RunTorvCount);
}
