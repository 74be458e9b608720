// The echo areas as the echomail processor lists them, each with its
// echotag, group and passthru status, and the lookup of an echotag among
// them.
#ifndef TORV_COMMON_SOURCES_ECHO_AREAS_H_
#define TORV_COMMON_SOURCES_ECHO_AREAS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace torv {

// The longest echotag a processor's area can have that a lookup finds; a
// longer one (GEcho cuts its tags to this length) matches none.
inline constexpr std::size_t kMaxSourceTag = 50;

// What SourceGroupOf gives for an echotag the processor does not know.
inline constexpr std::uint8_t kNoSourceGroup = 254;

struct EchoArea {
  std::string echo_tag;  // as read: case kept, nothing trimmed
  // The Group byte TORV.DAT takes: GEcho's byte as it is, or a letter "A"
  // to "Z" or "?" from the processors that name their groups.
  std::uint8_t group = 0;
  std::uint8_t passthru = 0;  // 0 or 1

  bool operator==(const EchoArea&) const = default;
};

// The processor's areas in the order of its file, duplicates kept.
using EchoAreaList = std::vector<EchoArea>;

// Finds an echotag among the processor's areas: the first area in file order
// whose tag equals it after both are upper-cased with UpperCaseText, with equal
// length and nothing trimmed. Built once per pass, so a pass over N areas
// costs N hash lookups instead of N walks of the list. The upper-cased tags
// lie one after another in one text and the table of slots is flat, so a
// lookup touches little memory. The list must outlive the index.
class EchoAreaIndex {
 public:
  explicit EchoAreaIndex(const EchoAreaList& areas);

  // The matching area, or nullptr when the processor has none.
  const EchoArea* Find(std::string_view echo_tag) const;

  // Find of every echotag, into found[i]: the memory the lookups need is
  // asked for ahead of use, so their waits on it overlap.
  void FindAll(const std::vector<std::string_view>& echo_tags,
               std::vector<const EchoArea*>* found) const;

 private:
  // A slot names its area and where its upper-cased tag lies, so that a
  // lookup reads the slot and the tag and nothing else.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t area = 0;  // index + 1; 0 for an empty slot
    std::uint32_t tag_start = 0;
    std::uint32_t tag_length = 0;
  };

  static std::uint32_t Hash(std::string_view upper_tag);
  std::string_view SlotTag(const Slot& slot) const {
    return std::string_view(tags_).substr(slot.tag_start, slot.tag_length);
  }
  // The slot holding the tag, or the empty slot where it would go.
  std::size_t Probe(std::string_view upper_tag, std::uint32_t hash) const;

  const EchoAreaList& areas_;
  std::string tags_;         // every upper-cased tag, one after another
  std::vector<Slot> slots_;  // a power of two, at most half full
  std::size_t mask_ = 0;
};

// The group byte of an area the index found, or kNoSourceGroup (254) when
// the processor does not know it (nullptr).
inline std::uint8_t SourceGroupOf(const EchoArea* area) {
  return area == nullptr ? kNoSourceGroup : area->group;
}
// The passthru byte (0 or 1) of an area the index found; 1 when the processor
// does not know it (nullptr).
inline std::uint8_t SourcePassthruOf(const EchoArea* area) {
  return area == nullptr ? 1 : area->passthru;
}

// The group byte the processor has for the echotag, or kNoSourceGroup (254).
std::uint8_t SourceGroupOf(const EchoAreaIndex& index,
                           std::string_view echo_tag);
// The passthru byte (0 or 1) the processor has for the echotag; 1 when it does
// not know the area.
std::uint8_t SourcePassthruOf(const EchoAreaIndex& index,
                              std::string_view echo_tag);

}  // namespace torv

#endif  // TORV_COMMON_SOURCES_ECHO_AREAS_H_
