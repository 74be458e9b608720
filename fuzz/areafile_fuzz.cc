// Fuzz target: the input as GEcho's AREAFILE.GE, read into the area list,
// which is then indexed by echotag.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/host/status.h"
#include "common/run/config.h"
#include "common/sources/area_source.h"
#include "common/sources/gecho_areas.h"
#include "common/text/cp437.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/test_doubles.h"

namespace {

using torv::EchoArea;
using torv::EchoAreaList;

// The reference lookup: the first area in file order whose tag equals the
// echotag when both are upper-cased. upper_tags holds the areas' tags
// upper-cased, in the same order.
const EchoArea* FindByWalk(const EchoAreaList& areas,
                           const std::vector<std::string>& upper_tags,
                           std::string_view echo_tag) {
  const std::string wanted = torv::UpperCaseText(echo_tag);
  for (std::size_t i = 0; i < areas.size(); ++i) {
    if (upper_tags[i] == wanted) {
      return &areas[i];
    }
  }
  return nullptr;
}

std::string LowerCaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

// True when the header is one the reader must refuse: too short, or with a
// stride of 0 in 16-bit arithmetic.
bool HeaderIsRefused(std::string_view bytes) {
  if (bytes.size() < torv::kAreaFileHeaderSize) {
    return true;
  }
  auto field = [&](std::size_t offset) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[offset])) |
           static_cast<unsigned>(static_cast<unsigned char>(bytes[offset + 1]))
               << 8;
  };
  return ((field(2) + 9 * field(4)) & 0xFFFFu) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  torv::testing::MemoryFileSystem files;
  files.Add(std::string(torv::kAreaFileGeName), bytes);

  EchoAreaList areas;
  try {
    areas = torv::ReadGEchoAreaFile(files, "");
  } catch (const torv::SourceFailure& failure) {
    FUZZ_CHECK(HeaderIsRefused(bytes));
    FUZZ_CHECK(!failure.message().empty() && !failure.logged());
    return 0;
  }
  FUZZ_CHECK(!HeaderIsRefused(bytes));

  for (const EchoArea& area : areas) {
    FUZZ_CHECK(area.echo_tag.size() <= torv::kGEchoEchoTagLength);
    FUZZ_CHECK(area.echo_tag.find('\0') == std::string::npos);
    FUZZ_CHECK(area.passthru == 0 || area.passthru == 1);
  }

  std::vector<std::string> upper_tags;
  for (const EchoArea& area : areas) {
    upper_tags.push_back(torv::UpperCaseText(area.echo_tag));
  }
  const torv::EchoAreaIndex index(areas);
  FUZZ_CHECK(index.Find("") == FindByWalk(areas, upper_tags, ""));
  // Every walk covers the whole list, so duplicates anywhere count; the
  // tags looked up are those of the first areas only, which keeps a file
  // of thousands of tiny records fast to check.
  constexpr std::size_t kAreasLookedUp = 32;
  for (std::size_t i = 0; i < areas.size() && i < kAreasLookedUp; ++i) {
    const std::string& tag = areas[i].echo_tag;
    FUZZ_CHECK(index.Find(tag) != nullptr);
    for (const std::string& variant :
         {tag, LowerCaseAscii(tag), upper_tags[i], tag + "X", tag + " ",
          tag.substr(0, tag.size() / 2)}) {
      FUZZ_CHECK(index.Find(variant) == FindByWalk(areas, upper_tags, variant));
    }
  }
  return 0;
}
