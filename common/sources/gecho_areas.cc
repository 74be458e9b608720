// Reading AREAFILE.GE into the list of GEcho's areas, and the echotag index.
#include "common/sources/gecho_areas.h"

#include <algorithm>
#include <memory>

#include "common/host/status.h"
#include "common/sources/area_source.h"
#include "common/sources/gecho_setup.h"
#include "common/text/coding.h"
#include "common/text/cp437.h"

namespace torv {

namespace {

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
    if (position - start_ >= window_.size()) {
      return {};
    }
    return std::string_view(window_).substr(
        static_cast<std::size_t>(position - start_), n);
  }

  File& file_;
  std::string window_;
  std::uint64_t start_ = 0;
  bool at_end_ = false;
};

constexpr std::string_view kBadHeader = "Error reading AREAFILE header";

// Reads the areas of the open file; false when its header is damaged. A
// failed seek or read throws IoFailure.
bool ReadAreas(File& file, EchoAreaList* areas) {
  std::string header;
  Check(file.Read(kAreaFileHeaderSize, &header));
  if (header.size() < kAreaFileHeaderSize) {
    return false;
  }
  const std::uint16_t header_size = DecodeFixed16(header.data());
  const std::uint16_t record_size = DecodeFixed16(header.data() + 2);
  const std::uint16_t entry_size = DecodeFixed16(header.data() + 4);
  // The stride is a 16-bit sum: a large EntrySize wraps it.
  const auto stride = static_cast<std::uint16_t>(record_size + 9 * entry_size);
  if (stride == 0) {
    return false;
  }

  // Room for the areas the file's size promises, up to a sane number; a
  // file of many more (a tiny stride) grows the list as it goes.
  std::uint64_t size = 0;
  Check(file.Size(&size));
  if (size > header_size) {
    areas->reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>((size - header_size) / stride + 1, 1u << 17)));
  }
  WindowReader window(file);
  for (std::uint64_t position = header_size;; position += stride) {
    const std::string_view record = window.Bytes(position, kAreaRecordReadSize);
    if (record.size() < kAreaRecordReadSize) {
      break;
    }
    const std::uint16_t options =
        DecodeFixed16(record.data() + kAreaOptionsOffset);
    if (options & kAreaOptionLeftOutBit) {
      continue;
    }
    EchoArea& area = areas->emplace_back();
    area.echo_tag = CopyZeroTerminated(record, kGEchoEchoTagLength);
    area.group = static_cast<std::uint8_t>(record[kAreaGroupOffset]);
    area.passthru = (options & kAreaOptionPassthruBit) ? 1 : 0;
  }
  Check(file.Close());
  return true;
}

}  // namespace

EchoAreaList ReadGEchoAreaFile(FileSystem& files,
                               const std::string& gecho_path) {
  const std::string name = gecho_path + std::string(kAreaFileGeName);
  std::unique_ptr<File> file;
  const Status opened = files.Open(name, OpenMode::kRead, &file);
  if (!opened.ok()) {
    throw SourceFailure(
        "Unable to open " + name, false,
        opened.code() == kDosFileNotFound || opened.code() == kDosPathNotFound);
  }
  EchoAreaList areas;
  if (!ReadAreas(*file, &areas)) {
    throw SourceFailure(std::string(kBadHeader), false);
  }
  return areas;
}

}  // namespace torv
