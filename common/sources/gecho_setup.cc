// Reading GEcho's setup file SETUP.GE.
#include "common/sources/gecho_setup.h"

#include <algorithm>
#include <memory>

#include "common/host/status.h"
#include "common/sources/area_source.h"
#include "common/text/text.h"

namespace torv {
namespace {

// Loads a fixed-length prefix of SETUP.GE into memory, refuses it when incomplete, and only then
// picks fields out of it by offset, so the decoding needs no length tests of its own. The helper
// that cuts zero-terminated text also serves the reader of the area file.
constexpr std::string_view kUnknownGroupName = "Unknown";

}  // namespace

std::string CopyZeroTerminated(std::string_view bytes, std::size_t limit) {
  bytes = bytes.substr(0, std::min(limit, kMaxText));
  // Without a zero byte find gives npos, and substr then keeps the whole capped range.
  return std::string(bytes.substr(0, bytes.find('\0')));
}

GEchoSetup ReadGEchoSetup(FileSystem& files, const std::string& gecho_path,
                          bool read_group_names) {
  std::unique_ptr<File> file;
  if (!files
           .Open(gecho_path + std::string(kSetupGeName), OpenMode::kRead, &file)
           .ok()) {
    throw SourceFailure("Unable to open SETUP.GE", false);
  }
  std::string buffer;
  std::string chunk;
  // A read may bring fewer bytes than asked for, so reading goes on until the prefix is whole; an
  // empty chunk means the file ended early.
  while (buffer.size() < kSetupGeSize) {
    Check(file->Read(kSetupGeSize - buffer.size(), &chunk));
    if (chunk.empty()) {
      break;
    }
    buffer += chunk;
  }
  if (buffer.size() < kSetupGeSize) {
    throw SourceFailure("Error reading SETUP.GE", false);
  }
  Check(file->Close());

  GEchoSetup setup;
  setup.log_style = static_cast<std::uint8_t>(buffer[kSetupGeLogStyleOffset]);
  if (read_group_names) {
    setup.group_names[0] = kUnknownGroupName;
    for (std::size_t g = 1; g < setup.group_names.size(); ++g) {
      // Group 2 starts at 3101 + 21 * 1 = 3122.
      std::string name = CopyZeroTerminated(
          std::string_view(buffer).substr(kSetupGeGroupNamesOffset +
                                          kSetupGeGroupNameSlot * (g - 1)),
          kSetupGeGroupNameLength);
      setup.group_names[g] =
          name.empty() ? std::string(kUnknownGroupName) : std::move(name);
    }
  }
  return setup;
}

}  // namespace torv
