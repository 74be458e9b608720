// The open bulletin file: lines of code page 437 text with CR LF ends in
// one flavour, its page count, the press-enter prompt and the page break.
// The bulletin is written beside its file and put in its place when
// complete, so a caller reading it sees the old bulletin or the new one.
#ifndef TORV_TEXTWRITER_REPORT_FILE_H_
#define TORV_TEXTWRITER_REPORT_FILE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/periods.h"
#include "common/replacement.h"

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

Paging PagingOf(const ProgramConfig& config);

class ReportFile {
 public:
  // A page holds this many lines when page pausing is on.
  static constexpr int kPageLines = 22;

  // Writes through `out`, whose scratch file is created.
  ReportFile(std::unique_ptr<Replacement> out, OutputFlavour flavour,
             Paging paging);

  OutputFlavour flavour() const { return flavour_; }
  const Paging& paging() const { return paging_; }
  // ColourCode in the file's flavour.
  std::string_view Colour(int colour) const;

  // The text gathered so far, to append the pieces of a line to; EndLine
  // ends the line.
  std::string& text() { return out_->buffer(); }
  void EndLine() {
    out_->buffer().append("\r\n");
    out_->WriteIfFull();
  }
  // Text without a line end.
  void Write(std::string_view text) { out_->Write(text); }
  // Text and CR LF.
  void WriteLine(std::string_view text) {
    out_->buffer().append(text);
    EndLine();
  }
  // Writes out what is gathered and puts the bulletin in place.
  void Finish();

  // LineCount: the lines on the current page, for page pausing.
  int line_count() const { return line_count_; }
  void set_line_count(int count) { line_count_ = count; }
  // Counts one table row; true when it filled the page.
  bool CountRow() { return ++line_count_ == kPageLines; }

 private:
  std::unique_ptr<Replacement> out_;
  OutputFlavour flavour_;
  Paging paging_;
  int line_count_ = 0;
};

// An empty line, then the prompt line: the base colour and the expanded
// prompt text, at most 255 characters together.
void WritePressEnterPrompt(ReportFile& file);

// The press-enter prompt; with CLEARSCREEN also the clear-screen code,
// without a line end, so the next line starts right behind it.
void WritePageBreak(ReportFile& file);

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_FILE_H_
