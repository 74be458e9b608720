// Reading the echo areas and group descriptions of a fidoconfig file: the
// line handling hpt's configuration library does before it looks at a
// keyword (continuation, comments, conditions, variables, includes), then
// the three keywords that matter here.
#include "common/sources/fidoconfig.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/text/text.h"

namespace torv {
namespace {

// Files open at once. A deeper nesting is a loop that names one file in two
// ways ("a" and "./a"), which the names alone do not show.
constexpr std::size_t kMaxIncludeDepth = 32;
// The longest line once its variables are filled in. A variable set to
// itself twice over doubles with every "set" line; hpt has no bound.
constexpr std::size_t kMaxLineLength = std::size_t{64} << 10;
// The longest side of a wildcard condition, which keeps the matching of
// each condition short.
constexpr std::size_t kMaxWildcardOperand = 1024;
// What commentChar accepts; hpt passes by any other character.
constexpr std::string_view kCommentCharacters = "!#$%;";
// The area options that take the word after them; the others stand alone.
constexpr std::string_view kOptionsWithValue[] = {
    "B",      "P",      "$M",        "A",           "LR",  "LW",
    "TOOOLD", "TOONEW", "DUPECHECK", "DUPEHISTORY", "SCAN"};

// isspace() of the C locale, which hpt uses in most places.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string AsciiUpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    c = AsciiUpper(c);
  }
  return upper;
}

std::string_view SkipSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

std::string_view SkipBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) {
    text.remove_prefix(1);
  }
  return text;
}

std::string_view TrimTrailingSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// The words of a text, separated by blanks.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  for (;;) {
    text = SkipBlanks(text);
    if (text.empty()) {
      return words;
    }
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) {
      ++end;
    }
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

// ------------------------------------------------------------- wildcards

// One element of a wildcard pattern: "*" stands for any run of characters,
// every other element for exactly one.
struct PatternElement {
  enum class Kind { kStar, kAny, kDigit, kExact, kLetter, kSet };
  Kind kind = Kind::kAny;
  char c = 0;             // kExact, kLetter
  std::string_view set;   // kSet: the members between "[" (or "[!") and "]"
  bool inverted = false;  // kSet

  bool Matches(char text) const;
};

// Whether chr is one of the members of a set: characters, "a-z" ranges and
// "\" taking the character after it.
bool SetContains(std::string_view set, char chr) {
  const auto byte = [](char c) { return static_cast<unsigned char>(c); };
  bool found = false;
  std::size_t i = 0;
  while (i < set.size()) {
    char low = set[i++];
    if (low == '\\' && i < set.size()) {
      low = set[i++];
    }
    if (i + 1 < set.size() && set[i] == '-') {
      ++i;
      if (set[i] == '\\' && i + 1 < set.size()) {
        ++i;
      }
      const char high = set[i++];
      found = found || (byte(chr) >= byte(low) && byte(chr) <= byte(high));
    } else {
      found = found || chr == low;
    }
  }
  return found;
}

bool PatternElement::Matches(char text) const {
  switch (kind) {
    case Kind::kAny:
      return true;
    case Kind::kDigit:
      return text >= '0' && text <= '9';
    case Kind::kExact:
      return text == c;
    case Kind::kLetter:
      return AsciiUpper(text) == AsciiUpper(c);
    case Kind::kSet:
      return SetContains(set, text) != inverted;
    case Kind::kStar:
      break;
  }
  return false;
}

PatternElement Element(PatternElement::Kind kind, char c = 0) {
  PatternElement element;
  element.kind = kind;
  element.c = c;
  return element;
}

// The elements of a pattern. A "[" without its "]" is an ordinary
// character; the first member of a set may be "]".
std::vector<PatternElement> ParsePattern(std::string_view pattern) {
  using Kind = PatternElement::Kind;
  std::vector<PatternElement> elements;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i++];
    if (c == '*') {
      if (elements.empty() || elements.back().kind != Kind::kStar) {
        elements.push_back(Element(Kind::kStar));
      }
    } else if (c == '?') {
      elements.push_back(Element(Kind::kAny));
    } else if (c == '#') {
      elements.push_back(Element(Kind::kDigit));
    } else if (c == '\\') {
      elements.push_back(
          Element(Kind::kExact, i < pattern.size() ? pattern[i++] : c));
    } else if (c == '[') {
      const bool inverted = i < pattern.size() && pattern[i] == '!';
      const std::size_t first = i + (inverted ? 1 : 0);
      std::size_t end = first;
      bool closed = false;
      while (end < pattern.size()) {
        if (pattern[end] == '\\') {
          ++end;
        }
        ++end;
        if (end < pattern.size() && pattern[end] == ']') {
          closed = true;
          break;
        }
      }
      if (closed) {
        PatternElement element = Element(Kind::kSet);
        element.set = pattern.substr(first, end - first);
        element.inverted = inverted;
        elements.push_back(element);
        i = end + 1;
      } else {
        elements.push_back(Element(Kind::kLetter, c));
      }
    } else {
      elements.push_back(Element(Kind::kLetter, c));
    }
  }
  return elements;
}

// ------------------------------------------------------------- the reader

// What an EchoAreaDefaults line gives the echo areas after it.
struct AreaDefaults {
  std::string group;
  bool passthru = false;
};

// One if, ifdef or ifndef whose endif has not come yet.
struct OpenCondition {
  bool state;     // its lines count (as far as it decides)
  bool in_else;   // its else has come
  bool was_true;  // one of its branches counted
  std::string directive;
  std::string file;
  std::size_t line;
};

class FidoConfigReader {
 public:
  FidoConfigReader(FileSystem& files, Environment& environment,
                   const std::string& main_file)
      : files_(files), environment_(environment), main_file_(main_file) {
    // What hpt sets before it reads: the folder of the main file ("./" for a
    // bare name), the system, the module, and the escapes of the
    // characters that would otherwise mean something.
    const std::size_t slash = main_file.rfind('/');
    SetVariable("configdir", slash == std::string::npos
                                 ? std::string("./")
                                 : main_file.substr(0, slash + 1));
    SetVariable("OS", "UNIX");
    SetVariable("module", "hpt");
    for (const char* escape : {"[", "`", "\"", "'", "#"}) {
      SetVariable(escape, escape);
    }
  }

  TosserFile Read(std::string_view main_text) {
    ReadFile(main_file_, main_text);
    if (!conditions_.empty()) {
      const OpenCondition& open = conditions_.back();
      throw MalformedLine(open.file, open.line,
                          open.directive + " without endif");
    }
    return std::move(result_);
  }

 private:
  [[noreturn]] void Fail(std::string_view what) const {
    throw MalformedLine(file_, line_, what);
  }

  void ReadFile(const std::string& name, std::string_view text) {
    open_files_.push_back(name);
    seen_files_.insert(name);
    std::string outer_file = std::exchange(file_, name);
    const std::size_t outer_line = line_;
    std::size_t number = 0;
    std::size_t at = 0;
    std::string line;
    while (at < text.size()) {
      line.clear();
      const std::size_t first = number + 1;
      // A line that ends in a blank and a backslash goes on in the next.
      for (;;) {
        const std::size_t end = text.find('\n', at);
        std::string_view physical = text.substr(
            at,
            end == std::string_view::npos ? std::string_view::npos : end - at);
        at = end == std::string_view::npos ? text.size() : end + 1;
        ++number;
        physical = physical.substr(0, physical.find('\0'));
        for (char c : physical) {
          if (c != '\r') {
            line.push_back(c);
          }
        }
        const bool continued = line.size() >= 2 && line.back() == '\\' &&
                               IsBlank(line[line.size() - 2]);
        if (!continued) {
          break;
        }
        line.pop_back();
        if (at >= text.size()) {
          break;
        }
      }
      line_ = first;
      Line(line);
    }
    file_ = std::move(outer_file);
    line_ = outer_line;
    open_files_.pop_back();
  }

  void Line(std::string_view raw) {
    // The directives are looked for from the first non-space on; the other
    // lines lose only their leading blanks, as in hpt.
    std::size_t space = 0;
    while (space < raw.size() && IsSpace(raw[space])) {
      ++space;
    }
    std::size_t blanks = 0;
    while (blanks < raw.size() && IsBlank(raw[blanks])) {
      ++blanks;
    }
    const std::string_view text = StripComment(raw.substr(space));
    if (Conditional(text) || conditions_false_ > 0) {
      return;
    }
    if (StartsWithIgnoringCase(text, "set ")) {
      Set(Expand(text));
    } else if (StartsWithIgnoringCase(text, "include")) {
      Include(Expand(text));
    } else if (StartsWithIgnoringCase(text, "commentchar") &&
               text.size() > 11 && IsSpace(text[11])) {
      ChangeCommentCharacter(SkipSpace(text.substr(11)));
    } else {
      const std::string_view keyword_line =
          TrimTrailingSpace(raw.substr(blanks, space - blanks + text.size()));
      if (!keyword_line.empty()) {
        Keyword(Expand(keyword_line));
      }
    }
  }

  std::string_view StripComment(std::string_view text) const {
    if (text.empty()) {
      return text;
    }
    if (text.front() == comment_char_) {
      return {};
    }
    for (std::size_t at = text.find(comment_char_, 1);
         at != std::string_view::npos; at = text.find(comment_char_, at + 1)) {
      if (IsBlank(text[at - 1]) &&
          (at + 1 == text.size() || IsSpace(text[at + 1]))) {
        text = text.substr(0, at - 1);
        break;
      }
    }
    return TrimTrailingSpace(text);
  }

  // ---------------------------------------------------------- variables

  std::optional<std::string> Variable(const std::string& name) {
    const auto it = variables_.find(AsciiUpperText(name));
    if (it != variables_.end()) {
      if (it->second.empty()) {
        return std::nullopt;
      }
      return it->second;
    }
    return environment_.Get(name);
  }

  // As hpt's setvar: the old value goes, and an empty value is not kept
  // (unless a variable of an empty name is set, a quirk kept on purpose).
  void SetVariable(const std::string& name, const std::string& value) {
    const std::string key = AsciiUpperText(name);
    variables_.erase(key);
    if (value.empty() && !Variable("")) {
      return;
    }
    variables_[key] = value;
  }

  // The line with its variables filled in. Refuses a backquoted command,
  // which hpt would run here.
  std::string Expand(std::string_view text) {
    if (text.find_first_of("[`") == std::string_view::npos) {
      return std::string(text);
    }
    std::string expanded;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      const std::size_t close = c == '`'   ? text.find('`', i + 1)
                                : c == '[' ? text.find(']', i + 1)
                                           : std::string_view::npos;
      if (close == std::string_view::npos) {
        expanded.push_back(c);
      } else if (c == '`') {
        Fail("a `command` is not run");
      } else {
        if (const std::optional<std::string> value =
                Variable(std::string(text.substr(i + 1, close - i - 1)))) {
          expanded += *value;
        }
        i = close;
      }
      if (expanded.size() > kMaxLineLength) {
        Fail("the line is longer than " + std::to_string(kMaxLineLength) +
             " characters once its variables are filled in");
      }
    }
    return expanded;
  }

  // "set NAME=VALUE", its variables filled in.
  void Set(std::string_view line) {
    const std::size_t equals = line.find('=', 4);
    if (equals == std::string_view::npos) {
      Fail("set needs a name, \"=\" and a value");
    }
    const std::string_view name =
        TrimTrailingSpace(SkipSpace(line.substr(4, equals - 4)));
    std::string_view value = SkipSpace(line.substr(equals + 1));
    if (!value.empty() && value.front() == '"') {
      std::size_t end = 1;
      while (end < value.size() &&
             !(value[end] == '"' && value[end - 1] != '\\')) {
        ++end;
      }
      value = value.substr(1, end - 1);
    }
    SetVariable(std::string(name), std::string(value));
  }

  void ChangeCommentCharacter(std::string_view rest) {
    if (rest.empty() ||
        kCommentCharacters.find(rest.front()) == std::string_view::npos) {
      return;
    }
    // [#] (or the old character) gives the comment character literally.
    SetVariable(std::string(1, comment_char_), "");
    comment_char_ = rest.front();
    SetVariable(std::string(1, comment_char_), std::string(1, comment_char_));
  }

  // --------------------------------------------------------- conditions

  // Handles a line of if, ifdef, ifndef, elseif, else or endif, whether or
  // not the lines around it count. False for any other line.
  bool Conditional(std::string_view text) {
    if (StartsWithIgnoringCase(text, "if ")) {
      const std::string line = Expand(text);
      Open("if", Evaluate(std::string_view(line).substr(3)));
    } else if (StartsWithIgnoringCase(text, "ifdef ") ||
               StartsWithIgnoringCase(text, "ifndef ")) {
      const bool negated = AsciiUpper(text[2]) == 'N';
      const std::string line = Expand(text);
      const std::string_view expanded = TrimTrailingSpace(line);
      const std::string_view name =
          SkipSpace(expanded.size() > 6 ? expanded.substr(6) : "");
      if (name.empty()) {
        Fail(std::string(negated ? "ifndef" : "ifdef") +
             " needs the name of a variable");
      }
      const bool defined = Variable(std::string(name)).has_value();
      Open(negated ? "ifndef" : "ifdef", defined != negated);
    } else if (StartsWithIgnoringCase(text, "elseif ") ||
               StartsWithIgnoringCase(text, "elif ")) {
      Innermost("elseif");
      const std::string line = Expand(text);
      OpenCondition& open = conditions_.back();
      if (open.was_true) {
        SetState(false);
      } else {
        open.was_true = Evaluate(std::string_view(line).substr(line.find(' ')));
        SetState(open.was_true);
      }
    } else if (StartsWithIgnoringCase(text, "else")) {
      Innermost("else");
      conditions_.back().in_else = true;
      SetState(!conditions_.back().was_true);
    } else if (StartsWithIgnoringCase(text, "endif")) {
      if (conditions_.empty()) {
        Fail("endif without if");
      }
      SetState(true);
      conditions_.pop_back();
    } else {
      return false;
    }
    return true;
  }

  // The condition an else or elseif belongs to; one after its else fails.
  void Innermost(std::string_view directive) const {
    if (conditions_.empty()) {
      Fail(std::string(directive) + " without if");
    }
    if (conditions_.back().in_else) {
      Fail(std::string(directive) + " after else");
    }
  }

  void Open(std::string directive, bool state) {
    conditions_.push_back(
        {true, false, state, std::move(directive), file_, line_});
    SetState(state);
  }

  // Sets the state of the innermost condition, keeping count of the false
  // ones: a line counts when none is.
  void SetState(bool state) {
    OpenCondition& open = conditions_.back();
    if (!open.state) {
      --conditions_false_;
    }
    open.state = state;
    if (!state) {
      ++conditions_false_;
    }
  }

  // "[not] A op B", op one of == != =~ !~.
  bool Evaluate(std::string_view expression) const {
    bool result = true;
    expression = SkipSpace(expression);
    if (StartsWithIgnoringCase(expression, "not ")) {
      result = false;
      expression = SkipSpace(expression.substr(4));
    }
    // The operator is the first one outside double quotes.
    std::size_t op = std::string_view::npos;
    bool quoted = false;
    for (std::size_t i = 0; i + 1 < expression.size(); ++i) {
      const char c = expression[i];
      const char next = expression[i + 1];
      if (c == '\\' && (next == '\\' || next == '"')) {
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (!quoted && (c == '=' || c == '!') &&
                 (next == '=' || next == '~')) {
        op = i;
        break;
      }
    }
    if (op == std::string_view::npos) {
      Fail("the condition has none of ==, !=, =~ and !~");
    }
    const std::string_view left = TrimTrailingSpace(expression.substr(0, op));
    const std::string_view right =
        TrimTrailingSpace(SkipSpace(expression.substr(op + 2)));
    if (expression[op] == '!') {
      result = !result;
    }
    if (expression[op + 1] == '~') {
      if (left.size() > kMaxWildcardOperand ||
          right.size() > kMaxWildcardOperand) {
        Fail("a wildcard condition compares more than " +
             std::to_string(kMaxWildcardOperand) + " characters");
      }
      // hpt reverses the result when the text matches: its =~ holds for a
      // text that does not match the pattern. Kept, so that the areas are
      // the ones hpt sees.
      return FidoConfigWildcardMatch(left, right) ? !result : result;
    }
    return EqualsIgnoringCase(left, right) ? result : !result;
  }

  // ------------------------------------------------------------ includes

  void Include(std::string_view line) {
    const std::string name(TrimTrailingSpace(SkipBlanks(line.substr(7))));
    if (name.empty()) {
      Fail("include needs a file name");
    }
    for (const std::string& open : open_files_) {
      if (open == name) {
        Fail("include loop: " + name + " is already being read");
      }
    }
    if (seen_files_.count(name) != 0) {
      Fail(name + " is included more than once");
    }
    if (open_files_.size() >= kMaxIncludeDepth) {
      Fail("includes are nested more than " + std::to_string(kMaxIncludeDepth) +
           " deep");
    }
    std::string text;
    try {
      text = ReadTosserFileText(files_, name);
    } catch (const SourceFailure& failure) {
      Fail(failure.message());
    }
    ReadFile(name, text);
  }

  // ------------------------------------------------------------ keywords

  void Keyword(std::string_view line) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) {
      return;
    }
    // What hpt hands the keyword: the text after the blank that ends it,
    // without leading blanks, or nothing when the line ends there.
    const std::size_t after =
        static_cast<std::size_t>(words[0].data() - line.data()) +
        words[0].size() + 1;
    const std::optional<std::string_view> rest =
        after < line.size()
            ? std::optional<std::string_view>(SkipBlanks(line.substr(after)))
            : std::nullopt;
    const std::string keyword = AsciiUpperText(words[0]);
    if (keyword == "ECHOAREA") {
      EchoArea(rest.value_or(""));
    } else if (keyword == "ECHOAREADEFAULTS") {
      Defaults(rest);
    } else if (keyword == "GRPDESC") {
      GroupDescription(rest.value_or(""));
    }
  }

  void EchoArea(std::string_view rest) {
    const std::vector<std::string_view> words = Words(rest);
    std::string_view tag = words.empty() ? "" : words[0];
    if (tag.size() >= 2 && tag.front() == '"' && tag.back() == '"') {
      tag = tag.substr(1, tag.size() - 2);
    }
    if (tag.empty()) {
      Fail("EchoArea needs an echotag");
    }
    TosserArea area{std::string(tag), defaults_.group, defaults_.passthru};
    std::size_t next = 1;
    if (next < words.size() && EqualsIgnoringCase(words[next], "passthrough")) {
      area.passthru = true;
      ++next;
    } else if (next < words.size() && IsPath(words[next])) {
      ++next;
    } else if (!area.passthru) {
      // With a passthru default the word after the tag may be an option.
      Fail("EchoArea " + area.echo_tag + " needs a path or Passthrough");
    }
    Options(words, next, false, &area.group, &area.passthru);
    result_.areas.push_back(std::move(area));
  }

  // hpt takes the word for the message base when a "/" comes in it before
  // any space.
  static bool IsPath(std::string_view word) {
    for (char c : word) {
      if (c == '/' || IsSpace(c)) {
        return c == '/';
      }
    }
    return false;
  }

  // EchoAreaDefaults: nothing, or OFF, ends the defaults; other words
  // replace them.
  void Defaults(std::optional<std::string_view> rest) {
    defaults_ = AreaDefaults{};
    if (!rest || StartsWithIgnoringCase(*rest, "off")) {
      return;
    }
    Options(Words(*rest), 0, true, &defaults_.group, &defaults_.passthru);
  }

  // The options from words[first] on. Links, their options and the options
  // not read here are passed by; an option's value is never taken for an
  // option.
  void Options(const std::vector<std::string_view>& words, std::size_t first,
               bool defaults_line, std::string* group, bool* passthru) const {
    for (std::size_t i = first; i < words.size(); ++i) {
      const std::string_view word = words[i];
      if (defaults_line && EqualsIgnoringCase(word, "passthrough")) {
        *passthru = true;
        continue;
      }
      if (word.front() != '-') {
        continue;
      }
      const std::string option = AsciiUpperText(word.substr(1));
      if (option == "PASS") {
        *passthru = true;
      } else if (option == "G") {
        if (i + 1 >= words.size()) {
          Fail("-g needs a group");
        }
        *group = std::string(words[++i]);
      } else if (option == "D") {
        i = SkipDescription(words, i);
      } else {
        for (std::string_view with_value : kOptionsWithValue) {
          if (option == with_value && i + 1 < words.size()) {
            ++i;
            break;
          }
        }
      }
    }
  }

  // The last word of the description after "-d" (at words[at]): one word,
  // or words from one that starts with a double quote to one that ends
  // with it.
  static std::size_t SkipDescription(const std::vector<std::string_view>& words,
                                     std::size_t at) {
    bool quoted = false;
    while (at + 1 < words.size()) {
      const std::string_view word = words[++at];
      if (word.front() == '"' && !quoted) {
        quoted = true;
        if (word.size() == 1) {
          continue;
        }
      }
      if (!quoted || word.back() == '"') {
        break;
      }
    }
    return at;
  }

  // grpDesc <group> <description>: the description is the rest of the
  // line; in double quotes, \" \n \r \t and \\ are read as escapes and the
  // closing quote ends it.
  void GroupDescription(std::string_view rest) {
    rest = SkipBlanks(rest);
    std::size_t name_end = 0;
    while (name_end < rest.size() && !IsBlank(rest[name_end])) {
      ++name_end;
    }
    std::string_view name = rest.substr(0, name_end);
    if (!name.empty() && name.front() == '"' && name.back() == '"') {
      name = name.size() >= 2 ? name.substr(1, name.size() - 2) : "";
    }
    std::string_view text = SkipBlanks(rest.substr(name_end));
    while (!text.empty() && IsBlank(text.back())) {
      text.remove_suffix(1);
    }
    if (name.empty() || text.empty()) {
      Fail("grpDesc needs a group and a description");
    }
    std::string description;
    if (text.front() != '"') {
      description = text;
    } else {
      for (std::size_t i = 1; i < text.size() && text[i] != '"'; ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
          c = text[++i];
          c = c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
        }
        description.push_back(c);
      }
    }
    result_.group_descriptions.emplace_back(std::string(name),
                                            std::move(description));
  }

  FileSystem& files_;
  Environment& environment_;
  const std::string main_file_;

  std::string file_;      // the file being read
  std::size_t line_ = 0;  // and the line, for the failures
  std::vector<std::string> open_files_;
  std::set<std::string> seen_files_;

  std::unordered_map<std::string, std::string> variables_;  // by name upper
  char comment_char_ = '#';
  std::vector<OpenCondition> conditions_;
  std::size_t conditions_false_ = 0;

  AreaDefaults defaults_;
  TosserFile result_;
};

}  // namespace

bool FidoConfigWildcardMatch(std::string_view text, std::string_view pattern) {
  using Kind = PatternElement::Kind;
  const std::vector<PatternElement> elements = ParsePattern(pattern);
  // Every element but "*" takes one character, so the last "*" is the only
  // one to move on when a match fails: linear in most cases, at worst the
  // product of the lengths.
  std::size_t t = 0;
  std::size_t e = 0;
  std::size_t star = elements.size();
  std::size_t resume = 0;
  while (t < text.size()) {
    if (e < elements.size() && elements[e].kind == Kind::kStar) {
      star = e++;
      resume = t;
    } else if (e < elements.size() && elements[e].Matches(text[t])) {
      ++e;
      ++t;
    } else if (star < elements.size()) {
      e = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (e < elements.size() && elements[e].kind == Kind::kStar) {
    ++e;
  }
  return e == elements.size();
}

TosserFile ParseFidoConfig(std::string_view text, const std::string& file_name,
                           FileSystem& files, Environment& environment) {
  return FidoConfigReader(files, environment, file_name).Read(text);
}

TosserFile ReadFidoConfig(FileSystem& files, Environment& environment,
                          const std::string& file_name) {
  return ParseFidoConfig(ReadTosserFileText(files, file_name), file_name, files,
                         environment);
}

}  // namespace torv
