// The counts of one counting run: for every echo area met, its messages
// and its dupes, and the dupe database told of every message key.
#ifndef TORV_COUNTER_RUN_TALLY_H_
#define TORV_COUNTER_RUN_TALLY_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/database/calendar.h"
#include "counter/dupe_db.h"
#include "counter/packet.h"

namespace torv {

// One area of the run. A TORV.DAT record keeps 35 characters of an
// echotag, so tags that agree in their first 35 characters are one area.
struct TalliedArea {
  // The echotag as the packet that first named the area wrote it,
  // upper-cased, at most kMaxAreaTag characters.
  std::string echo_tag;
  std::uint32_t messages = 0;
  std::uint32_t dupes = 0;
};

class RunTally {
 public:
  // Counts the echomail of a packet that is not damaged. A message is a
  // dupe when its key is known to `dupes`, from an earlier run or from
  // earlier in this one; every key met is remembered as met on `today`.
  void CountPacket(const PacketContents& packet, DupeDatabase& dupes,
                   DayNumber today);

  // The areas in the order the run first met them.
  const std::vector<TalliedArea>& areas() const { return areas_; }
  // The index in areas() of the area a record's echotag stands for: the
  // tag upper-cased, at most 35 characters. -1 when the run met none.
  int Find(std::string_view record_tag) const;

  std::uint32_t messages() const { return messages_; }
  std::uint32_t dupes() const { return dupes_; }
  std::uint32_t bad_area_lines() const { return bad_area_lines_; }

 private:
  std::vector<TalliedArea> areas_;
  // By the first 35 characters of the upper-cased tag.
  std::unordered_map<std::string, int> index_;
  std::vector<int> packet_areas_;  // the packet's area index -> areas_
  std::uint32_t messages_ = 0;
  std::uint32_t dupes_ = 0;
  std::uint32_t bad_area_lines_ = 0;
};

}  // namespace torv

#endif  // TORV_COUNTER_RUN_TALLY_H_
