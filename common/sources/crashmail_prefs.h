// CrashMail's configuration file (crashmail.prefs) as the source of the
// areas: CRASHMAIL_PREFS names it.
//
// Of its lines only these are read; every other keyword is passed by:
//
//   AREA <tag> <aka> [<messagebase> <path>]   an echo area; passthru when
//                                             no message base is given
//   NETMAIL <tag> <aka> ...                   not an echo area
//   LOCALAREA <tag> <aka> ...                 not an echo area
//   GROUP <group>                             the group of the area above
//   GROUPNAME <group> <description>           a group's description
//
// The areas called BAD, DEFAULT and DEFAULT_<groups> are CrashMail's bad
// area and its templates for new areas, not echo areas. A line whose first
// character is ";" is a comment. Words are separated by blanks or tabs; a
// word in double quotes may hold blanks; a backslash takes the character
// after it as it is. Keywords and the special tags are matched in any case.
#ifndef TORV_COMMON_SOURCES_CRASHMAIL_PREFS_H_
#define TORV_COMMON_SOURCES_CRASHMAIL_PREFS_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/host/platform.h"
#include "common/sources/tosser_file.h"

namespace torv {

// The words of a line of crashmail.prefs, quotes and backslashes resolved.
std::vector<std::string> CrashMailWords(std::string_view line);

// Reads what the text of the file gives; file_name names it in the lines of
// a failure. A malformed line (an AREA without its tag or address, a GROUP
// before any area, a GROUPNAME without its group or description) throws
// SourceFailure.
TosserFile ParseCrashMailPrefs(std::string_view text,
                               const std::string& file_name);

// How much of the file ReadCrashMailPrefs reads at a time.
inline constexpr std::size_t kCrashMailPrefsWindow = std::size_t{128} << 10;

// A TosserReader: the file read a window at a time, each window's lines
// parsed as they come; a large file is never held whole.
TosserFile ReadCrashMailPrefs(FileSystem& files, Environment& environment,
                              const std::string& file_name);

// The same with windows of the given size (at least one byte): the smaller
// they are, the more lines lie across two or more of them.
TosserFile ReadCrashMailPrefsInWindows(FileSystem& files,
                                       const std::string& file_name,
                                       std::size_t window_size);

}  // namespace torv

#endif  // TORV_COMMON_SOURCES_CRASHMAIL_PREFS_H_
