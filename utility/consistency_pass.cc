// The group and passthru passes over TORV.DAT.
#include "utility/consistency_pass.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/database/torv_dat.h"
#include "common/files/replacement.h"
#include "common/host/status.h"
#include "common/run/program.h"
#include "common/text/cp437.h"

namespace torv {
namespace {

enum class PassKind { kGroup, kPassthru };

void RunPass(Platform& platform, const ProgramConfig& config,
             AreaIndexCache& areas, PassKind kind) {
  FileSystem& files = platform.files;
  Console& console = platform.console;
  const std::string database_name =
      config.torv_path + std::string(kTorvDatName);

  // Opened for writing although only read: a TORV.DAT that could not be
  // written in place (read-only) is not replaced either.
  std::unique_ptr<File> database;
  Check(files.Open(database_name, OpenMode::kReadWrite, &database));
  std::uint64_t size = 0;
  Check(database->Size(&size));
  // A database without a whole header record, or whose length is not a
  // multiple of 250, is a read fault; nothing is replaced then.
  RecordReader reader(*database, size, 0);
  std::string block;
  Check(reader.Next(&block));
  if (block.empty()) {
    throw IoFailure(Status::Error(kDosReadFault, database_name));
  }

  Replacement scratch(files, database_name, kScratchName);
  Check(scratch.Create());

  const EchoAreaIndex& index = areas.Index();

  const std::string of_n = " of " + std::to_string(reader.whole_records() - 1);
  console.StartProgress(std::string(kBullet) + "Processing Area: ");
  std::uint64_t records_read = 0;
  std::size_t first = kRecordSize;  // the header goes out as it is
  std::vector<std::string_view> tags;
  std::vector<const EchoArea*> found;
  for (;;) {
    records_read += block.size() / kRecordSize;
    tags.clear();
    for (std::size_t at = first; at < block.size(); at += kRecordSize) {
      tags.push_back(
          EchoTagOf(std::string_view(block).substr(at, kRecordSize)));
    }
    // A block's echotags are looked up together, which is quicker.
    index.FindAll(tags, &found);
    // The records are changed where they lie and the kept ones closed up,
    // so that the block is written out as it is, without a copy.
    std::size_t kept_end = first;
    for (std::size_t i = 0; i < found.size(); ++i) {
      char* record = block.data() + first + i * kRecordSize;
      if (kind == PassKind::kGroup) {
        // The processor not knowing the area (or GEcho knowing it with
        // group 254) drops it.
        const std::uint8_t group = SourceGroupOf(found[i]);
        if (group == kNoSourceGroup) {
          continue;
        }
        record[kGroupOffset] = static_cast<char>(group);
      } else {
        // An area the processor does not know is passthru.
        record[kPassthruOffset] = static_cast<char>(SourcePassthruOf(found[i]));
      }
      if (block.data() + kept_end != record) {
        std::memmove(block.data() + kept_end, record, kRecordSize);
      }
      kept_end += kRecordSize;
    }
    scratch.WriteThrough(std::string_view(block).substr(0, kept_end));
    if (records_read > 1) {
      console.UpdateProgress(std::to_string(records_read - 1) + of_n);
    }
    StopIfSignalled(platform.signals);
    Check(reader.Next(&block));
    if (block.empty()) {
      break;
    }
    first = 0;
  }
  std::string piece;
  Check(reader.ReadTrailingPiece(&piece));
  if (!piece.empty()) {
    throw IoFailure(Status::Error(kDosReadFault, database_name));
  }
  console.EndProgress();

  Check(database->Close());
  scratch.Commit(Durability::kSynced);
  // TORV.### is gone once it has become TORV.DAT.
  console.WriteLine(std::string(kBullet) + "Erasing " +
                    std::string(kScratchName));
}

}  // namespace

const EchoAreaIndex& AreaIndexCache::Index() {
  if (!index_) {
    SourcedAreas sourced = source_.Areas();
    areas_ = std::move(sourced.areas);
    if (note_) {
      for (const std::string& note : sourced.notes) {
        note_(note);
      }
    }
    index_.emplace(areas_);
  }
  return *index_;
}

void GroupCheckPass(Platform& platform, const ProgramConfig& config,
                    AreaIndexCache& areas) {
  RunPass(platform, config, areas, PassKind::kGroup);
}

void PassthruCheckPass(Platform& platform, const ProgramConfig& config,
                       AreaIndexCache& areas) {
  RunPass(platform, config, areas, PassKind::kPassthru);
}

}  // namespace torv
