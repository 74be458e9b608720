// The texts of the bulletins (code page 437: BBS name, echotags, group
// names) as web pages and JSON documents carry them: UTF-8, every byte
// shown as the character the PC shows for it, and what the syntax of the
// page or the document reserves escaped.
#ifndef TORV_TEXTWRITER_WEB_TEXT_H_
#define TORV_TEXTWRITER_WEB_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "common/byte_sink.h"

namespace torv {

// Appends the text for an HTML element or a quoted attribute: "&", "<",
// ">", '"' and "'" as references.
void AppendHtmlText(std::string_view cp437, std::string* out);

// Appends the text as a JSON string, quotes included: '"' and "\" are
// escaped; a control byte appears as its picture, so nothing else needs
// escaping.
void AppendJsonString(std::string_view cp437, std::string* out);

// Writes a page or a document straight into a sink: texts as above,
// numbers as digits.
class WebWriter {
 public:
  explicit WebWriter(ByteSink& out) : out_(out) {}

  WebWriter& Raw(std::string_view s) {
    out_.Write(s);
    return *this;
  }
  // Code page 437 text, escaped for HTML.
  WebWriter& Html(std::string_view cp437);
  // Code page 437 text as a JSON string, quotes included.
  WebWriter& Json(std::string_view cp437);
  WebWriter& Number(std::int64_t n);
  // A per-day value as the bulletins print it: two decimals, no padding.
  WebWriter& PerDay(std::int32_t sum, std::int32_t day_count);

 private:
  ByteSink& out_;
};

}  // namespace torv

#endif  // TORV_TEXTWRITER_WEB_TEXT_H_
