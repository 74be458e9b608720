// Fuzz target: the input as a configuration file, split into lines by the
// DOS text reader and applied line by line as the report writer (with its
// own keys) and a program without keys of its own read it.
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
#include "textwriter/report_config.h"
#include "textwriter/report_kinds.h"

namespace {

using torv::ProgramConfig;

// Splits the input into lines twice, with two read sizes, and demands equal results before the
// lines go into two ProgramConfig objects, one for each program kind. The entry function applies
// each line to both objects in file order, and the two checking functions run only after the last
// line. The first tests limits and ordering inside one config; the second compares the other
// config with it and with a default-constructed one. A broken property aborts through FUZZ_CHECK.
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

void CheckReportConfig(const torv::ReportConfig& config) {
  constexpr std::size_t kName = torv::ReportConfig::kMaxNameLength;
  FUZZ_CHECK(config.bbs_name.size() <= kName);
  FUZZ_CHECK(config.press_enter_prompt.size() <= kName);
  for (const torv::ReportJob& job : torv::RunOrder()) {
    FUZZ_CHECK(config.report_files.Get(job).size() <= kName);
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

void CheckSharedConfig(const ProgramConfig& config) {
  constexpr std::size_t kName = ProgramConfig::kMaxNameLength;
  FUZZ_CHECK(config.gecho_path.size() <= kName);
  FUZZ_CHECK(config.torv_path.size() <= kName);
  FUZZ_CHECK(config.log_file.size() <= torv::kMaxText);
}

// A program without keys of its own reads the shared keys as the report
// writer does.
void CheckUtilityConfig(const ProgramConfig& utility,
                        const ProgramConfig& text_writer) {
  FUZZ_CHECK(utility.log_file == text_writer.log_file);
  FUZZ_CHECK(utility.gecho_path == text_writer.gecho_path);
  FUZZ_CHECK(utility.torv_path == text_writer.torv_path);
  FUZZ_CHECK(utility.lock_wait_seconds == text_writer.lock_wait_seconds);
  FUZZ_CHECK(utility.area_source_files == text_writer.area_source_files);
  FUZZ_CHECK(utility.log_style == text_writer.log_style);
  FUZZ_CHECK(utility.group_letters == text_writer.group_letters);
  FUZZ_CHECK(utility.group_names == text_writer.group_names);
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
  torv::ReportConfig reports;
  torv::ReportKeys report_keys(&reports);
  ProgramConfig utility;
  for (const std::string& line : lines) {
    torv::ApplyConfigLine(line, &text_writer, &report_keys);
    torv::ApplyConfigLine(line, &utility);
  }
  CheckSharedConfig(text_writer);
  CheckReportConfig(reports);
  CheckUtilityConfig(utility, text_writer);
  return 0;
}
