// GEcho's files behind the AreaSource interface.
#include "common/sources/gecho_source.h"

#include <optional>
#include <utility>

#include "common/sources/gecho_areas.h"
#include "common/sources/gecho_setup.h"

namespace torv {
namespace {

// Answers for the log style and the group names out of one cached copy of SETUP.GE, loaded by
// whichever is asked first, while the areas bypass that cache. The file system is held by
// reference and must outlive the source.
class GEchoSource : public AreaSource {
 public:
  GEchoSource(FileSystem& files, std::string gecho_path)
      : files_(files), gecho_path_(std::move(gecho_path)) {}

  // The lines that name GEcho's area file have always named it bare.
  const std::string& AreaFileName() const override { return kFileName; }

  std::optional<std::uint8_t> LogStyle() override { return Setup().log_style; }

  GroupNames GroupDescriptions() override { return Setup().group_names; }

  SourcedAreas Areas() override {
    return SourcedAreas{ReadGEchoAreaFile(files_, gecho_path_), {}};
  }

 private:
  const GEchoSetup& Setup() {
    if (!setup_) {
      // The names are read even when only the log style is wanted, because the cached copy serves
      // both. If the read throws, setup_ stays empty and the next call tries again.
      setup_ = ReadGEchoSetup(files_, gecho_path_, true);
    }
    return *setup_;
  }

  static inline const std::string kFileName{kAreaFileGeName};

  FileSystem& files_;
  std::string gecho_path_;
  std::optional<GEchoSetup> setup_;
};

}  // namespace

std::unique_ptr<AreaSource> OpenGEchoSource(FileSystem& files,
                                            std::string gecho_path) {
  return std::make_unique<GEchoSource>(files, std::move(gecho_path));
}

}  // namespace torv
