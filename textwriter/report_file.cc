// The open bulletin file, its prompt and page break, and its creation.
#include "textwriter/report_file.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "common/program.h"
#include "common/status.h"
#include "common/text.h"
#include "textwriter/report_encoding.h"

namespace torv {

namespace {

// Gathered text is written out in pieces of about this size.
constexpr std::size_t kFlushSize = std::size_t{1} << 16;

}  // namespace

ReportFile::ReportFile(std::unique_ptr<File> file, OutputFlavour flavour)
    : file_(std::move(file)), flavour_(flavour) {}

std::string ReportFile::Colour(int colour) const {
  return ColourCode(flavour_, colour);
}

void ReportFile::Write(std::string_view text) {
  buffer_ += text;
  if (buffer_.size() >= kFlushSize) Flush();
}

void ReportFile::WriteLine(std::string_view text) {
  buffer_ += text;
  buffer_ += "\r\n";
  if (buffer_.size() >= kFlushSize) Flush();
}

void ReportFile::Close() {
  Flush();
  Check(file_->Close());
}

void ReportFile::Flush() {
  if (buffer_.empty()) return;
  Check(file_->Write(buffer_));
  buffer_.clear();
}

void WritePressEnterPrompt(ReportFile& file, const ProgramConfig& config) {
  file.WriteLine("");
  const OutputFlavour flavour = file.flavour();
  file.WriteLine(CapText(file.Colour(config.press_enter_colour) +
                         ExpandPromptText(config.press_enter_prompt, flavour,
                                          config.press_enter_colour,
                                          config.press_enter_hilight_colour)));
}

void WritePageBreak(ReportFile& file, const ProgramConfig& config) {
  WritePressEnterPrompt(file, config);
  if (config.clear_screen) file.Write(ClearScreenCode(file.flavour()));
}

const std::string& ReportFileName(const ProgramConfig& config,
                                  ReportPeriod period, OutputFlavour flavour) {
  return config.report_files.Get(period, flavour);
}

std::unique_ptr<ReportFile> CreateReportFile(ReportContext& context,
                                             ReportPeriod period,
                                             OutputFlavour flavour) {
  std::unique_ptr<File> file;
  const Status status =
      context.files.Open(ReportFileName(context.config, period, flavour),
                         OpenMode::kCreate, &file);
  if (!status.ok()) ReportWriteError(context, period, flavour);
  return std::make_unique<ReportFile>(std::move(file), flavour);
}

void ReportWriteError(ReportContext& context, ReportPeriod period,
                      OutputFlavour flavour) {
  const std::string& name = ReportFileName(context.config, period, flavour);
  context.console.SetColour(kColourLightRed);
  context.console.WriteLine(std::string(kBullet) + "Error Writing " + name);
  context.log.LogLine("Error Writing " + name);
  AbortRun(context.console, context.log, context.start_colour,
           std::string(kBullet) + "TORV Down.");
}

}  // namespace torv
