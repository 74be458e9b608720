// The bulletin being written: lines of code page 437 text with CR LF ends
// in one flavour, its page count, the press-enter prompt and the page
// break. Its bytes go to a ByteSink: the scratch file beside the bulletin,
// which is put in place when complete, or the pieces that a worker thread
// makes for the thread that writes them there.
#ifndef TORV_TEXTWRITER_REPORT_FILE_H_
#define TORV_TEXTWRITER_REPORT_FILE_H_

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/files/byte_sink.h"
#include "textwriter/report_encoding.h"
#include "textwriter/text_format.h"

namespace torv {

// How a bulletin pauses between pages, from the configuration.
struct Paging {
  bool pausing = false;       // PAGE_PAUSING
  bool clear_screen = false;  // CLEARSCREEN
  bool prompt_given = false;  // PRESS_ENTER_PROMPT
  std::string prompt;
  int prompt_colour = 15;
  int hilight_colour = 12;
};

struct ReportConfig;
Paging PagingOf(const ReportConfig& config);

class ReportFile {
 public:
  // A page holds this many lines when page pausing is on.
  static constexpr int kPageLines = 22;

  // Writes into `out`, which must outlive it.
  ReportFile(ByteSink& out, OutputFlavour flavour, Paging paging);

  OutputFlavour flavour() const { return flavour_; }
  const Paging& paging() const { return paging_; }
  // The press-enter prompt line: the base colour and the expanded prompt
  // text, at most 255 characters together.
  const std::string& prompt_line() const { return prompt_line_; }
  // ColourCode in the file's flavour.
  std::string_view Colour(int colour) const {
    const PaletteEntry& entry =
        (*palette_)[static_cast<std::size_t>(colour & 0xFF)];
    return std::string_view(entry.bytes, entry.length);
  }

  // Text without a line end.
  void Write(std::string_view text) { out_.Write(text); }
  // Text and CR LF.
  void WriteLine(std::string_view text);

  // LineCount: the lines on the current page, for page pausing.
  int line_count() const { return line_count_; }
  void set_line_count(int count) { line_count_ = count; }
  // Counts one table row; true when it filled the page.
  bool CountRow() { return ++line_count_ == kPageLines; }

 private:
  friend class LineWriter;

  ByteSink& out_;
  OutputFlavour flavour_;
  const Palette* palette_;
  Paging paging_;
  std::string prompt_line_;
  int line_count_ = 0;
};

// One line of a bulletin built in place, piece by piece, straight into the
// file's buffer. Nothing else may be written to the file while it lives.
class LineWriter {
 public:
  // Room for the longest line a bulletin has: a few colour codes and texts
  // of at most 255 characters.
  static constexpr std::size_t kRoom = 2048;

  explicit LineWriter(ReportFile& file)
      : file_(file), start_(file.out_.Room(kRoom + kSlack)), at_(start_) {}

  LineWriter& Text(std::string_view s) {
    at_ = PutText(at_, s);
    return *this;
  }
  LineWriter& Colour(int colour) {
    // The whole padded entry is copied: the room has space to spare.
    const PaletteEntry& entry =
        (*file_.palette_)[static_cast<std::size_t>(colour & 0xFF)];
    std::memcpy(at_, entry.bytes, sizeof entry.bytes);
    at_ += entry.length;
    return *this;
  }
  LineWriter& Char(char c) {
    *at_++ = c;
    return *this;
  }
  LineWriter& Repeat(char c, std::size_t count) {
    at_ = PutRepeated(at_, c, count);
    return *this;
  }
  LineWriter& LongPadLeft(std::int32_t n, int width) {
    at_ = PutLongPadLeft(at_, n, width);
    return *this;
  }
  LineWriter& PadRight(std::string_view s, int width) {
    at_ = PutPadRight(at_, s, width);
    return *this;
  }
  LineWriter& Real(double x, int width, int decimals) {
    at_ = PutReal(at_, x, width, decimals);
    return *this;
  }
  LineWriter& Rounded(RoundedReal x, int width, int decimals) {
    at_ = PutRounded(at_, x, decimals, width);
    return *this;
  }
  // Ends the line with CR LF.
  void End() {
    Text("\r\n");
    file_.out_.Advance(static_cast<std::size_t>(at_ - start_));
  }

 private:
  // Pieces copied whole may reach this far past the line.
  static constexpr std::size_t kSlack = sizeof(PaletteEntry::bytes);

  ReportFile& file_;
  char* const start_;
  char* at_;
};

// An empty line, then the prompt line: the base colour and the expanded
// prompt text, at most 255 characters together.
void WritePressEnterPrompt(ReportFile& file);

// The press-enter prompt; with CLEARSCREEN also the clear-screen code,
// without a line end, so the next line starts right behind it.
void WritePageBreak(ReportFile& file);

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_FILE_H_
