// Reading the echo areas and group descriptions of a fidoconfig file.
#include "common/fidoconfig.h"

namespace torv {

TosserFile ReadFidoConfig(FileSystem& files, Environment& /*environment*/,
                          const std::string& file_name) {
  ReadTosserFileText(files, file_name);
  throw SourceFailure("Error in " + file_name + ": not read yet", true);
}

}  // namespace torv
