// Finding the packets of a counting run.
#include "counter/inbound.h"

#include <algorithm>
#include <string_view>

namespace torv {
namespace {

bool IsPacketName(std::string_view name) {
  constexpr std::string_view kSuffix = ".pkt";
  if (name.size() <= kSuffix.size()) {
    return false;
  }
  const std::string_view end = name.substr(name.size() - kSuffix.size());
  return std::equal(
      end.begin(), end.end(), kSuffix.begin(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) ==
               b;
      });
}

}  // namespace

InboundPackets FindPackets(FileSystem& files,
                           const std::vector<std::string>& arguments) {
  InboundPackets found;
  std::vector<std::string> names;
  for (const std::string& argument : arguments) {
    if (files.FileExists(argument)) {
      found.packets.push_back(argument);
      continue;
    }
    const Status listed = files.ListDirectory(argument, &names);
    if (!listed.ok()) {
      found.problems.push_back({argument, listed});
      continue;
    }
    std::erase_if(names,
                  [](const std::string& name) { return !IsPacketName(name); });
    std::sort(names.begin(), names.end());
    const bool separated = argument.ends_with('/') || argument.ends_with('\\');
    for (const std::string& name : names) {
      std::string path = argument + (separated ? "" : "/") + name;
      if (files.FileExists(path)) {
        found.packets.push_back(std::move(path));
      }
    }
  }
  return found;
}

}  // namespace torv
