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
#include "common/text/cp437.h"

namespace torv {
namespace {

enum class PassKind { kGroup, kPassthru };

void RunPass(DatabaseSession& session, AreaIndexCache& areas, PassKind kind) {
  Console& console = session.stop().console;
  Check(session.Open());
  // A database without a whole header record, or whose length is not a
  // multiple of 250, is a read fault; nothing is replaced then.
  if (session.size() < kRecordSize) {
    throw IoFailure(Status::Error(kDosReadFault, session.name()));
  }
  Replacement* scratch = nullptr;
  const EchoAreaIndex* index = nullptr;
  const std::string of_n =
      " of " + std::to_string(session.size() / kRecordSize - 1);
  std::uint64_t records_read = 0;
  std::size_t first = kRecordSize;  // the header goes out as it is
  std::vector<std::string_view> tags;
  std::vector<const EchoArea*> found;
  std::string piece;
  Check(session.ReadBlocks(
      0,
      [&](std::string& block) {
        if (scratch == nullptr) {
          scratch = &session.Rewrite();
          index = &areas.Index();
          console.StartProgress(std::string(kBullet) + "Processing Area: ");
        }
        records_read += block.size() / kRecordSize;
        tags.clear();
        for (std::size_t at = first; at < block.size(); at += kRecordSize) {
          tags.push_back(
              EchoTagOf(std::string_view(block).substr(at, kRecordSize)));
        }
        // A block's echotags are looked up together, which is quicker.
        index->FindAll(tags, &found);
        // The records are changed where they lie and the kept ones closed
        // up, so that the block is written out as it is, without a copy.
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
            record[kPassthruOffset] =
                static_cast<char>(SourcePassthruOf(found[i]));
          }
          if (block.data() + kept_end != record) {
            std::memmove(block.data() + kept_end, record, kRecordSize);
          }
          kept_end += kRecordSize;
        }
        scratch->WriteThrough(std::string_view(block).substr(0, kept_end));
        if (records_read > 1) {
          console.UpdateProgress(std::to_string(records_read - 1) + of_n);
        }
        StopIfSignalled(session.platform().signals);
        first = 0;
      },
      &piece));
  if (!piece.empty()) {
    throw IoFailure(Status::Error(kDosReadFault, session.name()));
  }
  console.EndProgress();

  session.Close();
  session.Commit();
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

void GroupCheckPass(DatabaseSession& session, AreaIndexCache& areas) {
  RunPass(session, areas, PassKind::kGroup);
}

void PassthruCheckPass(DatabaseSession& session, AreaIndexCache& areas) {
  RunPass(session, areas, PassKind::kPassthru);
}

}  // namespace torv
