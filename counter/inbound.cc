// Finding the packets and bundles of a counting run.
#include "counter/inbound.h"

#include <algorithm>
#include <optional>

namespace torv {
namespace {

// Sorts names into packets and bundles by their extension, and expands the command line arguments
// into one list of files to count. FindInboundFiles takes existing files directly and filters
// folder listings through KindOfName; what cannot be listed goes into problems and the remaining
// arguments are still handled. Letter case is folded for ASCII only, without regard to the locale.
char LowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsDigitOrLetter(char c) {
  const char lower = LowerCase(c);
  return (c >= '0' && c <= '9') || (lower >= 'a' && lower <= 'z');
}

// No name fits both tests, since "pk" is not a weekday, so their order does not matter.
std::optional<InboundKind> KindOfName(std::string_view name) {
  if (IsPacketName(name)) {
    return InboundKind::kPacket;
  }
  if (IsBundleName(name)) {
    return InboundKind::kBundle;
  }
  return std::nullopt;
}

}  // namespace

bool IsPacketName(std::string_view name) {
  constexpr std::string_view kSuffix = ".pkt";
  if (name.size() <= kSuffix.size()) {
    return false;
  }
  const std::string_view end = name.substr(name.size() - kSuffix.size());
  // Only the name's side is lowered, so kSuffix must stay in lower case.
  return std::equal(end.begin(), end.end(), kSuffix.begin(),
                    [](char a, char b) { return LowerCase(a) == b; });
}

bool IsBundleName(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  const std::string_view name =
      slash == std::string_view::npos ? path : path.substr(slash + 1);
  // A name, the dot, two letters of the day and one more character.
  if (name.size() < 5 || name[name.size() - 4] != '.') {
    return false;
  }
  const std::string day{LowerCase(name[name.size() - 3]),
                        LowerCase(name[name.size() - 2])};
  constexpr std::string_view kDays[] = {"su", "mo", "tu", "we",
                                        "th", "fr", "sa"};
  // For "0000FE01.MO0" the dot is fourth from the end, day is "mo" and the last character is "0",
  // so it is a bundle.
  return std::find(std::begin(kDays), std::end(kDays), day) !=
             std::end(kDays) &&
         IsDigitOrLetter(name.back());
}

bool InboundFiles::HasBundles() const {
  return std::any_of(files.begin(), files.end(), [](const InboundFile& file) {
    return file.kind == InboundKind::kBundle;
  });
}

InboundFiles FindInboundFiles(FileSystem& files,
                              const std::vector<std::string>& arguments) {
  InboundFiles found;
  std::vector<std::string> names;
  for (const std::string& argument : arguments) {
    if (files.FileExists(argument)) {
      found.files.push_back({argument, IsBundleName(argument)
                                           ? InboundKind::kBundle
                                           : InboundKind::kPacket});
      continue;
    }
    const Status listed = files.ListDirectory(argument, &names);
    if (!listed.ok()) {
      found.problems.push_back({argument, listed});
      continue;
    }
    // Leaves only names with a kind, which makes the dereference of KindOfName below valid.
    std::erase_if(names, [](const std::string& name) {
      return !KindOfName(name).has_value();
    });
    std::sort(names.begin(), names.end());
    const bool separated = argument.ends_with('/') || argument.ends_with('\\');
    for (const std::string& name : names) {
      std::string path = argument + (separated ? "" : "/") + name;
      // A listing can also contain folders with matching names, and entries may vanish after it
      // was made.
      if (files.FileExists(path)) {
        found.files.push_back({std::move(path), *KindOfName(name)});
      }
    }
  }
  return found;
}

}  // namespace torv
