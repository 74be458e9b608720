// The posting program's keys of the configuration file: where the packet
// goes (POST_DIR), the echo (POST_AREA), the addresses, names, subject,
// origin, password and part size of the messages; and the report writer's
// keys, which shape the report's text as they shape its bulletins.
#ifndef TORV_POSTER_POST_CONFIG_H_
#define TORV_POSTER_POST_CONFIG_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "common/run/config.h"
#include "poster/packet_writer.h"
#include "textwriter/report_config.h"

namespace torv {

inline constexpr std::size_t kDefaultPostSplit = 10240;
inline constexpr int kMinPostSplit = 1024;
inline constexpr int kMaxPostSplit = 1000000;

// The keys as written; nullopt where the file does not give one.
struct PostConfig {
  std::optional<std::string> dir;  // a directory value
  std::optional<std::string> area;
  std::optional<std::string> address;
  std::optional<std::string> dest;
  std::optional<std::string> from_name;
  std::optional<std::string> to_name;
  std::optional<std::string> subject;
  std::optional<std::string> origin;
  std::optional<std::string> password;
  std::optional<std::string> split;
};

// Reads the posting program's keys into a PostConfig and the report
// writer's into a ReportConfig.
class PostKeys : public ProgramKeys {
 public:
  PostKeys(PostConfig* post, ReportConfig* report)
      : post_(post), report_keys_(report) {}
  void Apply(const ConfigLine& line) override;

 private:
  PostConfig* post_;
  ReportKeys report_keys_;
};

// A post as the configuration asks for it, every key checked.
struct PostSettings {
  std::string dir;    // ending in a directory separator
  PostHeader header;  // all but the product, the date and the subject
  std::optional<std::string> subject;  // POST_SUBJECT, when given
  std::size_t split = kDefaultPostSplit;
};

// What is wrong with the keys, in a line that names the key.
struct PostProblem {
  std::string message;
};

// The settings of the keys, the BBS name the default origin; or the first
// key that is missing or cannot be used. Over-long names and subjects are
// not refused: the packet keeps what fits (PostCuts).
std::optional<PostProblem> CheckPostConfig(const PostConfig& config,
                                           std::string_view bbs_name,
                                           PostSettings* settings);

}  // namespace torv

#endif  // TORV_POSTER_POST_CONFIG_H_
