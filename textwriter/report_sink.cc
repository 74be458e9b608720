// The transform of a report's bytes.
#include "textwriter/report_sink.h"

#include <memory>

namespace torv {

// Makes room in the caller's buffer for the worst growth, 300 bytes for a piece of 100, runs the
// transform there and returns a view of the result.
std::string_view ReportSink::Transformed(Transform transform,
                                         std::string_view in, Buffer* buffer) {
  const std::size_t room = in.size() * kTransformGrowth;
  if (buffer->capacity < room) {
    // The old bytes are dropped, not copied over, so a view returned earlier from this buffer is
    // dead once it grows.
    buffer->bytes = std::make_unique_for_overwrite<char[]>(room);
    buffer->capacity = room;
  }
  char* const start = buffer->bytes.get();
  buffer->size = static_cast<std::size_t>(transform(in, start) - start);
  return buffer->view();
}

}  // namespace torv
