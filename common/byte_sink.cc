// The gathering buffer of a ByteSink.
#include "common/byte_sink.h"

#include <algorithm>

namespace torv {

void ByteSink::HandOn() {
  if (size_ == 0) {
    return;
  }
  const std::string_view gathered(buffer_.get(), size_);
  // Emptied first: a piece that is not taken (a failed write) is not
  // offered again.
  size_ = 0;
  if (transform_ != nullptr) {
    transformed_.clear();
    transform_(gathered, &transformed_);
    Take(transformed_);
  } else {
    Take(gathered);
  }
}

void ByteSink::MakeRoom(std::size_t n) {
  if (size_ >= kPieceSize || size_ + n > capacity_) {
    HandOn();
  }
  if (n > capacity_ || capacity_ == 0) {
    // The buffer is made once, big enough for a full piece and the room
    // asked for behind it.
    capacity_ = std::max(capacity_, kPieceSize + std::max(n, kPieceSize / 16));
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  }
}

}  // namespace torv
