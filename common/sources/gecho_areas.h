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
#ifndef TORV_COMMON_SOURCES_GECHO_AREAS_H_
#define TORV_COMMON_SOURCES_GECHO_AREAS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/host/platform.h"
#include "common/sources/echo_areas.h"

namespace torv {

inline constexpr std::string_view kAreaFileGeName = "AREAFILE.GE";
inline constexpr std::size_t kAreaFileHeaderSize = 6;
inline constexpr std::size_t kAreaRecordReadSize = 242;
inline constexpr std::size_t kGEchoEchoTagLength = 50;
inline constexpr std::size_t kAreaGroupOffset = 226;
inline constexpr std::size_t kAreaOptionsOffset = 227;
inline constexpr std::uint16_t kAreaOptionPassthruBit = 4;
inline constexpr std::uint16_t kAreaOptionLeftOutBit = 16;

// Reads gecho_path + "AREAFILE.GE" (gecho_path is empty or ends in a
// directory separator). A file that cannot be opened, a header shorter than
// 6 bytes, or a header whose stride is 0 (which would make every record the
// same one) throws SourceFailure with its console line, not logged (absent
// when the file or its folder is missing); a failed seek or read throws
// IoFailure.
EchoAreaList ReadGEchoAreaFile(FileSystem& files,
                               const std::string& gecho_path);

}  // namespace torv

#endif  // TORV_COMMON_SOURCES_GECHO_AREAS_H_
