// Reading the areas and group names of crashmail.prefs.
#include "common/crashmail_prefs.h"

#include "common/cp437.h"

namespace torv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// CrashMail's bad area and its templates for new areas.
bool IsSpecialTag(std::string_view tag) {
  const std::string upper = UpperCaseText(tag);
  return upper == "BAD" || upper == "DEFAULT" || upper.starts_with("DEFAULT_");
}

}  // namespace

std::vector<std::string> CrashMailWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && IsBlank(line[at])) {
      ++at;
    }
    if (at >= line.size()) {
      return words;
    }
    std::string& word = words.emplace_back();
    const bool quoted = line[at] == '"';
    if (quoted) {
      ++at;
    }
    // A quoted word without its closing quote runs to the end of the line.
    while (at < line.size() &&
           (quoted ? line[at] != '"' : !IsBlank(line[at]))) {
      if (line[at] == '\\' && at + 1 < line.size()) {
        ++at;
      }
      word.push_back(line[at++]);
    }
    if (quoted && at < line.size()) {
      ++at;  // the closing quote
    }
  }
}

TosserFile ParseCrashMailPrefs(std::string_view text,
                               const std::string& file_name) {
  TosserFile file;
  // The area the GROUP lines belong to: an echo area (its index), another
  // kind of area (nothing to note), or none yet.
  enum class Context { kNone, kEchoArea, kOtherArea } context = Context::kNone;
  std::size_t number = 0;
  for (std::string_view line : SplitLines(text)) {
    ++number;
    if (line.empty() || line.front() == ';') {
      continue;
    }
    const std::vector<std::string> words = CrashMailWords(line);
    if (words.empty()) {
      continue;
    }
    const std::string keyword = UpperCaseText(words[0]);
    if (keyword == "AREA" || keyword == "NETMAIL" || keyword == "LOCALAREA") {
      if (words.size() < 3 || words[1].empty()) {
        throw MalformedLine(file_name, number,
                            keyword + " needs a tag and an address");
      }
      if (keyword != "AREA" || IsSpecialTag(words[1])) {
        context = Context::kOtherArea;
        continue;
      }
      // No message base after the address: the area is passed on only.
      file.areas.push_back(TosserArea{words[1], "", words.size() < 4});
      context = Context::kEchoArea;
    } else if (keyword == "GROUP") {
      if (context == Context::kNone) {
        throw MalformedLine(file_name, number,
                            "GROUP comes before any AREA line");
      }
      if (words.size() < 2) {
        throw MalformedLine(file_name, number, "GROUP needs a group");
      }
      if (context == Context::kEchoArea) {
        file.areas.back().group = words[1];
      }
    } else if (keyword == "GROUPNAME") {
      if (words.size() < 3 || words[1].empty()) {
        throw MalformedLine(file_name, number,
                            "GROUPNAME needs a group and a description");
      }
      file.group_descriptions.emplace_back(words[1], words[2]);
    }
  }
  return file;
}

TosserFile ReadCrashMailPrefs(FileSystem& files, Environment& /*environment*/,
                              const std::string& file_name) {
  return ParseCrashMailPrefs(ReadTosserFileText(files, file_name), file_name);
}

}  // namespace torv
