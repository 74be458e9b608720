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

  // Turns the bytes on their way on: `transform` writes the new form of
  // what it is given at `out`, at most kTransformGrowth bytes for each byte
  // given, and returns the end. Set before anything is written.
  using Transform = char* (*)(std::string_view in, char* out);
  static constexpr std::size_t kTransformGrowth = 3;
  void SetTransform(Transform turn) { transform_ = turn; }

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

  // The bytes `in` transformed into *buffer, which grows as needed.
  static std::string_view Transformed(Transform transform, std::string_view in,
                                      Buffer* buffer);

 protected:
  // Takes a piece of the bytes, transformed.
  virtual void Take(std::string_view piece) = 0;

  // Takes the gathered bytes (untransformed) with their buffer, and gives
  // back a buffer to gather the next ones in (an empty one: a new buffer is
  // made), so that the bytes can be handed on without being copied. By
  // default they are transformed, handed to Take, and the buffer is given
  // back; a sink that overrides it applies transform() itself, or has it
  // applied further on.
  virtual Buffer TakeBuffer(Buffer gathered);

  Transform transform() const { return transform_; }

 private:
  void MakeRoom(std::size_t n);

  const std::size_t piece_size_;
  std::unique_ptr<char[]> buffer_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  Transform transform_ = nullptr;
  Buffer transformed_;
};

}  // namespace torv

#endif  // TORV_COMMON_FILES_BYTE_SINK_H_
