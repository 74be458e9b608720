// The area groups: "?" for areas without a group, then "A" to "Z". Group
// flags, names and totals are all indexed by GroupIndex.
#ifndef TORV_COMMON_DATABASE_GROUPS_H_
#define TORV_COMMON_DATABASE_GROUPS_H_

#include <array>
#include <string>

namespace torv {

// Index 0 is the no-group mark "?", 1 to 26 the groups "A" to "Z".
inline constexpr int kGroupCount = 27;
inline constexpr char kNoGroup = '?';

// The index of a group letter: "A" is 1, so the index is the character code
// minus 64. "?" is 0. Other bytes give indexes outside 0 to 26.
constexpr int GroupIndex(char group) {
  return group == kNoGroup ? 0 : static_cast<unsigned char>(group) - ('A' - 1);
}

// The descriptions of the groups, indexed by GroupIndex.
using GroupNames = std::array<std::string, kGroupCount>;

// The letter of a group index 0 to 26.
constexpr char GroupLetter(int index) {
  return index == 0 ? kNoGroup : static_cast<char>('A' - 1 + index);
}

// The Group byte of an area as the bulletins take it: "A" to "Z" stay, every
// other byte becomes "?".
constexpr char CorrectedGroup(char group) {
  return (group == kNoGroup || (group >= 'A' && group <= 'Z')) ? group
                                                               : kNoGroup;
}

}  // namespace torv

#endif  // TORV_COMMON_DATABASE_GROUPS_H_
