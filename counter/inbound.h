// The packet files a counting run is given: each file named on the command
// line, and every *.pkt file of each folder named.
#ifndef TORV_COUNTER_INBOUND_H_
#define TORV_COUNTER_INBOUND_H_

#include <string>
#include <vector>

#include "common/platform.h"
#include "common/status.h"

namespace torv {

// An argument that names neither a file nor a folder that can be listed.
struct InboundProblem {
  std::string name;  // as given
  Status status;     // why the folder could not be listed
};

struct InboundPackets {
  std::vector<std::string> packets;  // in the order they are counted
  std::vector<InboundProblem> problems;
};

// Takes each argument in turn: an existing file is a packet, whatever its
// name; a folder gives its files whose names end in ".pkt" in any letter
// case, in byte order of their names (folders among them are passed by).
InboundPackets FindPackets(FileSystem& files,
                           const std::vector<std::string>& arguments);

}  // namespace torv

#endif  // TORV_COUNTER_INBOUND_H_
