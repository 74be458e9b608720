// Reading and checking the posting program's keys.
#include "poster/post_config.h"

namespace torv {
namespace {

// A text value: the rest of the line without its trailing blanks; the key
// alone on its line gives an empty text.
std::string TextValue(const ConfigLine& line) {
  // Empty rather than nullopt: CheckPostConfig then falls back to the default, as for a key not
  // given.
  if (line.value.empty()) {
    return "";
  }
  std::string_view text = line.rest;
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// Always holds a problem; the optional type lets CheckPostConfig return it directly.
std::optional<PostProblem> Missing(std::string_view key) {
  return PostProblem{std::string(key) + " is not given"};
}

}  // namespace

// Takes one line per call and only stores it, so a repeated key replaces the earlier value. Names
// must match exactly; the checks wait for CheckPostConfig, which needs the whole set of keys.
void PostKeys::Apply(const ConfigLine& line) {
  const std::string& key = line.keyword;
  if (key == "POST_DIR") {
    post_->dir = DirectoryValue(line.value);
  } else if (key == "POST_AREA") {
    post_->area = line.value;
  } else if (key == "POST_ADDRESS") {
    post_->address = line.value;
  } else if (key == "POST_DEST") {
    post_->dest = line.value;
  } else if (key == "POST_PASSWORD") {
    post_->password = line.value;
  } else if (key == "POST_SPLIT") {
    // Kept as text so that a refusal can quote what was written.
    post_->split = line.value;
  } else if (key == "POST_FROM") {
    post_->from_name = TextValue(line);
  } else if (key == "POST_TO") {
    post_->to_name = TextValue(line);
  } else if (key == "POST_SUBJECT") {
    post_->subject = TextValue(line);
  } else if (key == "POST_ORIGIN") {
    post_->origin = TextValue(line);
  } else {
    // A new key of this program needs a branch above, or its line goes to the report writer's
    // keys.
    report_keys_.Apply(line);
  }
}

// Stops at the first problem but fills `settings` as it goes, so they are complete only when
// nullopt is returned.
std::optional<PostProblem> CheckPostConfig(const PostConfig& config,
                                           std::string_view bbs_name,
                                           PostSettings* settings) {
  if (!config.dir) {
    return Missing("POST_DIR");
  }
  settings->dir = *config.dir;
  if (!config.area || config.area->empty()) {
    return Missing("POST_AREA");
  }
  PostHeader& header = settings->header;
  header.area = *config.area;
  if (!config.address || config.address->empty()) {
    return Missing("POST_ADDRESS");
  }
  const std::optional<FtnAddress> from = ParseFtnAddress(*config.address);
  if (!from) {
    return PostProblem{"POST_ADDRESS " + *config.address +
                       " is no address of the form zone:net/node[.point]"};
  }
  header.from = *from;
  // The post goes to the poster's own address unless POST_DEST names another; an empty POST_DEST
  // counts as not given.
  header.to = *from;
  if (config.dest && !config.dest->empty()) {
    const std::optional<FtnAddress> to = ParseFtnAddress(*config.dest);
    if (!to) {
      return PostProblem{"POST_DEST " + *config.dest +
                         " is no address of the form zone:net/node[.point]"};
    }
    header.to = *to;
  }
  if (config.password) {
    // Refused here because Header would otherwise drop the characters past the eighth without a
    // word.
    if (config.password->size() > kMaxPacketPassword) {
      return PostProblem{"POST_PASSWORD is longer than " +
                         std::to_string(kMaxPacketPassword) +
                         " characters, the most a packet holds"};
    }
    header.password = *config.password;
  }
  if (config.split) {
    const std::optional<int> split = ConfigCount(*config.split, kMaxPostSplit);
    // The lower bound is tested here: 1023 is refused and 1024 passes, so the cast to size_t never
    // sees a negative number.
    if (!split || *split < kMinPostSplit) {
      return PostProblem{"POST_SPLIT " + *config.split +
                         " is no whole number from " +
                         std::to_string(kMinPostSplit) + " to " +
                         std::to_string(kMaxPostSplit)};
    }
    settings->split = static_cast<std::size_t>(*split);
  }
  header.from_name = config.from_name && !config.from_name->empty()
                         ? *config.from_name
                         : "TORV";
  header.to_name =
      config.to_name && !config.to_name->empty() ? *config.to_name : "All";
  // Left out of the header, since the default subject depends on the report; PostRun::Run fills it
  // in.
  if (config.subject && !config.subject->empty()) {
    settings->subject = config.subject;
  }
  // The BBS name stands in for a missing or empty origin and may itself be empty, which is not
  // refused.
  header.origin = config.origin && !config.origin->empty()
                      ? *config.origin
                      : std::string(bbs_name);
  return std::nullopt;
}

}  // namespace torv
