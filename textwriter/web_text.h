// The texts of the bulletins (code page 437: BBS name, echotags, group
// names) as web pages and JSON documents carry them: UTF-8, every byte
// shown as the character the PC shows for it, and what the syntax of the
// page or the document reserves escaped.
#ifndef TORV_TEXTWRITER_WEB_TEXT_H_
#define TORV_TEXTWRITER_WEB_TEXT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/database/calendar.h"
#include "common/files/byte_sink.h"
#include "common/host/platform.h"
#include "textwriter/report_totals.h"

namespace torv {

// Appends the text for an HTML element or a quoted attribute: "&", "<",
// ">", '"' and "'" as references.
void AppendHtmlText(std::string_view cp437, std::string* out);

// "1992-12-15"; "" for a day that is no date of the calendar (NoDate, or a
// damaged date before 1600 or after 9999).
std::string IsoDateText(DayNumber day);
// A number for people to read, its thousands separated ("270,000").
std::string CountText(std::int64_t n);
// "1992-12-15T15:07:09", the local time without its offset.
std::string IsoMomentText(const LocalDateTime& moment);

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
  // Plain digits, for the documents and the markup.
  WebWriter& Number(std::int64_t n);
  // A number for people to read: its thousands separated ("270,000").
  WebWriter& Count(std::int64_t n);
  // A per-day value as the bulletins print it: two decimals, no padding.
  WebWriter& PerDay(const PerDayValue& per_day);
  // The same with its thousands separated.
  WebWriter& PerDayCount(const PerDayValue& per_day);

 private:
  ByteSink& out_;
};

// A row of a table or a document written straight into room made for it
// at once, for the many rows of the area listings: at most the bytes asked
// for, which the caller counts with the sizes below.
class WebRow {
 public:
  // The most bytes a text of n code page 437 bytes may take, and a number.
  static constexpr std::size_t TextRoom(std::size_t n) { return 7 * n + 2; }
  static constexpr std::size_t kNumberRoom = 32;

  WebRow(ByteSink& out, std::size_t most)
      : out_(out), start_(out.Room(most)), at_(start_) {}
  WebRow& Raw(std::string_view s) {
    std::char_traits<char>::copy(at_, s.data(), s.size());
    at_ += s.size();
    return *this;
  }
  WebRow& Html(std::string_view cp437);
  WebRow& Json(std::string_view cp437);
  WebRow& Number(std::int32_t n);
  WebRow& Count(std::int64_t n);
  // Per-day values, as WebWriter::PerDay and PerDayCount.
  WebRow& PerDay(const PerDayValue& per_day);
  WebRow& PerDayCount(const PerDayValue& per_day);
  // Hands what was written to the sink.
  void End() { out_.Advance(static_cast<std::size_t>(at_ - start_)); }

 private:
  ByteSink& out_;
  char* const start_;
  char* at_;
};

}  // namespace torv

#endif  // TORV_TEXTWRITER_WEB_TEXT_H_
