// Code page 437 texts as web pages and JSON documents carry them: escaped
// for their syntax, every byte as the character the PC shows for it.
#include "textwriter/web_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/text/cp437.h"

namespace torv {
namespace {

struct TextCase {
  std::string cp437;
  std::string html;  // what AppendHtmlText appends
  std::string json;  // what AppendJsonString appends, quotes included
};

const TextCase kTextCases[] = {
    {"SYSOP.CHAT", "SYSOP.CHAT", "\"SYSOP.CHAT\""},
    {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;",
     "\"<script>alert(1)</script>\""},
    {"Q&A.\"IT'S\"", "Q&amp;A.&quot;IT&#39;S&quot;", "\"Q&A.\\\"IT'S\\\"\""},
    {"C:\\BBS\\", "C:\\BBS\\", "\"C:\\\\BBS\\\\\""},
    {"&amp;", "&amp;amp;", "\"&amp;\""},
    // Code page 437 letters and graphics.
    {"\x8E\x99 Caf\x82", "\u00C4\u00D6 Caf\u00E9",
     "\"\u00C4\u00D6 Caf\u00E9\""},
    {"\xE2\xFE\xC4\xFF", "\u0393\u25A0\u2500\u00A0",
     "\"\u0393\u25A0\u2500\u00A0\""},
    // Control bytes as their pictures: a tab, a line feed, ESC, DEL, NUL.
    {std::string("\x01\t\n\x1B\x7F\0", 6),
     "\u263A\u25CB\u25D9\u2190\u2302\uFFFD",
     "\"\u263A\u25CB\u25D9\u2190\u2302\uFFFD\""},
    {"", "", "\"\""},
};

// Gathers what is written to it.
class StringSink : public ByteSink {
 public:
  std::string text;

 protected:
  Buffer TakeBuffer(Buffer gathered) override {
    text += gathered.view();
    gathered.size = 0;
    return gathered;
  }
};

// Each text as it is appended, as a writer writes it into a page and as a
// row writes it.
TEST(WebTextTest, EscapesWhatEachSyntaxReservesAndShowsThePcCharacters) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.html);
    std::string html = "<p>";
    AppendHtmlText(c.cp437, &html);
    EXPECT_EQ(html, "<p>" + c.html);
    std::string json = "[";
    AppendJsonString(c.cp437, &json);
    EXPECT_EQ(json, "[" + c.json);

    StringSink written;
    WebWriter(written).Html(c.cp437).Raw("|").Json(c.cp437).Raw("|");
    WebRow(written, 2 * WebRow::TextRoom(c.cp437.size()) + 1)
        .Html(c.cp437)
        .Raw("|")
        .Json(c.cp437)
        .End();
    written.HandOn();
    EXPECT_EQ(written.text,
              c.html + "|" + c.json + "|" + c.html + "|" + c.json);
  }
}

// Every byte alone: nothing the syntax reserves and no control character
// gets through, and the bytes from 0x80 become the characters the UTF-8
// bulletins show for them.
TEST(WebTextTest, NoByteBreaksOutOfItsSyntax) {
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string byte(1, static_cast<char>(b));
    std::string html;
    AppendHtmlText(byte, &html);
    std::string json;
    AppendJsonString(byte, &json);
    ASSERT_GE(json.size(), 3u);
    const std::string json_inner = json.substr(1, json.size() - 2);
    for (const std::string& text : {html, json_inner}) {
      for (char c : text) {
        const auto u = static_cast<unsigned char>(c);
        EXPECT_FALSE(u < 0x20 || u == 0x7F) << "control byte " << int{u};
      }
    }
    EXPECT_EQ(html.find_first_of("<>\"'"), std::string::npos) << html;
    EXPECT_TRUE(html.find('&') == std::string::npos || html[0] == '&') << html;
    EXPECT_EQ(json.front(), '"');
    EXPECT_EQ(json.back(), '"');
    if (b == '"' || b == '\\') {
      EXPECT_EQ(json_inner, "\\" + byte);
    } else {
      EXPECT_EQ(json_inner.find_first_of("\"\\"), std::string::npos);
    }
    if (b >= 0x80) {
      EXPECT_EQ(html, Cp437ToUtf8(byte));
      EXPECT_EQ(json_inner, Cp437ToUtf8(byte));
    }
  }
}

}  // namespace
}  // namespace torv
