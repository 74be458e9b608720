// The open bulletin file, its prompt and page break.
#include "textwriter/report_file.h"

#include <utility>

#include "common/text/text.h"
#include "textwriter/report_config.h"
#include "textwriter/report_encoding.h"

namespace torv {

// Takes the paging settings out of the configuration, and writes a bulletin's lines, prompt and
// page break. The prompt line is expanded once, when the ReportFile is built, so a page break only
// sends the stored text. A page break goes through the prompt first and clears the screen after
// it.
Paging PagingOf(const ReportConfig& config) {
  Paging paging;
  paging.pausing = config.page_pausing;
  paging.clear_screen = config.clear_screen;
  paging.prompt_given = config.press_enter_prompt_given;
  paging.prompt = config.press_enter_prompt;
  paging.prompt_colour = config.press_enter_colour;
  paging.hilight_colour = config.press_enter_hilight_colour;
  return paging;
}

// prompt_line_ reads palette_ (through Colour) and paging_, so both must stay declared before it
// in the class: members are initialised in that order.
ReportFile::ReportFile(ByteSink& out, OutputFlavour flavour, Paging paging)
    : out_(out),
      flavour_(flavour),
      palette_(&PaletteOf(flavour)),
      paging_(std::move(paging)),
      prompt_line_(CapText(std::string(Colour(paging_.prompt_colour)) +
                           ExpandPromptText(paging_.prompt, flavour,
                                            paging_.prompt_colour,
                                            paging_.hilight_colour))) {}

void ReportFile::WriteLine(std::string_view text) {
  // The 2 is for CR LF; Advance below must count the same bytes.
  char* at = out_.Room(text.size() + 2);
  at = PutText(at, text);
  PutText(at, "\r\n");
  out_.Advance(text.size() + 2);
}

void WritePressEnterPrompt(ReportFile& file) {
  file.WriteLine("");
  file.WriteLine(file.prompt_line());
}

void WritePageBreak(ReportFile& file) {
  WritePressEnterPrompt(file);
  if (file.paging().clear_screen) {
    file.Write(ClearScreenCode(file.flavour()));
  }
}

}  // namespace torv
