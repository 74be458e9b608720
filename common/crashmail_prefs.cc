// Reading the areas and group names of crashmail.prefs.
#include "common/crashmail_prefs.h"

#include <algorithm>

#include "common/cp437.h"

namespace torv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the text starts with the upper-case word, in any case.
bool StartsWithWord(std::string_view text, std::string_view upper_word) {
  if (text.size() < upper_word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < upper_word.size(); ++i) {
    if (UpperCaseChar(text[i]) != upper_word[i]) {
      return false;
    }
  }
  return true;
}

// CrashMail's bad area and its templates for new areas.
bool IsSpecialTag(std::string_view tag) {
  return (tag.size() == 3 && StartsWithWord(tag, "BAD")) ||
         (tag.size() == 7 && StartsWithWord(tag, "DEFAULT")) ||
         StartsWithWord(tag, "DEFAULT_");
}

}  // namespace

std::vector<std::string> CrashMailWords(std::string_view line) {
  std::vector<std::string> words;
  CrashMailWords(line, &words);
  return words;
}

void CrashMailWords(std::string_view line, std::vector<std::string>* words,
                    std::size_t most) {
  // The strings of *words are reused, so that reading a large file makes
  // few allocations.
  std::size_t count = 0;
  std::size_t at = 0;
  while (count < most) {
    while (at < line.size() && IsBlank(line[at])) {
      ++at;
    }
    if (at >= line.size()) {
      break;
    }
    if (count == words->size()) {
      words->emplace_back();
    }
    std::string& word = (*words)[count++];
    word.clear();
    const bool quoted = line[at] == '"';
    if (quoted) {
      ++at;
    }
    // A quoted word without its closing quote runs to the end of the line.
    while (at < line.size()) {
      // The plain run up to the next character that ends the word or
      // escapes one, copied in one piece.
      std::size_t end = at;
      while (end < line.size() && line[end] != '\\' &&
             (quoted ? line[end] != '"' : !IsBlank(line[end]))) {
        ++end;
      }
      word.append(line.substr(at, end - at));
      at = end;
      if (at >= line.size() || line[at] != '\\') {
        break;
      }
      if (at + 1 < line.size()) {
        ++at;
      }
      word.push_back(line[at++]);
    }
    if (quoted && at < line.size()) {
      ++at;  // the closing quote
    }
  }
  words->resize(count);
}

TosserFile ParseCrashMailPrefs(std::string_view text,
                               const std::string& file_name) {
  TosserFile file;
  // About one area in three lines: room made once, not grown in steps.
  file.areas.reserve(
      static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) / 3);
  // The area the GROUP lines belong to: an echo area (its index), another
  // kind of area (nothing to note), or none yet.
  enum class Context { kNone, kEchoArea, kOtherArea } context = Context::kNone;
  std::size_t number = 0;
  std::vector<std::string> words;
  std::string keyword;
  TextLines lines(text);
  for (std::string_view line; lines.Next(&line);) {
    ++number;
    if (line.empty() || line.front() == ';') {
      continue;
    }
    // The keyword first: most lines of a large file (EXPORT, DESCRIPTION)
    // need no more than that.
    CrashMailWords(line, &words, 1);
    if (words.empty()) {
      continue;
    }
    keyword = UpperCaseText(words[0]);
    if (keyword != "AREA" && keyword != "NETMAIL" && keyword != "LOCALAREA" &&
        keyword != "GROUP" && keyword != "GROUPNAME") {
      continue;
    }
    CrashMailWords(line, &words, 4);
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
