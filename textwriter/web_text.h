// The texts of the bulletins (code page 437: BBS name, echotags, group
// names) as web pages and JSON documents carry them: UTF-8, every byte
// shown as the character the PC shows for it, and what the syntax of the
// page or the document reserves escaped.
#ifndef TORV_TEXTWRITER_WEB_TEXT_H_
#define TORV_TEXTWRITER_WEB_TEXT_H_

#include <string>
#include <string_view>

namespace torv {

// Appends the text for an HTML element or a quoted attribute: "&", "<",
// ">", '"' and "'" as references.
void AppendHtmlText(std::string_view cp437, std::string* out);

// Appends the text as a JSON string, quotes included: '"' and "\" are
// escaped; a control byte appears as its picture, so nothing else needs
// escaping.
void AppendJsonString(std::string_view cp437, std::string* out);

}  // namespace torv

#endif  // TORV_TEXTWRITER_WEB_TEXT_H_
