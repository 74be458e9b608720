// The husky fidoconfig configuration (hpt's) as the source of the areas:
// FIDOCONFIG names its main file.
#ifndef TORV_COMMON_FIDOCONFIG_H_
#define TORV_COMMON_FIDOCONFIG_H_

#include <string>

#include "common/area_source.h"
#include "common/platform.h"

namespace torv {

// A TosserReader: the main file and what it includes.
TosserFile ReadFidoConfig(FileSystem& files, Environment& environment,
                          const std::string& file_name);

}  // namespace torv

#endif  // TORV_COMMON_FIDOCONFIG_H_
