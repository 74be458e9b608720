// Code page 437 texts for web pages and JSON documents.
#include "textwriter/web_text.h"

#include <array>
#include <cstddef>

#include "common/cp437.h"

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

}  // namespace

void AppendHtmlText(std::string_view cp437, std::string* out) {
  static const Table table = MakeTable(true);
  Append(table, cp437, out);
}

void AppendJsonString(std::string_view cp437, std::string* out) {
  static const Table table = MakeTable(false);
  out->push_back('"');
  Append(table, cp437, out);
  out->push_back('"');
}

}  // namespace torv
