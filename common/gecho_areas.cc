// Reading AREAFILE.GE into the list of GEcho's areas, and the echotag index.
#include "common/gecho_areas.h"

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
bool ReadAreas(File& file, GEchoAreaList* areas) {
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
    GEchoArea& area = areas->emplace_back();
    area.echo_tag = CopyZeroTerminated(record, kGEchoEchoTagLength);
    area.group = static_cast<std::uint8_t>(record[kAreaGroupOffset]);
    area.passthru = (options & kAreaOptionPassthruBit) ? 1 : 0;
  }
  Check(file.Close());
  return true;
}

}  // namespace

GEchoAreaList ReadGEchoAreaFile(FileSystem& files, Console& console,
                                const std::string& gecho_path) {
  const std::string name = gecho_path + std::string(kAreaFileGeName);
  std::unique_ptr<File> file;
  if (!files.Open(name, OpenMode::kRead, &file).ok()) {
    FailAreaFile(console, "Unable to open " + name);
  }
  GEchoAreaList areas;
  if (!ReadAreas(*file, &areas)) {
    FailAreaFile(console, kBadHeader);
  }
  return areas;
}

GEchoAreaList ReadOptionalGEchoAreaFile(FileSystem& files,
                                        const std::string& gecho_path,
                                        std::string* problem) {
  problem->clear();
  const std::string name = gecho_path + std::string(kAreaFileGeName);
  std::unique_ptr<File> file;
  const Status opened = files.Open(name, OpenMode::kRead, &file);
  if (opened.code() == kDosFileNotFound || opened.code() == kDosPathNotFound) {
    return {};
  }
  if (!opened.ok()) {
    *problem = "Unable to open " + name;
    return {};
  }
  GEchoAreaList areas;
  try {
    if (!ReadAreas(*file, &areas)) {
      *problem = std::string(kBadHeader);
      return {};
    }
  } catch (const IoFailure&) {
    *problem = "Error reading " + name;
    return {};
  }
  return areas;
}

GEchoAreaIndex::GEchoAreaIndex(const GEchoAreaList& areas) : areas_(areas) {
  std::size_t total = 0;
  for (const GEchoArea& area : areas) {
    total += area.echo_tag.size();
  }
  tags_.resize(total);
  std::size_t size = 16;
  while (size < 2 * areas.size()) {
    size *= 2;
  }
  slots_.resize(size);
  mask_ = size - 1;
  std::size_t start = 0;
  for (std::uint32_t i = 0; i < areas.size(); ++i) {
    const std::string& tag = areas[i].echo_tag;
    for (std::size_t c = 0; c < tag.size(); ++c) {
      tags_[start + c] = UpperCaseChar(tag[c]);
    }
    const std::string_view upper(tags_.data() + start, tag.size());
    const std::uint32_t hash = Hash(upper);
    Slot& slot = slots_[Probe(upper, hash)];
    // The first of several equal tags keeps the slot.
    if (slot.area == 0) {
      slot = Slot{hash, i + 1, static_cast<std::uint32_t>(start),
                  static_cast<std::uint32_t>(tag.size())};
    }
    start += tag.size();
  }
}

std::uint32_t GEchoAreaIndex::Hash(std::string_view upper_tag) {
  // FNV-1a: short tags, few instructions per byte.
  std::uint32_t hash = 2166136261u;
  for (char c : upper_tag) {
    hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  }
  return hash;
}

std::size_t GEchoAreaIndex::Probe(std::string_view upper_tag,
                                  std::uint32_t hash) const {
  for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
    const Slot& slot = slots_[at];
    if (slot.area == 0 || (slot.hash == hash && SlotTag(slot) == upper_tag)) {
      return at;
    }
  }
}

const GEchoArea* GEchoAreaIndex::Find(std::string_view echo_tag) const {
  // GEcho's tags are cut to 50 characters, so a longer one matches none.
  char upper[kGEchoEchoTagLength];
  if (echo_tag.size() > sizeof upper) {
    return nullptr;
  }
  for (std::size_t i = 0; i < echo_tag.size(); ++i) {
    upper[i] = UpperCaseChar(echo_tag[i]);
  }
  const std::string_view tag(upper, echo_tag.size());
  const Slot& slot = slots_[Probe(tag, Hash(tag))];
  return slot.area == 0 ? nullptr : &areas_[slot.area - 1];
}

void GEchoAreaIndex::FindAll(const std::vector<std::string_view>& echo_tags,
                             std::vector<const GEchoArea*>* found) const {
  // Upper-cased tags and their hashes first. GEcho's tags are cut to 50
  // characters, so a longer one matches none.
  struct Sought {
    std::size_t start = 0;
    std::size_t length = 0;
    std::uint32_t hash = 0;
    bool possible = false;
  };
  std::string upper;
  std::vector<Sought> sought;
  sought.reserve(echo_tags.size());
  for (std::string_view tag : echo_tags) {
    Sought& one = sought.emplace_back();
    one.start = upper.size();
    one.possible = tag.size() <= kGEchoEchoTagLength;
    if (!one.possible) {
      continue;
    }
    for (char c : tag) {
      upper.push_back(UpperCaseChar(c));
    }
    one.length = tag.size();
    one.hash = Hash(std::string_view(upper).substr(one.start, one.length));
  }
  // Then the lookups, each a few steps behind the fetch of its first slot
  // and of the tag that slot names.
  constexpr std::size_t kSlotAhead = 16;
  constexpr std::size_t kTagAhead = 8;
  const std::size_t n = sought.size();
  found->assign(n, nullptr);
  for (std::size_t i = 0; i < n + kSlotAhead; ++i) {
    if (i < n) {
      __builtin_prefetch(&slots_[sought[i].hash & mask_]);
    }
    if (i >= kTagAhead && i - kTagAhead < n) {
      const Slot& slot = slots_[sought[i - kTagAhead].hash & mask_];
      __builtin_prefetch(tags_.data() + slot.tag_start);
    }
    if (i < kSlotAhead || i - kSlotAhead >= n) {
      continue;
    }
    const Sought& one = sought[i - kSlotAhead];
    if (!one.possible) {
      continue;
    }
    const Slot& slot = slots_[Probe(
        std::string_view(upper).substr(one.start, one.length), one.hash)];
    if (slot.area != 0) {
      (*found)[i - kSlotAhead] = &areas_[slot.area - 1];
    }
  }
}

std::uint8_t GEchoGroupOf(const GEchoAreaIndex& index,
                          std::string_view echo_tag) {
  return GEchoGroupOf(index.Find(echo_tag));
}

std::uint8_t GEchoPassthruOf(const GEchoAreaIndex& index,
                             std::string_view echo_tag) {
  return GEchoPassthruOf(index.Find(echo_tag));
}

}  // namespace torv
