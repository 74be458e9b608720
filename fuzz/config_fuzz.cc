// Fuzz target: the input as a configuration file, split into lines by the
// DOS text reader and applied line by line as each program reads it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/text_file.h"
#include "common/run/config.h"
#include "common/text/cp437.h"
#include "common/text/text.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/memory_file_system.h"

namespace {

using torv::ProgramConfig;

std::vector<std::string> ReadLines(std::string_view bytes,
                                   std::size_t chunk_size) {
  torv::testing::MemoryFileSystem files;
  files.Add("input.cfg", bytes);
  std::unique_ptr<torv::File> file;
  torv::Check(files.Open("input.cfg", torv::OpenMode::kRead, &file));
  torv::TextFileReader reader(*file, chunk_size);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(&line)) {
    lines.push_back(line);
  }
  return lines;
}

void CheckTextWriterConfig(const ProgramConfig& config) {
  constexpr std::size_t kName = ProgramConfig::kMaxNameLength;
  FUZZ_CHECK(config.bbs_name.size() <= kName);
  FUZZ_CHECK(config.press_enter_prompt.size() <= kName);
  FUZZ_CHECK(config.gecho_path.size() <= kName);
  FUZZ_CHECK(config.torv_path.size() <= kName);
  FUZZ_CHECK(config.log_file.size() <= torv::kMaxText);
  for (torv::ReportPeriod period : torv::kAllPeriods) {
    for (int flavour = 1; flavour <= torv::kFlavourCount; ++flavour) {
      FUZZ_CHECK(config.report_files
                     .Get(period, static_cast<torv::OutputFlavour>(flavour))
                     .size() <= kName);
    }
  }
  const std::vector<std::string>& excluded = config.exclude_list.entries();
  for (std::size_t i = 0; i < excluded.size(); ++i) {
    FUZZ_CHECK(excluded[i].size() <= torv::ExcludeList::kMaxEntryLength);
    FUZZ_CHECK(excluded[i] == torv::UpperCaseText(excluded[i]));
    FUZZ_CHECK(config.exclude_list.IsExcluded(excluded[i]));
    if (i > 0) {
      FUZZ_CHECK(excluded[i - 1] < excluded[i]);
    }
  }
}

// The utility shares three keys with the report writer and ignores the rest.
void CheckUtilityConfig(const ProgramConfig& utility,
                        const ProgramConfig& text_writer) {
  FUZZ_CHECK(utility.log_file == text_writer.log_file);
  FUZZ_CHECK(utility.gecho_path == text_writer.gecho_path);
  FUZZ_CHECK(utility.torv_path == text_writer.torv_path);
  const ProgramConfig defaults;
  FUZZ_CHECK(utility.bbs_name.empty());
  FUZZ_CHECK(utility.report_files == defaults.report_files);
  FUZZ_CHECK(utility.group_flags == defaults.group_flags);
  FUZZ_CHECK(utility.exclude_list.entries().empty());
  FUZZ_CHECK(!utility.one_report && !utility.no_passthru &&
             !utility.page_pausing && !utility.clear_screen &&
             !utility.press_enter_prompt_given);
  FUZZ_CHECK(utility.press_enter_colour == defaults.press_enter_colour);
  FUZZ_CHECK(utility.press_enter_hilight_colour ==
             defaults.press_enter_hilight_colour);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The lines must not depend on where the reads split the file (a CR at
  // the end of one chunk and its LF at the start of the next).
  const std::vector<std::string> lines =
      ReadLines(bytes, torv::TextFileReader::kDefaultChunkSize);
  FUZZ_CHECK(ReadLines(bytes, 7) == lines);
  for (const std::string& line : lines) {
    FUZZ_CHECK(line.size() <= torv::kMaxText);
    FUZZ_CHECK(line.find_first_of("\r\x1a") == std::string::npos);
  }

  ProgramConfig text_writer;
  ProgramConfig utility;
  for (const std::string& line : lines) {
    torv::ApplyConfigLine(line, torv::ProgramKind::kTextWriter, &text_writer);
    torv::ApplyConfigLine(line, torv::ProgramKind::kUtility, &utility);
  }
  CheckTextWriterConfig(text_writer);
  CheckUtilityConfig(utility, text_writer);
  return 0;
}
