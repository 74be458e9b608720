// Reading a text file line by line, whatever its line ends.
#include "common/files/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/host/status.h"

namespace torv {
namespace {

// Serves fixed bytes, at most `max_read` per Read, and fails the Read
// number `fail_read` (counting from 1) when it is set.
class StringFile : public File {
 public:
  // With the defaults every Read is served in full and none fails: SIZE_MAX sets no cap, and a
  // fail_read of 0 can't match because reads_ is already 1 at the first comparison.
  explicit StringFile(std::string bytes, std::size_t max_read = SIZE_MAX,
                      int fail_read = 0)
      : bytes_(std::move(bytes)), max_read_(max_read), fail_read_(fail_read) {}

  Status Read(std::size_t n, std::string* out) override {
    // The failing Read returns before position_ or *out is touched, so no bytes are consumed by
    // it.
    if (++reads_ == fail_read_) {
      return Status::Error(kDosReadFault, "T.CFG");
    }
    // Once position_ reaches the size, n becomes 0 and Read gives an empty string with an Ok
    // status; that is how the end shows. As n is capped by what is left, position_ can't pass the
    // size and the subtraction can't wrap.
    n = std::min({n, max_read_, bytes_.size() - position_});
    *out = bytes_.substr(position_, n);
    position_ += n;
    return Status::Ok();
  }
  // These only complete the File interface. Seek doesn't move position_, so the bytes can be
  // served just once, front to back.
  Status Write(std::string_view) override { return Status::Ok(); }
  Status Seek(std::uint64_t) override { return Status::Ok(); }
  Status Size(std::uint64_t*) override { return Status::Ok(); }
  Status Sync() override { return Status::Ok(); }
  Status Close() override { return Status::Ok(); }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
  std::size_t max_read_;
  int fail_read_;
  int reads_ = 0;
};

// Collects lines until ReadLine returns false, then calls it once more to check that it still
// does.
std::vector<std::string> ReadAllLines(const std::string& bytes,
                                      std::size_t chunk_size) {
  StringFile file(bytes);
  TextFileReader reader(file, chunk_size);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(&line)) {
    lines.push_back(line);
  }
  EXPECT_FALSE(reader.ReadLine(&line)) << "the end must stay the end";
  return lines;
}

struct LineCase {
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(TextFileReaderTest, SplitsAtEveryKindOfLineEndWhateverTheChunkSize) {
  const std::string long_line(300, 'x');
  const LineCase kCases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"\r", {""}},
      {"one\r\ntwo\r\n", {"one", "two"}},
      {"one\r\ntwo", {"one", "two"}},  // no line end after the last
      {"one\rtwo\r", {"one", "two"}},  // CR alone ends a line
      {"one\ntwo\n", {"one", "two"}},  // and LF alone
      {"a\nb\r\nc", {"a", "b", "c"}},
      {"a\r\n\nb\r\n", {"a", "", "b"}},  // only one LF belongs to CR
      {"a\n\rb", {"a", "", "b"}},        // a CR after LF is a line end
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\r\n\r\n", {"a", ""}},
      {"a\r\nb\x1a"
       "c\r\nd\r\n",
       {"a", "b"}},  // 0x1A ends the file
      {"a\r\x1a\n", {"a"}},
      {"\x1a"
       "a\r\n",
       {}},
      {std::string("a\0b\r\n", 5), {std::string("a\0b", 3)}},
      {long_line + "\r\nnext\r\n", {long_line.substr(0, 255), "next"}},
      {long_line + "\x1a"
                   "more",
       {long_line.substr(0, 255)}},
      {std::string(255, 'y') + "\r\n", {std::string(255, 'y')}},
  };
  // Small chunks put a CR and its LF into different reads: with chunk 2, "one\r\ntwo\r\n" arrives
  // as "on", "e\r", "\ntw" and so on. The 300-byte lines are longer than a chunk of 256 and come
  // back as their first 255 bytes, the rest dropped.
  for (const LineCase& c : kCases) {
    for (std::size_t chunk : {1, 2, 3, 7, 256, 4096}) {
      SCOPED_TRACE(::testing::Message() << "case \"" << c.bytes.substr(0, 20)
                                        << "\", chunk " << chunk);
      EXPECT_EQ(ReadAllLines(c.bytes, chunk), c.lines);
    }
  }
}

TEST(TextFileReaderTest, ShortReadsBeforeTheEndAreNotTheEnd) {
  // A reader that took fewer bytes than it asked for as the end would stop after the "a".
  StringFile file("ab\r\ncd\r\nef", /*max_read=*/1);
  TextFileReader reader(file);
  std::string line;
  std::vector<std::string> lines;
  while (reader.ReadLine(&line)) {
    lines.push_back(line);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"ab", "cd", "ef"}));
}

TEST(TextFileReaderTest, ReadErrorThrowsIoFailure) {
  // The first Read of 5 bytes delivers exactly "one\r\n", so the first line needs no second Read
  // and the fault falls in the second ReadLine.
  StringFile file("one\r\ntwo\r\n", SIZE_MAX, /*fail_read=*/2);
  TextFileReader reader(file, /*chunk_size=*/5);
  std::string line;
  ASSERT_TRUE(reader.ReadLine(&line));
  EXPECT_EQ(line, "one");
  try {
    reader.ReadLine(&line);
    FAIL() << "no IoFailure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.status().code(), kDosReadFault);
  }
}

}  // namespace
}  // namespace torv
