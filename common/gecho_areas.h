// GEcho's area file AREAFILE.GE: the list of areas GEcho knows, with their
// echotag, group and passthru status, and the lookup of an echotag in it.
//
// Only these bytes of the file are read (integers little-endian, 16-bit):
//
//   file header
//     offset  width  field
//          0      2  HeaderSize  file offset of the first area record
//          2      2  RecordSize  size of one area record
//          4      2  EntrySize   each record is followed by 9 entries of
//                                this size, which are skipped
//
//   area record i at HeaderSize + i * (RecordSize + 9 * EntrySize), the
//   stride computed in 16 bits; 242 bytes are read whatever RecordSize says
//     offset  width  field
//          0    242  echotag     zero-terminated; at most 50 characters kept
//        226      1  group       taken as it is
//        227      2  AreaOptions value 4: passthru; value 16: left out
//
// The list ends at the first record that cannot be read whole.
#ifndef TORV_COMMON_GECHO_AREAS_H_
#define TORV_COMMON_GECHO_AREAS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/platform.h"

namespace torv {

inline constexpr std::string_view kAreaFileGeName = "AREAFILE.GE";
inline constexpr std::size_t kAreaFileHeaderSize = 6;
inline constexpr std::size_t kAreaRecordReadSize = 242;
inline constexpr std::size_t kGEchoEchoTagLength = 50;
inline constexpr std::size_t kAreaGroupOffset = 226;
inline constexpr std::size_t kAreaOptionsOffset = 227;
inline constexpr std::uint16_t kAreaOptionPassthruBit = 4;
inline constexpr std::uint16_t kAreaOptionLeftOutBit = 16;

// What GEchoGroupOf gives for an echotag GEcho does not know.
inline constexpr std::uint8_t kNoGEchoGroup = 254;

struct GEchoArea {
  std::string echo_tag;  // as read: case kept, nothing trimmed
  std::uint8_t group = 0;
  std::uint8_t passthru = 0;  // 0 or 1

  bool operator==(const GEchoArea&) const = default;
};

// GEcho's areas in the order of the file, duplicates kept.
using GEchoAreaList = std::vector<GEchoArea>;

// Reads gecho_path + "AREAFILE.GE" (gecho_path is empty or ends in a
// directory separator). A file that cannot be opened, a header shorter than
// 6 bytes, or a header whose stride is 0 (which would make every record the
// same one) shows its error line on the console and throws ExitRequest(255);
// a failed seek or read throws IoFailure.
GEchoAreaList ReadGEchoAreaFile(FileSystem& files, Console& console,
                                const std::string& gecho_path);

// The same for a program that can do without the file (the counting
// program only refines new areas with it): a missing file (or folder)
// gives no areas and an empty *problem. A file that cannot be opened
// otherwise, a damaged header, or a failed seek or read gives no areas and
// *problem holds the line that tells it (as ReadGEchoAreaFile would show).
GEchoAreaList ReadOptionalGEchoAreaFile(FileSystem& files,
                                        const std::string& gecho_path,
                                        std::string* problem);

// Finds an echotag among GEcho's areas: the first area in file order whose
// tag equals it after both are upper-cased with UpperCaseText, with equal
// length and nothing trimmed. Built once per pass, so a pass over N areas
// costs N hash lookups instead of N walks of the list. The upper-cased tags
// lie one after another in one text and the table of slots is flat, so a
// lookup touches little memory. The list must outlive the index.
class GEchoAreaIndex {
 public:
  explicit GEchoAreaIndex(const GEchoAreaList& areas);

  // The matching area, or nullptr when GEcho has none.
  const GEchoArea* Find(std::string_view echo_tag) const;

  // Find of every echotag, into found[i]: the memory the lookups need is
  // asked for ahead of use, so their waits on it overlap.
  void FindAll(const std::vector<std::string_view>& echo_tags,
               std::vector<const GEchoArea*>* found) const;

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

  const GEchoAreaList& areas_;
  std::string tags_;         // every upper-cased tag, one after another
  std::vector<Slot> slots_;  // a power of two, at most half full
  std::size_t mask_ = 0;
};

// The group byte of an area the index found, or kNoGEchoGroup (254) when
// GEcho does not know it (nullptr).
inline std::uint8_t GEchoGroupOf(const GEchoArea* area) {
  return area == nullptr ? kNoGEchoGroup : area->group;
}
// The passthru byte (0 or 1) of an area the index found; 1 when GEcho does
// not know it (nullptr).
inline std::uint8_t GEchoPassthruOf(const GEchoArea* area) {
  return area == nullptr ? 1 : area->passthru;
}

// The group byte GEcho has for the echotag, or kNoGEchoGroup (254).
std::uint8_t GEchoGroupOf(const GEchoAreaIndex& index,
                          std::string_view echo_tag);
// The passthru byte (0 or 1) GEcho has for the echotag; 1 when GEcho does
// not know the area.
std::uint8_t GEchoPassthruOf(const GEchoAreaIndex& index,
                             std::string_view echo_tag);

}  // namespace torv

#endif  // TORV_COMMON_GECHO_AREAS_H_
