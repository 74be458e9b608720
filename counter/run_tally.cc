// The counts of a counting run.
#include "counter/run_tally.h"

#include "common/database/torv_dat.h"
#include "common/text/cp437.h"

namespace torv {

void RunTally::CountPacket(const PacketContents& packet, DupeDatabase& dupes,
                           DayNumber today) {
  packet_areas_.clear();
  for (const std::string& tag : packet.areas) {
    // Packet tags come upper-cased already.
    std::string key = tag.substr(0, kMaxEchoTag);
    auto [it, added] =
        index_.try_emplace(std::move(key), static_cast<int>(areas_.size()));
    if (added) {
      areas_.push_back(TalliedArea{tag, 0, 0});
    }
    packet_areas_.push_back(it->second);
  }
  for (const EchomailMessage& message : packet.echomail) {
    TalliedArea& area =
        areas_[static_cast<std::size_t>(packet_areas_[message.area])];
    // Counted in 32 bits and wrapping, as the database's counters do.
    if (dupes.AddKey(message.dupe_key, today)) {
      ++area.messages;
      ++messages_;
    } else {
      ++area.dupes;
      ++dupes_;
    }
  }
  bad_area_lines_ += packet.bad_area_lines;
}

int RunTally::Find(std::string_view record_tag) const {
  const auto it = index_.find(UpperCaseText(record_tag));
  return it == index_.end() ? -1 : it->second;
}

}  // namespace torv
