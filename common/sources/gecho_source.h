// GEcho as the source of the areas: the log style and the group names of
// its SETUP.GE, the areas of its AREAFILE.GE, both in the GECHO_PATH
// directory.
#ifndef TORV_COMMON_SOURCES_GECHO_SOURCE_H_
#define TORV_COMMON_SOURCES_GECHO_SOURCE_H_

#include <memory>
#include <string>

#include "common/host/platform.h"
#include "common/sources/area_source.h"

namespace torv {

// SETUP.GE is read once, for the log style and the group names together;
// AREAFILE.GE each time the areas are asked for.
std::unique_ptr<AreaSource> OpenGEchoSource(FileSystem& files,
                                            std::string gecho_path);

}  // namespace torv

#endif  // TORV_COMMON_SOURCES_GECHO_SOURCE_H_
