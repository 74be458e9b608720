// The counting part of a counting run: each inbound file read whole, the
// packets in it (or in the bundle) checked against the packets counted
// before and counted into the run's tally; and the lines the run shows and
// logs.
#ifndef TORV_COUNTER_PACKET_COUNTER_H_
#define TORV_COUNTER_PACKET_COUNTER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/database/calendar.h"
#include "common/host/platform.h"
#include "common/run/activity_log.h"
#include "counter/bundle.h"
#include "counter/dupe_db.h"
#include "counter/packet.h"
#include "counter/run_tally.h"

namespace torv {

// "1 packet", "2 packets".
std::string Quantity(std::uint64_t n, std::string_view noun);

// The status lines of a counting run, each shown after the bullet and
// logged, and its counter line ("Counting Packet: 3 of 9"), which a status
// line ends.
class CountLines {
 public:
  CountLines(Console& console, ActivityLog& log)
      : console_(console), log_(log) {}

  void Announce(std::string_view message);
  // In light red.
  void Warn(std::string_view message);
  // Shows `label` and "n of total" on the counter line, starting it anew
  // after a status line.
  void Progress(std::string_view label, std::string_view count);
  void EndProgress();

 private:
  Console& console_;
  ActivityLog& log_;
  bool progress_shown_ = false;
};

// What the packets of a run came to, besides the tally.
struct PacketCounts {
  std::uint32_t counted = 0;
  std::uint32_t skipped = 0;  // counted before
  std::uint32_t failed = 0;   // damaged or unreadable
  std::uint32_t bundles_read = 0;
  std::uint32_t bundles_failed = 0;
  int status = 0;  // of the first file or packet not counted
};

class PacketCounter {
 public:
  PacketCounter(FileSystem& files, CountLines& lines, DupeDatabase& dupes,
                DayNumber today)
      : files_(files), lines_(lines), dupes_(dupes), today_(today) {}

  void CountPacketFile(const std::string& path);
  void CountBundle(const std::string& path);

  const RunTally& tally() const { return tally_; }
  const PacketCounts& counts() const { return counts_; }
  // A failure of the run outside the packets, kept if it is the first.
  void NoteFailure(int status);

 private:
  // Counts the packet `bytes`, known by `name` and shown as `label`.
  void CountPacket(const std::string& label, std::string_view name,
                   std::string_view bytes);
  void NotCounted(const std::string& label, std::string_view what,
                  std::string_view why, int status);
  void BundleNotCounted(const std::string& path, std::string_view why,
                        int status);

  FileSystem& files_;
  CountLines& lines_;
  DupeDatabase& dupes_;
  const DayNumber today_;
  PacketReader reader_;
  BundleReader bundle_reader_;
  RunTally tally_;
  std::string file_;  // the bytes of the packet file or bundle being read
  PacketCounts counts_;
};

}  // namespace torv

#endif  // TORV_COUNTER_PACKET_COUNTER_H_
