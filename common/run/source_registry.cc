// Choosing the source of the areas.
#include "common/run/source_registry.h"

#include <algorithm>

#include "common/run/config.h"
#include "common/sources/crashmail_prefs.h"
#include "common/sources/fidoconfig.h"
#include "common/sources/gecho_source.h"
#include "common/sources/tosser_file.h"
#include "common/text/text.h"

namespace torv {
namespace {

// The processors that keep their areas in a text file, by the key that
// names it. Adding one is a reader and a row here.
struct TosserKind {
  std::string_view key;
  TosserReader read;
};

constexpr TosserKind kTossers[] = {
    {"CRASHMAIL_PREFS", &ReadCrashMailPrefs},
    {"FIDOCONFIG", &ReadFidoConfig},
};

constexpr std::string_view kUnknownGroupName = "Unknown";
constexpr std::size_t kMaxGroupName = 21;

// A configuration that names more than one processor: nothing can be read.
class ConflictingSources : public AreaSource {
 public:
  ConflictingSources(std::string file, std::string message)
      : file_(std::move(file)), message_(std::move(message)) {}

  const std::string& AreaFileName() const override { return file_; }
  std::optional<std::uint8_t> LogStyle() override { return std::nullopt; }
  GroupNames GroupDescriptions() override {
    throw SourceFailure(message_, true);
  }
  SourcedAreas Areas() override { throw SourceFailure(message_, true); }

 private:
  std::string file_;
  std::string message_;
};

}  // namespace

bool IsAreaSourceKey(std::string_view keyword) {
  return std::any_of(
      std::begin(kTossers), std::end(kTossers),
      [&](const TosserKind& kind) { return kind.key == keyword; });
}

std::unique_ptr<AreaSource> OpenAreaSource(const ProgramConfig& config,
                                           Platform& platform) {
  const auto& given = config.area_source_files;
  if (given.empty()) {
    return OpenGEchoSource(platform.files, config.gecho_path);
  }
  if (given.size() > 1) {
    std::string keys;
    for (std::size_t i = 0; i < given.size(); ++i) {
      keys += (i == 0                  ? ""
               : i + 1 == given.size() ? " and "
                                       : ", ") +
              given[i].first;
    }
    return std::make_unique<ConflictingSources>(
        given.front().second,
        keys +
            " are given together; the configuration may name only one of them");
  }
  const std::string& key = given.front().first;
  const auto* kind =
      std::find_if(std::begin(kTossers), std::end(kTossers),
                   [&](const TosserKind& k) { return k.key == key; });
  return OpenTosserFileSource(platform, kind->read, given.front().second,
                              GroupLetters(config.group_letters));
}

std::uint8_t ChosenLogStyle(const ProgramConfig& config, AreaSource& source) {
  // The processor's setup is read whether or not LOG_STYLE overrides it:
  // GEcho's SETUP.GE is needed for its group names as well.
  const std::optional<std::uint8_t> own = source.LogStyle();
  if (config.log_style) {
    return *config.log_style;
  }
  return own.value_or(1);
}

GroupNames ChosenGroupNames(const ProgramConfig& config,
                            const GroupNames& descriptions) {
  GroupNames names;
  names[0] = kUnknownGroupName;
  for (std::size_t g = 1; g < names.size(); ++g) {
    const std::string& chosen = config.group_names[g].has_value()
                                    ? *config.group_names[g]
                                    : descriptions[g];
    names[g] = chosen.empty() ? std::string(kUnknownGroupName)
                              : CapText(chosen, kMaxGroupName);
  }
  return names;
}

}  // namespace torv
