// The sink a report is made into: its bytes gathered and handed on in
// pieces (ByteSink), and turned on their way when the report asks for it
// (the UTF-8 bulletin is the ANSI one, its bytes from 0x80 on turned into
// UTF-8 by the thread that writes it).
#ifndef TORV_TEXTWRITER_REPORT_SINK_H_
#define TORV_TEXTWRITER_REPORT_SINK_H_

#include <cstddef>
#include <string_view>

#include "common/files/byte_sink.h"

namespace torv {

class ReportSink : public ByteSink {
 public:
  using ByteSink::ByteSink;

  // Writes the new form of what it is given at `out`, at most
  // kTransformGrowth bytes for each byte given, and returns the end.
  using Transform = char* (*)(std::string_view in, char* out);
  static constexpr std::size_t kTransformGrowth = 3;

  // Set before anything is written; none: the bytes go on as they are.
  void SetTransform(Transform turn) { transform_ = turn; }
  Transform transform() const { return transform_; }

  // The bytes `in` transformed into *buffer, which grows as needed.
  static std::string_view Transformed(Transform transform, std::string_view in,
                                      Buffer* buffer);

 private:
  Transform transform_ = nullptr;
};

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_SINK_H_
