// Reading AREAFILE.GE into the list of GEcho's areas, and the echotag index.
#include "utility/gecho_areas.h"

#include <algorithm>
#include <memory>

#include "common/coding.h"
#include "common/cp437.h"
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

// Serves the records of the file from large reads: a window of the file is
// read at once and moved on when a record reaches past it.
class WindowReader {
 public:
  static constexpr std::size_t kWindowSize = std::size_t{1} << 20;

  explicit WindowReader(File& file) : file_(file) {}

  // The n bytes at the position, or fewer where the file ends.
  std::string_view Bytes(std::uint64_t position, std::size_t n) {
    if (position < start_ || position + n > start_ + window_.size()) {
      if (at_end_ && position >= start_) {
        // Nothing more to read: what the window holds is all there is.
        return Within(position, n);
      }
      Check(file_.Seek(position));
      Check(file_.Read(std::max(n, kWindowSize), &window_));
      start_ = position;
      at_end_ = window_.size() < std::max(n, kWindowSize);
    }
    return Within(position, n);
  }

 private:
  std::string_view Within(std::uint64_t position, std::size_t n) const {
    if (position - start_ >= window_.size()) return {};
    return std::string_view(window_).substr(
        static_cast<std::size_t>(position - start_), n);
  }

  File& file_;
  std::string window_;
  std::uint64_t start_ = 0;
  bool at_end_ = false;
};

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
  WindowReader window(*file);
  for (std::uint64_t position = header_size;; position += stride) {
    const std::string_view record = window.Bytes(position, kAreaRecordReadSize);
    if (record.size() < kAreaRecordReadSize) break;
    const std::uint16_t options =
        DecodeFixed16(record.data() + kAreaOptionsOffset);
    if (options & kAreaOptionLeftOutBit) continue;
    GEchoArea& area = areas.emplace_back();
    area.echo_tag = CopyZeroTerminated(record, kGEchoEchoTagLength);
    area.group = static_cast<std::uint8_t>(record[kAreaGroupOffset]);
    area.passthru = (options & kAreaOptionPassthruBit) ? 1 : 0;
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
  // TORV.DAT holds at most 35 characters, GEcho at most 50: upper-case on
  // the stack, and let a longer tag take the slow way.
  char upper[64] = {};
  if (echo_tag.size() > sizeof upper) {
    auto it = first_by_tag_.find(UpperCaseText(echo_tag));
    return it == first_by_tag_.end() ? nullptr : &areas_[it->second];
  }
  for (std::size_t i = 0; i < echo_tag.size(); ++i) {
    upper[i] = UpperCaseChar(echo_tag[i]);
  }
  auto it = first_by_tag_.find(std::string_view(upper, echo_tag.size()));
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
