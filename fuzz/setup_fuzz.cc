// Fuzz target: the input as GEcho's SETUP.GE, read for the log style alone
// (as the utility does) and with the group names (as the report writer
// does).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/host/status.h"
#include "common/sources/area_source.h"
#include "common/sources/gecho_setup.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/memory_file_system.h"

namespace {

// Reads the setup; false when the reader stopped the run.
bool ReadSetup(torv::FileSystem& files, bool read_group_names,
               torv::GEchoSetup* setup) {
  try {
    *setup = torv::ReadGEchoSetup(files, "", read_group_names);
  } catch (const torv::SourceFailure& failure) {
    FUZZ_CHECK(!failure.message().empty() && !failure.logged());
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  torv::testing::MemoryFileSystem files;
  files.Add(std::string(torv::kSetupGeName), bytes);
  const bool long_enough = size >= torv::kSetupGeSize;

  torv::GEchoSetup style_only;
  FUZZ_CHECK(ReadSetup(files, false, &style_only) == long_enough);
  torv::GEchoSetup with_names;
  FUZZ_CHECK(ReadSetup(files, true, &with_names) == long_enough);
  if (!long_enough) {
    return 0;
  }

  const auto log_style =
      static_cast<std::uint8_t>(bytes[torv::kSetupGeLogStyleOffset]);
  FUZZ_CHECK(style_only.log_style == log_style);
  FUZZ_CHECK(with_names.log_style == log_style);
  for (const std::string& name : style_only.group_names) {
    FUZZ_CHECK(name.empty());
  }
  FUZZ_CHECK(with_names.group_names[0] == "Unknown");
  for (const std::string& name : with_names.group_names) {
    FUZZ_CHECK(!name.empty());
    FUZZ_CHECK(name.size() <= torv::kSetupGeGroupNameLength);
    FUZZ_CHECK(name.find('\0') == std::string::npos);
  }
  return 0;
}
