// The serials of the MSGIDs a system posts: no two posts share one, also
// two in the same second, and none is used again after the serial file is
// lost.
//
// The file TORVPOST.SER beside TORV.DAT holds the last serial given out,
// eight hexadecimal digits and CR LF. A post takes the serials that follow
// it, or, when the clock is further on, those from the clock's count of
// seconds since 1970: a lost or damaged file thus restarts from the clock,
// past every serial a post of an earlier second took.
#ifndef TORV_POSTER_POST_SERIAL_H_
#define TORV_POSTER_POST_SERIAL_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/host/platform.h"

namespace torv {

inline constexpr std::string_view kSerialFileName = "TORVPOST.SER";

// Takes `count` serials and writes the last of them to the serial file in
// `torv_path` (replaced whole, flushed to the disk); the first comes back
// in *first. The caller holds the database lock. A write failure throws
// IoFailure.
std::uint32_t TakeSerials(FileSystem& files, Clock& clock,
                          const std::string& torv_path, std::uint32_t count);

// The serial the clock stands at: seconds since 1 January 1970, local time.
std::uint32_t ClockSerial(Clock& clock);

}  // namespace torv

#endif  // TORV_POSTER_POST_SERIAL_H_
