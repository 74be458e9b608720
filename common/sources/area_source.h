// Where a run learns the echo areas (echotag, group, passthru), the names of
// the groups and the log style: the files of the echomail processor (the
// tosser). Each processor is one file pair of this folder with an
// AreaSource behind it; the registry (common/run/source_registry.h) picks
// the one the configuration asks for, so that no program knows which
// processor it talks to.
#ifndef TORV_COMMON_SOURCES_AREA_SOURCE_H_
#define TORV_COMMON_SOURCES_AREA_SOURCE_H_

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/database/groups.h"
#include "common/sources/echo_areas.h"

namespace torv {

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

}  // namespace torv

#endif  // TORV_COMMON_SOURCES_AREA_SOURCE_H_
