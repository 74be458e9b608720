// Where a run learns the echo areas (echotag, group, passthru), the names of
// the groups and the log style: the files of the echomail processor (the
// tosser) that the configuration names. Each processor is one file pair of
// this folder with an AreaSource behind it; OpenAreaSource picks the one
// the configuration asks for, so that no program knows which processor it
// talks to.
//
// GEcho (GECHO_PATH: SETUP.GE and AREAFILE.GE) is the default. The
// processors that keep their areas in a text file are chosen by a key that
// names that file (CRASHMAIL_PREFS, FIDOCONFIG); their group names become
// the one-letter groups of TORV.DAT here, the same way for all of them.
#ifndef TORV_COMMON_SOURCES_AREA_SOURCE_H_
#define TORV_COMMON_SOURCES_AREA_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/database/groups.h"
#include "common/host/platform.h"
#include "common/sources/echo_areas.h"

namespace torv {

struct ProgramConfig;

// A processor's file that cannot be used: missing, unreadable, malformed.
class SourceFailure : public std::exception {
 public:
  SourceFailure(std::string message, bool logged, bool absent = false)
      : message_(std::move(message)), logged_(logged), absent_(absent) {}

  // The console line after the bullet, and the log line: it names the file
  // and, for a malformed one, the line.
  const std::string& message() const { return message_; }
  // GEcho's failures are shown on the console only, as they always were;
  // the files the configuration names are logged as well.
  bool logged() const { return logged_; }
  // The file of the default source is simply not there: a program that
  // can do without it (torvcount) says nothing.
  bool absent() const { return absent_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
  bool logged_;
  bool absent_;
};

// The areas of a source and what a reader should be told about them.
struct SourcedAreas {
  EchoAreaList areas;
  // Lines to show and log once each: a group name that maps to no letter.
  std::vector<std::string> notes;
};

// Its reads throw SourceFailure when a file cannot be used, or IoFailure
// for a read error of GEcho's files.
class AreaSource {
 public:
  virtual ~AreaSource() = default;

  // The file that lists the areas, as console and log lines name it:
  // "AREAFILE.GE" for GEcho, otherwise the file as configured.
  virtual const std::string& AreaFileName() const = 0;

  // Called at start-up, before anything is logged: the log style of the
  // processor's own setup, or nullopt when it has none.
  virtual std::optional<std::uint8_t> LogStyle() = 0;

  // The descriptions of the groups that the processor gives, indexed by
  // GroupIndex; empty where it gives none.
  virtual GroupNames GroupDescriptions() = 0;

  // The echo areas in the order of the processor's file.
  virtual SourcedAreas Areas() = 0;
};

// ------------------------------------------- processors with a text file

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

// ---------------------------------------------------------- the choosing

// True for a configuration key that names a processor's text file.
bool IsAreaSourceKey(std::string_view keyword);

// The source the configuration asks for: the processor whose key it gives,
// or GEcho. Nothing is read yet. A configuration that names more than one
// processor gets a source whose reads fail with the line that says so.
std::unique_ptr<AreaSource> OpenAreaSource(const ProgramConfig& config,
                                           Platform& platform);

// The log style: LOG_STYLE when given, else the processor's, else 1.
std::uint8_t ChosenLogStyle(const ProgramConfig& config, AreaSource& source);

// The group names the bulletins show: the GROUP_NAME lines, else the
// processor's descriptions, else "Unknown"; at most 21 characters. Index 0,
// the areas without a group, is always "Unknown".
GroupNames ChosenGroupNames(const ProgramConfig& config,
                            const GroupNames& descriptions);

}  // namespace torv

#endif  // TORV_COMMON_SOURCES_AREA_SOURCE_H_
