// The gathering buffer of a ByteSink.
#include "common/files/byte_sink.h"

#include <algorithm>

namespace torv {

void ByteSink::HandOn() {
  if (size_ == 0) {
    return;
  }
  const std::size_t used = capacity_;
  Buffer gathered{std::move(buffer_), capacity_, size_};
  // The sink is left without a buffer should the taking fail.
  size_ = 0;
  capacity_ = 0;
  Buffer next = TakeBuffer(std::move(gathered));
  buffer_ = std::move(next.bytes);
  // A larger buffer given back is used only as far as the last one was, so
  // that the pieces are cut at the same places whichever buffer comes.
  capacity_ = buffer_ ? std::min(next.capacity, used) : 0;
}

void ByteSink::MakeRoom(std::size_t n) {
  if (size_ >= piece_size_ || size_ + n > capacity_) {
    HandOn();
  }
  if (n > capacity_ || capacity_ == 0) {
    // The buffer is made once, big enough for a full piece and the room
    // asked for behind it.
    capacity_ =
        std::max(capacity_, piece_size_ + std::max(n, piece_size_ / 16));
    buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  }
}

}  // namespace torv
