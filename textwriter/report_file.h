// The open bulletin file: its lines, its page count, the press-enter prompt
// and page break, and the creation of the file with its fatal failure path.
#ifndef TORV_TEXTWRITER_REPORT_FILE_H_
#define TORV_TEXTWRITER_REPORT_FILE_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/config.h"
#include "common/platform.h"
#include "common/torv_dat.h"
#include "textwriter/report_context.h"

namespace torv {

// Lines of code page 437 text with CR LF ends, in one flavour. The text is
// gathered in memory and written in large pieces; write failures throw
// IoFailure.
class ReportFile {
 public:
  // A page holds this many lines when page pausing is on.
  static constexpr int kPageLines = 22;

  ReportFile(std::unique_ptr<File> file, OutputFlavour flavour);
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  OutputFlavour flavour() const { return flavour_; }
  // ColourCode in the file's flavour.
  std::string Colour(int colour) const;

  // Text without a line end.
  void Write(std::string_view text);
  // Text and CR LF.
  void WriteLine(std::string_view text);
  // Writes out what is gathered and closes the file.
  void Close();

  // LineCount: the lines on the current page, for page pausing.
  int line_count() const { return line_count_; }
  void set_line_count(int count) { line_count_ = count; }
  // Counts one table row; true when it filled the page.
  bool CountRow() { return ++line_count_ == kPageLines; }

 private:
  void Flush();

  std::unique_ptr<File> file_;
  OutputFlavour flavour_;
  std::string buffer_;
  int line_count_ = 0;
};

// An empty line, then the prompt line: the base colour and the expanded
// prompt text, at most 255 characters together.
void WritePressEnterPrompt(ReportFile& file, const ProgramConfig& config);

// The press-enter prompt; with CLEARSCREEN also the clear-screen code,
// without a line end, so the next line starts right behind it.
void WritePageBreak(ReportFile& file, const ProgramConfig& config);

// The configured file name of a bulletin.
const std::string& ReportFileName(const ProgramConfig& config,
                                  ReportPeriod period, OutputFlavour flavour);

// Creates the bulletin file of the period and flavour, or truncates it when
// it exists. When that fails the run ends through ReportWriteError.
std::unique_ptr<ReportFile> CreateReportFile(ReportContext& context,
                                             ReportPeriod period,
                                             OutputFlavour flavour);

// The error line and log line for a bulletin file that cannot be created,
// then the stop sequence.
[[noreturn]] void ReportWriteError(ReportContext& context, ReportPeriod period,
                                   OutputFlavour flavour);

}  // namespace torv

#endif  // TORV_TEXTWRITER_REPORT_FILE_H_
