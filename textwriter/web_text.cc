// Code page 437 texts for web pages and JSON documents.
#include "textwriter/web_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/text/cp437.h"
#include "textwriter/text_format.h"

namespace torv {
namespace {

// What each byte becomes, worked out once for each syntax.
struct Entry {
  // Wide enough for the longest result, the six bytes of "&quot;"; a character in UTF-8 takes
  // three at most here. There is no end byte, so the length must always be used.
  char bytes[7];
  unsigned char length;
};
struct Table {
  std::array<Entry, 256> entries;
  // 1 for a byte that stands for itself.
  std::array<unsigned char, 256> plain;

  const Entry& operator[](unsigned char byte) const { return entries[byte]; }
};
// Put copies whole entries, so the room counted per byte of text must equal the entry's width.
// Widening `bytes` without TextRoom would let it write past the room.
static_assert(WebRow::TextRoom(1) - WebRow::TextRoom(0) ==
              sizeof(Entry::bytes));

// Everything not reserved by the chosen syntax goes through the code page, so 0x80 becomes the two
// bytes of "Ç" in both tables, while "<" is changed only for HTML.
Table MakeTable(bool html) {
  Table table{};
  // An int, since an unsigned char would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    std::string text;
    const auto byte = static_cast<unsigned char>(b);
    if (html && byte == '&') {
      text = "&amp;";
    } else if (html && byte == '<') {
      text = "&lt;";
    } else if (html && byte == '>') {
      text = "&gt;";
    } else if (html && byte == '"') {
      text = "&quot;";
    } else if (html && byte == '\'') {
      text = "&#39;";
    } else if (!html && (byte == '"' || byte == '\\')) {
      text = std::string("\\") + static_cast<char>(byte);
    } else {
      AppendUtf8(Cp437Character(byte), &text);
    }
    Entry& entry = table.entries[static_cast<std::size_t>(b)];
    text.copy(entry.bytes, sizeof entry.bytes);
    entry.length = static_cast<unsigned char>(text.size());
    // Set for "A", clear for "&" and for each byte whose UTF-8 form differs; Put relies on it to
    // skip the table.
    table.plain[static_cast<std::size_t>(b)] =
        text.size() == 1 && text[0] == static_cast<char>(byte) ? 1 : 0;
  }
  return table;
}

// Appends exact lengths to a string that grows by itself, so unlike Put it needs no room made
// beforehand.
void Append(const Table& table, std::string_view text, std::string* out) {
  for (char c : text) {
    const Entry& entry = table[static_cast<unsigned char>(c)];
    out->append(entry.bytes, entry.length);
  }
}

// Writes the text through the table at `at`, which has room for
// sizeof(Entry::bytes) bytes for each byte of the text; gives the end.
char* Put(const Table& table, std::string_view text, char* at) {
  // Most texts (echotags) need nothing changed: copied at once.
  if (std::all_of(text.begin(), text.end(), [&table](char c) {
        return table.plain[static_cast<unsigned char>(c)] != 0;
      })) {
    // char_traits: an empty text may have no bytes at all.
    std::char_traits<char>::copy(at, text.data(), text.size());
    return at + text.size();
  }
  for (char c : text) {
    const Entry& entry = table[static_cast<unsigned char>(c)];
    // A fixed size copies faster than a varying one. The surplus bytes are overwritten by the next
    // entry or lie beyond the end returned: "a&b" gives "a&amp;b", seven bytes of the 21 allowed.
    std::memcpy(at, entry.bytes, sizeof entry.bytes);
    at += entry.length;
  }
  return at;
}

const Table& HtmlTable() {
  // Built on the first call and kept for the rest of the run; C++ makes this initialisation happen
  // once even with several threads.
  static const Table table = MakeTable(true);
  return table;
}

const Table& JsonTable() {
  static const Table table = MakeTable(false);
  return table;
}

}  // namespace

void AppendHtmlText(std::string_view cp437, std::string* out) {
  Append(HtmlTable(), cp437, out);
}

void AppendJsonString(std::string_view cp437, std::string* out) {
  out->push_back('"');
  Append(JsonTable(), cp437, out);
  out->push_back('"');
}

WebWriter& WebWriter::Html(std::string_view cp437) {
  // Room is asked for the worst case, 7n + 2 bytes, but End hands over only what was written.
  // Without End the sink would not count the text.
  WebRow(out_, WebRow::TextRoom(cp437.size())).Html(cp437).End();
  return *this;
}

WebWriter& WebWriter::Json(std::string_view cp437) {
  WebRow(out_, WebRow::TextRoom(cp437.size())).Json(cp437).End();
  return *this;
}

WebWriter& WebWriter::Number(std::int64_t n) {
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion always fits.
  char* const start = out_.Room(24);
  const auto [end, error] = std::to_chars(start, start + 24, n);
  out_.Advance(static_cast<std::size_t>(end - start));
  return *this;
}

WebRow& WebRow::Html(std::string_view cp437) {
  at_ = Put(HtmlTable(), cp437, at_);
  return *this;
}

WebRow& WebRow::Json(std::string_view cp437) {
  *at_++ = '"';
  // The two quotes around the text are what the "+ 2" in TextRoom pays for.
  at_ = Put(JsonTable(), cp437, at_);
  *at_++ = '"';
  return *this;
}

WebRow& WebRow::Number(std::int32_t n) {
  // The limit is not checked against the room left in the row; the caller must have counted
  // kNumberRoom for each number.
  at_ = std::to_chars(at_, at_ + kNumberRoom, n).ptr;
  return *this;
}

namespace {

char* PutCount(char* at, std::int64_t n) {
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart and negating
  // it signed would overflow.
  const std::uint64_t magnitude =
      n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  return PutGrouped(at, magnitude, n < 0);
}

char* PutPerDayCount(char* at, const PerDayValue& per_day) {
  return PutGrouped(at, per_day.rounded.digits, per_day.rounded.negative, 2);
}

}  // namespace

std::string CountText(std::int64_t n) {
  char text[WebRow::kNumberRoom];
  return std::string(text, PutCount(text, n));
}

WebRow& WebRow::Count(std::int64_t n) {
  at_ = PutCount(at_, n);
  return *this;
}

WebRow& WebRow::PerDayCount(const PerDayValue& per_day) {
  at_ = PutPerDayCount(at_, per_day);
  return *this;
}

WebWriter& WebWriter::Count(std::int64_t n) {
  char* const start = out_.Room(WebRow::kNumberRoom);
  out_.Advance(static_cast<std::size_t>(PutCount(start, n) - start));
  return *this;
}

WebWriter& WebWriter::PerDayCount(const PerDayValue& per_day) {
  char* const start = out_.Room(WebRow::kNumberRoom);
  out_.Advance(
      static_cast<std::size_t>(PutPerDayCount(start, per_day) - start));
  return *this;
}

WebRow& WebRow::PerDay(const PerDayValue& per_day) {
  // The width 0 asks for no padding.
  at_ = PutPerDay(at_, per_day, 0);
  return *this;
}

WebWriter& WebWriter::PerDay(const PerDayValue& per_day) {
  char* const start = out_.Room(WebRow::kNumberRoom);
  char* const end = PutPerDay(start, per_day, 0);
  out_.Advance(static_cast<std::size_t>(end - start));
  return *this;
}

std::string IsoDateText(DayNumber day) {
  // Tested before the conversion, so that a negative day never reaches the calendar.
  if (day < 0) {
    return "";
  }
  const CalendarDate date = DayNumberToDate(day);
  if (date.year > 9999) {
    return "";
  }
  // Room for three ints of any value, 11 characters each, with two hyphens and the end byte: 36.
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month,
                date.day);
  return text;
}

std::string IsoMomentText(const LocalDateTime& moment) {
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", moment.year,
                moment.month, moment.day, moment.hour, moment.minute,
                moment.second);
  return text;
}

}  // namespace torv
