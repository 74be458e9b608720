// Reading GEcho's setup file SETUP.GE: the log style and the descriptions of
// the area groups. The file belongs to GEcho; only the bytes named here are
// read.
#ifndef TORV_COMMON_SOURCES_GECHO_SETUP_H_
#define TORV_COMMON_SOURCES_GECHO_SETUP_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/database/groups.h"
#include "common/host/platform.h"

namespace torv {

inline constexpr std::string_view kSetupGeName = "SETUP.GE";
// The bytes read from the start of the file; a shorter file is refused.
inline constexpr std::size_t kSetupGeSize = 4930;
inline constexpr std::size_t kSetupGeLogStyleOffset = 8;
// Group g (1 = "A" ... 26 = "Z") is described in the 21-byte slot at
// kSetupGeGroupNamesOffset + 21 * (g - 1), ended by a zero byte; at most
// the first 20 bytes of a slot are taken.
inline constexpr std::size_t kSetupGeGroupNamesOffset = 3101;
inline constexpr std::size_t kSetupGeGroupNameSlot = 21;
inline constexpr std::size_t kSetupGeGroupNameLength = 20;

// The bytes before the first zero byte, but at most `limit` of them.
std::string CopyZeroTerminated(std::string_view bytes, std::size_t limit);

struct GEchoSetup {
  // Picks the layout of the activity log lines; above 3 nothing is logged.
  std::uint8_t log_style = 0;
  // Empty unless the names were asked for.
  GroupNames group_names;
};

// Reads gecho_path + "SETUP.GE" (gecho_path is empty or ends in a directory
// separator). The group names are filled only when read_group_names is set;
// a group without a description is named "Unknown", as is index 0.
// A file that cannot be opened or is too short throws SourceFailure with its
// console line, not logged; a read error throws IoFailure.
GEchoSetup ReadGEchoSetup(FileSystem& files, const std::string& gecho_path,
                          bool read_group_names);

}  // namespace torv

#endif  // TORV_COMMON_SOURCES_GECHO_SETUP_H_
