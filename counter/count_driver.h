// The run of the counting program, from the command line to the exit
// status.
#ifndef TORV_COUNTER_COUNT_DRIVER_H_
#define TORV_COUNTER_COUNT_DRIVER_H_

#include <cstdint>
#include <string>
#include <vector>

#include "common/host/platform.h"
#include "common/run/program.h"

namespace torv {

// A packet file larger than this is refused as damaged, unread: a packet
// is read whole into memory, and tossers bundle far less.
inline constexpr std::uint64_t kMaxPacketBytes = std::uint64_t{256} << 20;

// The identity texts of the counting program.
const ProgramIdentity& CounterIdentity();

// Runs the counting program with the arguments after the program name
// (the configuration file, then packets and folders of packets) and
// returns its exit status.
int RunTorvCount(const std::vector<std::string>& args, Platform& platform);

}  // namespace torv

#endif  // TORV_COUNTER_COUNT_DRIVER_H_
