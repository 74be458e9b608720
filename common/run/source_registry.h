// The registry of the area sources: which processor the configuration
// asks for, by the key that names its file (GEcho when none does), and what
// the run takes from the source it chose: the log style and the group
// names. Adding a processor with a text file is its reader and a row of the
// table in source_registry.cc.
#ifndef TORV_COMMON_RUN_SOURCE_REGISTRY_H_
#define TORV_COMMON_RUN_SOURCE_REGISTRY_H_

#include <cstdint>
#include <memory>
#include <string_view>

#include "common/database/groups.h"
#include "common/host/platform.h"
#include "common/sources/area_source.h"

namespace torv {

struct ProgramConfig;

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

#endif  // TORV_COMMON_RUN_SOURCE_REGISTRY_H_
