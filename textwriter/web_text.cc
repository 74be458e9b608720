// Code page 437 texts for web pages and JSON documents.
#include "textwriter/web_text.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>

#include "common/cp437.h"
#include "common/text_format.h"
#include "textwriter/report_totals.h"

namespace torv {
namespace {

// What each byte becomes, worked out once for each syntax.
struct Entry {
  char bytes[7];
  unsigned char length;
};
using Table = std::array<Entry, 256>;

Table MakeTable(bool html) {
  Table table{};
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
    Entry& entry = table[static_cast<std::size_t>(b)];
    text.copy(entry.bytes, sizeof entry.bytes);
    entry.length = static_cast<unsigned char>(text.size());
  }
  return table;
}

void Append(const Table& table, std::string_view text, std::string* out) {
  for (char c : text) {
    const Entry& entry = table[static_cast<unsigned char>(c)];
    out->append(entry.bytes, entry.length);
  }
}

// Writes the text through the table straight into the sink.
void Put(const Table& table, std::string_view text, ByteSink& out) {
  char* const start = out.Room(text.size() * sizeof(Entry::bytes));
  char* at = start;
  for (char c : text) {
    const Entry& entry = table[static_cast<unsigned char>(c)];
    std::memcpy(at, entry.bytes, sizeof entry.bytes);
    at += entry.length;
  }
  out.Advance(static_cast<std::size_t>(at - start));
}

const Table& HtmlTable() {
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
  Put(HtmlTable(), cp437, out_);
  return *this;
}

WebWriter& WebWriter::Json(std::string_view cp437) {
  out_.Write("\"");
  Put(JsonTable(), cp437, out_);
  out_.Write("\"");
  return *this;
}

WebWriter& WebWriter::Number(std::int64_t n) {
  char* const start = out_.Room(24);
  const auto [end, error] = std::to_chars(start, start + 24, n);
  out_.Advance(static_cast<std::size_t>(end - start));
  return *this;
}

WebWriter& WebWriter::PerDay(std::int32_t sum, std::int32_t day_count) {
  // Room for any double with two decimals.
  char* const start = out_.Room(400);
  char* const end = PutReal(start, torv::PerDay(sum, day_count), 0, 2);
  out_.Advance(static_cast<std::size_t>(end - start));
  return *this;
}

}  // namespace torv
