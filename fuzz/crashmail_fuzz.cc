// Fuzz target: the input as CrashMail's crashmail.prefs. The reading must
// not depend on the line ends or on a comment line in front, the words of
// every line must survive being quoted again, and the areas must be those
// a plain walk over the AREA lines finds.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/sources/crashmail_prefs.h"
#include "common/sources/tosser_file.h"
#include "common/text/cp437.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/test_doubles.h"

namespace {

using torv::TosserArea;
using torv::TosserFile;

constexpr char kPrefs[] = "prefs";

// What a reading gave: the file, or the failure line.
struct Outcome {
  std::optional<TosserFile> file;
  std::string failure;
};

template <typename Read>
Outcome OutcomeOf(Read read) {
  Outcome outcome;
  try {
    outcome.file = read();
  } catch (const torv::SourceFailure& failure) {
    FUZZ_CHECK(failure.logged());
    outcome.failure = failure.message();
  }
  return outcome;
}

Outcome Parse(std::string_view text) {
  return OutcomeOf([&] { return torv::ParseCrashMailPrefs(text, kPrefs); });
}

bool SameFile(const TosserFile& a, const TosserFile& b) {
  return a.areas == b.areas && a.group_descriptions == b.group_descriptions;
}

bool SameOutcome(const Outcome& a, const Outcome& b) {
  return a.file.has_value() == b.file.has_value() && a.failure == b.failure &&
         (!a.file || SameFile(*a.file, *b.file));
}

// The failure line with its line number moved on by `by`.
std::string MovedOn(const std::string& failure, std::size_t by) {
  const std::string prefix = std::string("Error in ") + kPrefs + " line ";
  FUZZ_CHECK(failure.starts_with(prefix));
  const std::size_t colon = failure.find(':', prefix.size());
  FUZZ_CHECK(colon != std::string::npos);
  const std::size_t line =
      std::stoul(failure.substr(prefix.size(), colon - prefix.size()));
  return prefix + std::to_string(line + by) + failure.substr(colon);
}

// A word list written back as a line: every word in quotes, with its quotes
// and backslashes escaped.
std::string Quoted(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    line += " \"";
    for (char c : word) {
      if (c == '"' || c == '\\') {
        line.push_back('\\');
      }
      line.push_back(c);
    }
    line += "\"";
  }
  return line;
}

bool IsSpecialTag(const std::string& tag) {
  const std::string upper = torv::UpperCaseText(tag);
  return upper == "BAD" || upper == "DEFAULT" || upper.starts_with("DEFAULT_");
}

// The areas of a file that reads, found the plain way: each AREA line with
// a tag that is no template, passthru when it names no message base, and
// the group of the last GROUP line before the next area of any kind.
std::vector<TosserArea> WalkAreas(std::string_view text) {
  std::vector<TosserArea> areas;
  bool owner_is_echo_area = false;
  torv::TextLines lines(text);
  for (std::string_view line; lines.Next(&line);) {
    if (!line.empty() && line.front() == ';') {
      continue;
    }
    const std::vector<std::string> words = torv::CrashMailWords(line);
    if (words.empty()) {
      continue;
    }
    const std::string keyword = torv::UpperCaseText(words[0]);
    if (keyword == "AREA" || keyword == "NETMAIL" || keyword == "LOCALAREA") {
      owner_is_echo_area = keyword == "AREA" && !IsSpecialTag(words[1]);
      if (owner_is_echo_area) {
        areas.push_back(TosserArea{words[1], "", words.size() < 4});
      }
    } else if (keyword == "GROUP" && owner_is_echo_area) {
      areas.back().group = words[1];
    }
  }
  return areas;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const Outcome parsed = Parse(bytes);

  // Through the file system as the program reads it.
  torv::testing::MemoryFileSystem files;
  files.Add(kPrefs, bytes);
  FUZZ_CHECK(SameOutcome(parsed, OutcomeOf([&] {
                           return torv::ReadCrashMailPrefs(
                               files, torv::NoEnvironment(), kPrefs);
                         })));

  // In small windows, which cut lines and CR LFs at every place: the same.
  for (const std::size_t window : {std::size_t{1}, 2 + size % 11}) {
    FUZZ_CHECK(SameOutcome(parsed, OutcomeOf([&] {
                             return torv::ReadCrashMailPrefsInWindows(
                                 files, kPrefs, window);
                           })));
  }

  // CR LF for every lone LF: the same lines.
  std::string crlf;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
      crlf.push_back('\r');
    }
    crlf.push_back(bytes[i]);
  }
  FUZZ_CHECK(SameOutcome(parsed, Parse(crlf)));

  // A comment line in front moves a failure on by one line and changes
  // nothing else.
  const Outcome commented = Parse(";\n" + std::string(bytes));
  if (parsed.file) {
    FUZZ_CHECK(commented.file && SameFile(*parsed.file, *commented.file));
  } else {
    FUZZ_CHECK(!commented.file);
    FUZZ_CHECK(commented.failure == MovedOn(parsed.failure, 1));
  }

  torv::TextLines lines(bytes);
  for (std::string_view line; lines.Next(&line);) {
    const std::vector<std::string> words = torv::CrashMailWords(line);
    FUZZ_CHECK(torv::CrashMailWords(Quoted(words)) == words);
  }

  if (!parsed.file) {
    return 0;
  }
  FUZZ_CHECK(parsed.file->areas == WalkAreas(bytes));
  for (const TosserArea& area : parsed.file->areas) {
    FUZZ_CHECK(!area.echo_tag.empty() && !IsSpecialTag(area.echo_tag));
  }
  for (const auto& [group, description] : parsed.file->group_descriptions) {
    FUZZ_CHECK(!group.empty());
  }
  return 0;
}
