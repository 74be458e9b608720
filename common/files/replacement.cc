// A file replaced whole through a scratch file beside it.
#include "common/files/replacement.h"

#include <utility>

namespace torv {

Replacement::Replacement(FileSystem& files, std::string target,
                         std::string_view scratch_leaf)
    : files_(files),
      target_(std::move(target)),
      scratch_(files_.SiblingPath(target_, scratch_leaf)) {}

Replacement::~Replacement() {
  if (file_ == nullptr || committed_) {
    return;
  }
  file_.reset();
  // Nothing more can be done about a scratch file that will not go.
  files_.Delete(scratch_);
}

Status Replacement::Create() {
  // Only opened to learn that the target could be written; closed unused.
  // A missing target is fine; a directory in its place fails here, before
  // anything is written, as a read-only file does.
  std::unique_ptr<File> in_place;
  Status status = files_.Open(target_, OpenMode::kReadWrite, &in_place);
  if (!status.ok() && status.code() != kDosFileNotFound &&
      status.code() != kDosPathNotFound) {
    return status;
  }
  in_place.reset();
  status = files_.Open(scratch_, OpenMode::kCreate, &file_);
  if (!status.ok()) {
    file_.reset();
  }
  return status;
}

ByteSink::Buffer Replacement::TakeBuffer(Buffer gathered) {
  Take(gathered.view());
  gathered.size = 0;
  return gathered;
}

void Replacement::Take(std::string_view piece) { Check(file_->Write(piece)); }

void Replacement::WriteThrough(std::string_view bytes) {
  HandOn();
  Take(bytes);
}

void Replacement::Finish(Durability durability) {
  HandOn();
  if (durability == Durability::kSynced) {
    Check(file_->Sync());
  }
  Check(file_->Close());
  finished_ = true;
}

void Replacement::Commit(Durability durability) {
  if (!finished_) {
    Finish(durability);
  }
  Check(files_.Replace(scratch_, target_));
  committed_ = true;
  file_.reset();
  if (durability == Durability::kSynced) {
    Check(files_.SyncDirectory(target_));
  }
}

}  // namespace torv
