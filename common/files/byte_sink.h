// Bytes gathered in a large buffer and handed on in pieces of about 1 MiB:
// to a file (Replacement), or from the thread that makes a report to the
// one that writes it.
#ifndef TORV_COMMON_FILES_BYTE_SINK_H_
#define TORV_COMMON_FILES_BYTE_SINK_H_

#include <cstddef>
#include <memory>
#include <string_view>

namespace torv {

class ByteSink {
 public:
  // Gathered bytes are handed on in pieces of about this size.
  static constexpr std::size_t kPieceSize = std::size_t{1} << 20;

  // Pieces of about piece_size bytes.
  explicit ByteSink(std::size_t piece_size = kPieceSize)
      : piece_size_(piece_size) {}
  virtual ~ByteSink() = default;
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;

  // Room for at least n more bytes behind what is gathered: write into it,
  // then Advance by what was written. Gathered bytes are handed on when
  // room is asked for and the buffer is full.
  char* Room(std::size_t n) {
    if (size_ + n > capacity_) MakeRoom(n);
    return buffer_.get() + size_;
  }
  void Advance(std::size_t written) { size_ += written; }
  // Appends bytes.
  void Write(std::string_view bytes) {
    char* at = Room(bytes.size());
    bytes.copy(at, bytes.size());
    Advance(bytes.size());
  }

  // Hands on what is gathered.
  void HandOn();

  // A buffer of gathered bytes.
  struct Buffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
    std::size_t size = 0;

    std::string_view view() const {
      return std::string_view(bytes.get(), size);
    }
  };

 protected:
  // Takes the gathered bytes with their buffer, and gives back a buffer to
  // gather the next ones in: the same one emptied, another one, or none (a
  // new buffer is made), so that the bytes can be handed on without being
  // copied.
  virtual Buffer TakeBuffer(Buffer gathered) = 0;

 private:
  void MakeRoom(std::size_t n);

  const std::size_t piece_size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace torv

#endif  // TORV_COMMON_FILES_BYTE_SINK_H_
