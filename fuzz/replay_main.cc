// Replays a fuzz target's corpus without libFuzzer: runs
// LLVMFuzzerTestOneInput once over every file of the directory named on the
// command line, in name order. Registered with ctest, so the plain and
// sanitizer builds check every saved input on each test run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size);

namespace {

// Reads a whole file into a buffer of exactly its size, so that the
// sanitizer catches a read past the end of the input.
bool ReadInput(const std::filesystem::path& path,
               std::unique_ptr<std::uint8_t[]>* bytes, std::size_t* size) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return false;
  }
  std::vector<char> contents((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) {
    return false;
  }
  *size = contents.size();
  *bytes = std::make_unique<std::uint8_t[]>(contents.size());
  std::copy(contents.begin(), contents.end(), bytes->get());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIRECTORY\n", argv[0]);
    return 2;
  }
  std::vector<std::filesystem::path> inputs;
  std::error_code error;
  for (const auto& entry :
       std::filesystem::directory_iterator(argv[1], error)) {
    if (entry.is_regular_file()) {
      inputs.push_back(entry.path());
    }
  }
  // An unreadable or empty directory would otherwise pass without testing.
  if (error || inputs.empty()) {
    std::fprintf(stderr, "%s: no inputs in %s\n", argv[0], argv[1]);
    return 1;
  }
  std::sort(inputs.begin(), inputs.end());
  for (const auto& input : inputs) {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    if (!ReadInput(input, &bytes, &size)) {
      std::fprintf(stderr, "%s: cannot read %s\n", argv[0], input.c_str());
      return 1;
    }
    std::printf("%s (%zu bytes)\n", input.c_str(), size);
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(bytes.get(), size);
  }
  std::printf("%zu inputs replayed\n", inputs.size());
  return 0;
}
