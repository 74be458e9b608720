// Reading AREAFILE.GE into the list of GEcho's areas, and the echotag index.
#include "utility/gecho_areas.h"

#include <memory>

#include "common/config.h"
#include "common/gecho_setup.h"
#include "common/program.h"
#include "common/status.h"
#include "common/torv_dat.h"

namespace torv {

namespace {

[[noreturn]] void FailAreaFile(Console& console, std::string_view line) {
  console.WriteLine(std::string(kBullet) + std::string(line));
  throw ExitRequest(255);
}

}  // namespace

GEchoAreaList ReadGEchoAreaFile(FileSystem& files, Console& console,
                                const std::string& gecho_path) {
  const std::string name = gecho_path + std::string(kAreaFileGeName);
  std::unique_ptr<File> file;
  if (!files.Open(name, OpenMode::kRead, &file).ok()) {
    FailAreaFile(console, "Unable to open " + name);
  }

  std::string header;
  Check(file->Read(kAreaFileHeaderSize, &header));
  if (header.size() < kAreaFileHeaderSize) {
    FailAreaFile(console, "Error reading AREAFILE header");
  }
  const std::uint16_t header_size = DecodeFixed16(header.data());
  const std::uint16_t record_size = DecodeFixed16(header.data() + 2);
  const std::uint16_t entry_size = DecodeFixed16(header.data() + 4);
  // The stride is a 16-bit sum: a large EntrySize wraps it.
  const auto stride = static_cast<std::uint16_t>(record_size + 9 * entry_size);
  if (stride == 0) FailAreaFile(console, "Error reading AREAFILE header");

  GEchoAreaList areas;
  std::string record;
  for (std::uint64_t position = header_size;; position += stride) {
    Check(file->Seek(position));
    Check(file->Read(kAreaRecordReadSize, &record));
    if (record.size() < kAreaRecordReadSize) break;
    const std::uint16_t options =
        DecodeFixed16(record.data() + kAreaOptionsOffset);
    if (options & kAreaOptionLeftOutBit) continue;
    GEchoArea area;
    area.echo_tag = CopyZeroTerminated(record, kGEchoEchoTagLength);
    area.group = static_cast<std::uint8_t>(record[kAreaGroupOffset]);
    area.passthru = (options & kAreaOptionPassthruBit) ? 1 : 0;
    areas.push_back(std::move(area));
  }
  Check(file->Close());
  return areas;
}

GEchoAreaIndex::GEchoAreaIndex(const GEchoAreaList& areas) : areas_(areas) {
  first_by_tag_.reserve(areas.size());
  for (std::size_t i = 0; i < areas.size(); ++i) {
    // emplace keeps the first of several equal tags.
    first_by_tag_.emplace(UpperCaseText(areas[i].echo_tag), i);
  }
}

const GEchoArea* GEchoAreaIndex::Find(std::string_view echo_tag) const {
  auto it = first_by_tag_.find(UpperCaseText(echo_tag));
  return it == first_by_tag_.end() ? nullptr : &areas_[it->second];
}

std::uint8_t GEchoGroupOf(const GEchoAreaIndex& index,
                          std::string_view echo_tag) {
  const GEchoArea* area = index.Find(echo_tag);
  return area == nullptr ? kNoGEchoGroup : area->group;
}

std::uint8_t GEchoPassthruOf(const GEchoAreaIndex& index,
                             std::string_view echo_tag) {
  const GEchoArea* area = index.Find(echo_tag);
  return area == nullptr ? 1 : area->passthru;
}

}  // namespace torv
