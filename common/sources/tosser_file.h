// What the processors that keep their areas in a text file share: the
// areas and group names such a file gives, the reading of the file whole
// and line by line, the one-letter groups their group names become, and the
// source that turns such a file into the areas of TORV.DAT, the same way
// for all of them.
#ifndef TORV_COMMON_SOURCES_TOSSER_FILE_H_
#define TORV_COMMON_SOURCES_TOSSER_FILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/host/platform.h"
#include "common/sources/area_source.h"

namespace torv {

// An echo area as a processor's text file gives it, before its group
// becomes a letter.
struct TosserArea {
  std::string echo_tag;
  std::string group;  // as written; empty: none
  bool passthru = false;

  bool operator==(const TosserArea&) const = default;
};

// What a processor's text file gives.
struct TosserFile {
  std::vector<TosserArea> areas;  // in the order of the file
  // A group's name and its description, in the order of the file.
  std::vector<std::pair<std::string, std::string>> group_descriptions;
};

// Reads a processor's text file named in the configuration. Throws
// SourceFailure (logged) when it is missing, unreadable or malformed.
using TosserReader = TosserFile (*)(FileSystem& files, Environment& environment,
                                    const std::string& file_name);

// The largest text file of a processor that is read; a larger one is
// refused as malformed.
inline constexpr std::size_t kMaxTosserFileBytes = std::size_t{64} << 20;

// The whole of a processor's text file. Throws SourceFailure (logged) that
// names the file and says why it cannot be read: "Unable to open FILE (file
// not found)", "Error reading FILE (read error)".
std::string ReadTosserFileText(FileSystem& files, const std::string& file_name);

// The tosser's file opened for reading; a SourceFailure (logged), "Unable
// to open FILE (why)", when it cannot be.
std::unique_ptr<File> OpenTosserFile(FileSystem& files,
                                     const std::string& file_name);

// The SourceFailure (logged) of a malformed line: "Error in FILE line N:
// WHAT".
SourceFailure MalformedLine(const std::string& file_name, std::size_t line,
                            std::string_view what);

// The lines of a text one after another, each without its line end (CR
// LF, LF or a lone CR).
class TextLines {
 public:
  explicit TextLines(std::string_view text);
  // Puts the next line into *line; false after the last one.
  bool Next(std::string_view* line);

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t next_lf_;  // the next LF at or after at_, or npos
  std::size_t next_cr_;  // likewise the next CR
};

// The TORV.DAT letter of a processor's group: a one-letter name is that
// letter upper-cased; any other name is looked up (without regard to case)
// in the GROUP_LETTER lines, else it is "?", as is an area without a group.
class GroupLetters {
 public:
  explicit GroupLetters(
      std::vector<std::pair<std::string, char>> configured = {});

  // The letter; *mapped is false when a name had to become "?" for want of
  // a GROUP_LETTER line.
  char Of(std::string_view group, bool* mapped) const;

 private:
  std::vector<std::pair<std::string, char>> configured_;  // names upper-cased
};

// The source of a processor's text file named `file`, read by `read` when
// first asked and let go once its areas are taken.
std::unique_ptr<AreaSource> OpenTosserFileSource(Platform& platform,
                                                 TosserReader read,
                                                 std::string file,
                                                 GroupLetters letters);

}  // namespace torv

#endif  // TORV_COMMON_SOURCES_TOSSER_FILE_H_
