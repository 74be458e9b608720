// The echotag index of a processor's areas.
#include "common/sources/echo_areas.h"

#include "common/text/cp437.h"

namespace torv {

// Looks echotags up in a flat hash table whose slots point into one text of upper-cased tags. The
// constructor fills both; Find and FindAll upper-case and hash a sought tag the same way, and
// Probe leads them to its slot or to an empty one. Nothing changes after construction, and results
// point into the caller's list, so that list must stay unchanged while they are in use.
EchoAreaIndex::EchoAreaIndex(const EchoAreaList& areas) : areas_(areas) {
  std::size_t total = 0;
  for (const EchoArea& area : areas) {
    total += area.echo_tag.size();
  }
  tags_.resize(total);
  // At least twice as many slots as areas leaves empty ones, which end a failed Probe; 20 areas
  // give 64 slots and a mask of 63.
  std::size_t size = 16;
  while (size < 2 * areas.size()) {
    size *= 2;
  }
  slots_.resize(size);
  mask_ = size - 1;
  std::size_t start = 0;
  for (std::uint32_t i = 0; i < areas.size(); ++i) {
    const std::string& tag = areas[i].echo_tag;
    for (std::size_t c = 0; c < tag.size(); ++c) {
      tags_[start + c] = UpperCaseChar(tag[c]);
    }
    const std::string_view upper(tags_.data() + start, tag.size());
    const std::uint32_t hash = Hash(upper);
    Slot& slot = slots_[Probe(upper, hash)];
    // The first of several equal tags keeps the slot.
    if (slot.area == 0) {
      slot = Slot{hash, i + 1, static_cast<std::uint32_t>(start),
                  static_cast<std::uint32_t>(tag.size())};
    }
    // A duplicate's bytes stay in the text unused, since the total counted them too.
    start += tag.size();
  }
}

std::uint32_t EchoAreaIndex::Hash(std::string_view upper_tag) {
  // FNV-1a: short tags, few instructions per byte.
  std::uint32_t hash = 2166136261u;
  for (char c : upper_tag) {
    // Without the cast, a byte from 0x80 up would be sign-extended where char is signed and change
    // the hash's upper bits.
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash;
}

std::size_t EchoAreaIndex::Probe(std::string_view upper_tag,
                                 std::uint32_t hash) const {
  // Linear probing that wraps: with mask 15, hash 31 starts at slot 15 and goes on to slot 0.
  for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
    const Slot& slot = slots_[at];
    if (slot.area == 0 || (slot.hash == hash && SlotTag(slot) == upper_tag)) {
      return at;
    }
  }
}

const EchoArea* EchoAreaIndex::Find(std::string_view echo_tag) const {
  // No processor's tag longer than kMaxSourceTag is found.
  char upper[kMaxSourceTag];
  if (echo_tag.size() > sizeof upper) {
    return nullptr;
  }
  for (std::size_t i = 0; i < echo_tag.size(); ++i) {
    upper[i] = UpperCaseChar(echo_tag[i]);
  }
  const std::string_view tag(upper, echo_tag.size());
  const Slot& slot = slots_[Probe(tag, Hash(tag))];
  return slot.area == 0 ? nullptr : &areas_[slot.area - 1];
}

void EchoAreaIndex::FindAll(const std::vector<std::string_view>& echo_tags,
                            std::vector<const EchoArea*>* found) const {
  // Upper-cased tags and their hashes first. A tag longer than
  // kMaxSourceTag matches none.
  struct Sought {
    std::size_t start = 0;
    std::size_t length = 0;
    std::uint32_t hash = 0;
    bool possible = false;
  };
  std::string upper;
  std::vector<Sought> sought;
  sought.reserve(echo_tags.size());
  for (std::string_view tag : echo_tags) {
    Sought& one = sought.emplace_back();
    // Offsets rather than views, because the text may move as it grows.
    one.start = upper.size();
    one.possible = tag.size() <= kMaxSourceTag;
    if (!one.possible) {
      continue;
    }
    for (char c : tag) {
      upper.push_back(UpperCaseChar(c));
    }
    one.length = tag.size();
    one.hash = Hash(std::string_view(upper).substr(one.start, one.length));
  }
  // Then the lookups, each a few steps behind the fetch of its first slot
  // and of the tag that slot names.
  constexpr std::size_t kSlotAhead = 16;
  constexpr std::size_t kTagAhead = 8;
  const std::size_t n = sought.size();
  found->assign(n, nullptr);
  // Tag 0 has its slot fetched at step 0, its text at step 8 and its lookup at step 16; the extra
  // 16 steps finish the last tags.
  for (std::size_t i = 0; i < n + kSlotAhead; ++i) {
    if (i < n) {
      __builtin_prefetch(&slots_[sought[i].hash & mask_]);
    }
    if (i >= kTagAhead && i - kTagAhead < n) {
      const Slot& slot = slots_[sought[i - kTagAhead].hash & mask_];
      __builtin_prefetch(tags_.data() + slot.tag_start);
    }
    if (i < kSlotAhead || i - kSlotAhead >= n) {
      continue;
    }
    const Sought& one = sought[i - kSlotAhead];
    if (!one.possible) {
      // The entry keeps the nullptr that assign gave it.
      continue;
    }
    const Slot& slot = slots_[Probe(
        std::string_view(upper).substr(one.start, one.length), one.hash)];
    if (slot.area != 0) {
      (*found)[i - kSlotAhead] = &areas_[slot.area - 1];
    }
  }
}

std::uint8_t SourceGroupOf(const EchoAreaIndex& index,
                           std::string_view echo_tag) {
  // The pointer picks the header's inline overload, which turns nullptr into 254.
  return SourceGroupOf(index.Find(echo_tag));
}

std::uint8_t SourcePassthruOf(const EchoAreaIndex& index,
                              std::string_view echo_tag) {
  return SourcePassthruOf(index.Find(echo_tag));
}

}  // namespace torv
