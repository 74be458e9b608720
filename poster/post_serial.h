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

// The first serial the next post takes: one on from the serial file in
// `torv_path`, or the clock's when that is further on or the file is
// missing or damaged. The caller holds the database lock until it has
// stored the last serial it took (StoreLastSerial).
std::uint32_t NextSerial(FileSystem& files, Clock& clock,
                         const std::string& torv_path);

// Writes the last serial taken to the serial file (replaced whole,
// flushed to the disk). A write failure throws IoFailure.
void StoreLastSerial(FileSystem& files, const std::string& torv_path,
                     std::uint32_t last);

// The serial the clock stands at: seconds since 1 January 1970, local time.
std::uint32_t ClockSerial(Clock& clock);

}  // namespace torv

#endif  // TORV_POSTER_POST_SERIAL_H_
