// Reading the areas and group names of crashmail.prefs.
#include "common/sources/crashmail_prefs.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "common/text/cp437.h"
#include "common/text/text.h"

namespace torv {
namespace {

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

// The words of a line one after another: a view into the line, or, for a
// word with a backslash in it, into a text of its own.
class WordCursor {
 public:
  explicit WordCursor(std::string_view line) : line_(line) {}

  // Puts the next word into *word (valid until the next call); false after
  // the last one.
  bool Next(std::string_view* word) {
    while (at_ < line_.size() && IsBlank(line_[at_])) {
      ++at_;
    }
    if (at_ >= line_.size()) {
      return false;
    }
    const bool quoted = line_[at_] == '"';
    if (quoted) {
      ++at_;
    }
    // A quoted word without its closing quote runs to the end of the line.
    const std::size_t start = at_;
    bool escaped = false;
    while (at_ < line_.size() &&
           (quoted ? line_[at_] != '"' : !IsBlank(line_[at_]))) {
      if (line_[at_] == '\\' && at_ + 1 < line_.size()) {
        escaped = true;
        ++at_;
      }
      ++at_;
    }
    const std::string_view raw = line_.substr(start, at_ - start);
    if (quoted && at_ < line_.size()) {
      ++at_;  // the closing quote
    }
    if (!escaped) {
      *word = raw;
      return true;
    }
    // A backslash takes the character after it as it is.
    text_.clear();
    for (std::size_t k = 0; k < raw.size(); ++k) {
      if (raw[k] == '\\' && k + 1 < raw.size()) {
        ++k;
      }
      text_.push_back(raw[k]);
    }
    *word = text_;
    return true;
  }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
  std::string text_;
};

enum class Keyword { kOther, kArea, kNetmail, kLocalArea, kGroup, kGroupName };

// The keywords read, as written in upper case.
struct Known {
  std::string_view upper;
  Keyword keyword;
};
constexpr Known kKnown[] = {
    {"AREA", Keyword::kArea},           {"NETMAIL", Keyword::kNetmail},
    {"LOCALAREA", Keyword::kLocalArea}, {"GROUP", Keyword::kGroup},
    {"GROUPNAME", Keyword::kGroupName},
};

Keyword KeywordOf(std::string_view word) {
  for (const Known& known : kKnown) {
    if (word.size() == known.upper.size() &&
        StartsWithWord(word, known.upper)) {
      return known.keyword;
    }
  }
  return Keyword::kOther;
}

// The keyword as written in upper case; empty for kOther.
std::string_view NameOf(Keyword keyword) {
  for (const Known& known : kKnown) {
    if (known.keyword == keyword) {
      return known.upper;
    }
  }
  return "";
}

// Takes the file line by line, keeping the area the GROUP lines belong to.
class CrashMailParser {
 public:
  // `size`: the bytes of the file, for the room its areas take.
  CrashMailParser(const std::string& file_name, std::uint64_t size)
      : file_name_(file_name) {
    // An area takes an AREA line and an EXPORT line, 64 bytes at the very
    // least: room made once and never moved. Room not taken is never
    // touched, so it costs no memory.
    file_.areas.reserve(static_cast<std::size_t>(size / 64));
  }

  void Line(std::string_view line);
  TosserFile Finish() { return std::move(file_); }

 private:
  // The area the GROUP lines belong to: an echo area, another kind of area
  // (nothing to note), or none yet.
  enum class Context { kNone, kEchoArea, kOtherArea };

  const std::string& file_name_;
  TosserFile file_;
  Context context_ = Context::kNone;
  std::size_t number_ = 0;
};

void CrashMailParser::Line(std::string_view line) {
  ++number_;
  if (line.empty() || line.front() == ';') {
    return;
  }
  // The keyword first: most lines of a large file (EXPORT, DESCRIPTION)
  // need no more than that.
  WordCursor words(line);
  std::string_view word;
  if (!words.Next(&word)) {
    return;
  }
  const Keyword keyword = KeywordOf(word);
  switch (keyword) {
    case Keyword::kOther:
      break;
    case Keyword::kArea:
    case Keyword::kNetmail:
    case Keyword::kLocalArea: {
      const auto malformed = [&] {
        return MalformedLine(
            file_name_, number_,
            std::string(NameOf(keyword)) + " needs a tag and an address");
      };
      std::string_view tag;
      std::string_view aka;
      if (!words.Next(&tag) || tag.empty()) {
        throw malformed();
      }
      std::string tag_kept(tag);
      if (!words.Next(&aka)) {
        throw malformed();
      }
      if (keyword != Keyword::kArea || IsSpecialTag(tag_kept)) {
        context_ = Context::kOtherArea;
        break;
      }
      // No message base after the address: the area is passed on only.
      std::string_view base;
      const bool passthru = !words.Next(&base);
      file_.areas.push_back(TosserArea{std::move(tag_kept), "", passthru});
      context_ = Context::kEchoArea;
      break;
    }
    case Keyword::kGroup: {
      if (context_ == Context::kNone) {
        throw MalformedLine(file_name_, number_,
                            "GROUP comes before any AREA line");
      }
      std::string_view group;
      if (!words.Next(&group)) {
        throw MalformedLine(file_name_, number_, "GROUP needs a group");
      }
      if (context_ == Context::kEchoArea) {
        file_.areas.back().group.assign(group);
      }
      break;
    }
    case Keyword::kGroupName: {
      std::string_view group;
      std::string_view description;
      constexpr std::string_view kWhat =
          "GROUPNAME needs a group and a description";
      if (!words.Next(&group) || group.empty()) {
        throw MalformedLine(file_name_, number_, kWhat);
      }
      std::string group_kept(group);
      if (!words.Next(&description)) {
        throw MalformedLine(file_name_, number_, kWhat);
      }
      file_.group_descriptions.emplace_back(std::move(group_kept),
                                            std::string(description));
      break;
    }
  }
}

// Where a window's whole lines end: after its last line end, or 0 when it
// has none. A CR as the window's last byte may be the first half of a CR
// LF, so it waits for the next window.
std::size_t WholeLinesEnd(std::string_view window) {
  std::size_t end = window.find_last_of("\r\n");
  if (end != std::string_view::npos && end + 1 == window.size() &&
      window[end] == '\r') {
    end = end == 0 ? std::string_view::npos
                   : window.find_last_of("\r\n", end - 1);
  }
  return end == std::string_view::npos ? 0 : end + 1;
}

// Where a window's first line ends (after its line end), or 0 when no line
// surely ends in it.
std::size_t FirstLineEnd(std::string_view window) {
  const std::size_t end = window.find_first_of("\r\n");
  if (end == std::string_view::npos ||
      (window[end] == '\r' && end + 1 == window.size())) {
    return 0;
  }
  return window[end] == '\r' && window[end + 1] == '\n' ? end + 2 : end + 1;
}

}  // namespace

std::vector<std::string> CrashMailWords(std::string_view line) {
  std::vector<std::string> words;
  WordCursor cursor(line);
  for (std::string_view word; cursor.Next(&word);) {
    words.emplace_back(word);
  }
  return words;
}

TosserFile ParseCrashMailPrefs(std::string_view text,
                               const std::string& file_name) {
  CrashMailParser parser(file_name, text.size());
  TextLines lines(text);
  for (std::string_view line; lines.Next(&line);) {
    parser.Line(line);
  }
  return parser.Finish();
}

TosserFile ReadCrashMailPrefs(FileSystem& files, Environment& /*environment*/,
                              const std::string& file_name) {
  return ReadCrashMailPrefsInWindows(files, file_name, kCrashMailPrefsWindow);
}

TosserFile ReadCrashMailPrefsInWindows(FileSystem& files,
                                       const std::string& file_name,
                                       std::size_t window_size) {
  const std::unique_ptr<File> file = OpenTosserFile(files, file_name);
  std::uint64_t size = 0;
  if (!file->Size(&size).ok()) {
    size = 0;
  }
  CrashMailParser parser(file_name, std::min(size, kMaxTosserFileBytes));
  const auto parse = [&parser](std::string_view text) {
    TextLines lines(text);
    for (std::string_view line; lines.Next(&line);) {
      parser.Line(line);
    }
  };
  // The lines are parsed where they were read; only a line that one window
  // begins and the next ends is put together.
  std::string window;
  std::string carried;
  std::uint64_t total = 0;
  for (;;) {
    const Status read =
        file->Read(std::max<std::size_t>(window_size, 1), &window);
    if (!read.ok()) {
      throw SourceFailure(
          "Error reading " + file_name + " (" + DosErrorText(read.code()) + ")",
          true);
    }
    total += window.size();
    if (total > kMaxTosserFileBytes) {
      throw SourceFailure("Error reading " + file_name + " (larger than " +
                              std::to_string(kMaxTosserFileBytes >> 20) +
                              " MiB)",
                          true);
    }
    if (window.empty()) {
      parse(carried);
      return parser.Finish();
    }
    const std::string_view text = window;
    const std::size_t whole = WholeLinesEnd(text);
    std::size_t from = 0;
    if (!carried.empty()) {
      // The carried line ends with the first line end of this window.
      const std::size_t first = FirstLineEnd(text);
      if (first == 0) {
        carried.append(text);
        continue;
      }
      carried.append(text.substr(0, first));
      parse(carried);
      carried.clear();
      from = first;
    }
    parse(text.substr(from, whole - from));
    carried.assign(text.substr(whole));
  }
}

}  // namespace torv
