// torvpost: posts the statistics of a period as echomail, in a packet for
// the tosser's inbound.
#include "common/host/posix_platform.h"
#include "poster/post_driver.h"

int main(int argc, char** argv) {
  return torv::RunOnThisHost(argc, argv, torv::RunTorvPost);
}
