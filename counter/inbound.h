// The files a counting run is given: each file named on the command line,
// and every packet and ARCmail bundle of each folder named.
#ifndef TORV_COUNTER_INBOUND_H_
#define TORV_COUNTER_INBOUND_H_

#include <string>
#include <string_view>
#include <vector>

#include "common/host/platform.h"
#include "common/host/status.h"

namespace torv {

// True for a name that ends in ".pkt", in any letter case, after at least
// one more character.
bool IsPacketName(std::string_view name);

// True when the last part of `path` (after "/" or "\") is a name, then an
// extension of a weekday (su mo tu we th fr sa) and one digit or letter, in
// any letter case: the names mailers give ARCmail bundles, such as
// 0000FE01.MO0.
bool IsBundleName(std::string_view path);

// An argument that names neither a file nor a folder that can be listed.
struct InboundProblem {
  std::string name;  // as given
  Status status;     // why the folder could not be listed
};

enum class InboundKind { kPacket, kBundle };

struct InboundFile {
  std::string path;
  InboundKind kind = InboundKind::kPacket;

  bool operator==(const InboundFile&) const = default;
};

struct InboundFiles {
  std::vector<InboundFile> files;  // in the order they are counted
  std::vector<InboundProblem> problems;

  bool HasBundles() const;
};

// Takes each argument in turn: an existing file is a bundle when
// IsBundleName says so, otherwise a packet, whatever its name; a folder
// gives its packets and bundles by their names, together in byte order of
// the names (folders among them are passed by).
InboundFiles FindInboundFiles(FileSystem& files,
                              const std::vector<std::string>& arguments);

}  // namespace torv

#endif  // TORV_COUNTER_INBOUND_H_
