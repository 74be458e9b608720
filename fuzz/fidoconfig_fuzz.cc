// Fuzz target: the input as a fidoconfig file, read as the main file and as
// a file that a one-line main file includes; both readings must agree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/sources/fidoconfig.h"
#include "common/sources/tosser_file.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/test_doubles.h"

namespace {

constexpr char kInput[] = "input.cfg";
constexpr char kWrapper[] = "main.cfg";

// What a reading gave: the file, or the failure line.
struct Outcome {
  bool read = false;
  torv::TosserFile file;
  std::string failure;

  bool operator==(const Outcome& other) const {
    return read == other.read && file.areas == other.file.areas &&
           file.group_descriptions == other.file.group_descriptions &&
           failure == other.failure;
  }
};

Outcome ReadConfig(torv::FileSystem& files, const std::string& main_file) {
  torv::testing::FakeEnvironment environment{{"HOST", "node1"},
                                             {"FIDO", "/var/spool/fido"}};
  Outcome outcome;
  try {
    outcome.file = torv::ReadFidoConfig(files, environment, main_file);
    outcome.read = true;
  } catch (const torv::SourceFailure& failure) {
    FUZZ_CHECK(failure.logged());
    FUZZ_CHECK(failure.message().starts_with("Error in "));
    outcome.failure = failure.message();
  }
  return outcome;
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  auto lower = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (std::size_t at = 0; at + part.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < part.size() && lower(text[at + i]) == lower(part[i])) {
      ++i;
    }
    if (i == part.size()) {
      return true;
    }
  }
  return false;
}

// Blanks end a word; a line end or NUL cannot be in one.
bool IsWord(std::string_view text) {
  return !text.empty() && text.find_first_of(std::string_view(
                              " \t\r\n\0", 5)) == std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  torv::testing::MemoryFileSystem files;
  files.Add(kInput, bytes);
  files.Add(kWrapper, std::string("include ") + kInput + "\n");

  const Outcome direct = ReadConfig(files, kInput);
  const Outcome included = ReadConfig(files, kWrapper);
  // The one place where the two may differ: the input reaches the wrapper
  // by name, or a chain of includes under many names is one level deeper.
  if (!(direct == included)) {
    FUZZ_CHECK(!included.read);
    FUZZ_CHECK(ContainsNoCase(direct.failure, kWrapper) ||
               ContainsNoCase(included.failure, kWrapper) ||
               included.failure.find("nested more than") != std::string::npos);
  }

  // Without variables nothing is made up: what the areas hold is in the
  // text, and passthru needs the word for it. CRs are dropped in a line.
  std::string text(bytes);
  std::erase(text, '\r');
  const bool literal = text.find('[') == std::string::npos;

  if (!direct.read) {
    // A command is refused only where the text has one in backquotes.
    if (direct.failure.ends_with("a `command` is not run")) {
      FUZZ_CHECK(text.find('`') != text.rfind('`'));
    }
    return 0;
  }
  for (const torv::TosserArea& area : direct.file.areas) {
    FUZZ_CHECK(IsWord(area.echo_tag));
    FUZZ_CHECK(area.group.empty() || IsWord(area.group));
    if (literal) {
      FUZZ_CHECK(text.find(area.echo_tag) != std::string::npos);
      FUZZ_CHECK(text.find(area.group) != std::string::npos);
      FUZZ_CHECK(!area.passthru || ContainsNoCase(text, "pass"));
    }
  }
  for (const auto& [group, description] : direct.file.group_descriptions) {
    FUZZ_CHECK(IsWord(group));
    FUZZ_CHECK(description.find('\0') == std::string::npos);
    if (literal) {
      FUZZ_CHECK(text.find(group) != std::string::npos);
    }
  }
  return 0;
}
