// Reading a DOS text file line by line.
#include "common/files/text_file.h"

#include "common/host/status.h"

namespace torv {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFileMark = '\x1a';

}  // namespace

// A chunk size of 0 becomes 1, since a read of no bytes would look like the end of the file to
// Peek.
TextFileReader::TextFileReader(File& file, std::size_t chunk_size)
    : file_(file), chunk_size_(chunk_size == 0 ? 1 : chunk_size) {}

bool TextFileReader::Peek(char* c) {
  if (at_end_) {
    return false;
  }
  if (position_ == buffer_.size()) {
    Check(file_.Read(chunk_size_, &buffer_));
    position_ = 0;
    if (buffer_.empty()) {
      at_end_ = true;
      return false;
    }
  }
  if (buffer_[position_] == kEndOfFileMark) {
    at_end_ = true;
    return false;
  }
  *c = buffer_[position_];
  return true;
}

bool TextFileReader::ReadLine(std::string* line) {
  char c;
  // Tested before the clear, so *line keeps its old text at the end; "a\r\n" gives one line, with
  // no empty one after it.
  if (!Peek(&c)) {
    return false;
  }
  line->clear();
  while (Peek(&c)) {
    ++position_;
    if (c == kCarriageReturn) {
      // This Peek may load the next chunk, so a CR LF split across two reads still ends one line.
      if (Peek(&c) && c == kLineFeed) {
        ++position_;
      }
      break;
    }
    if (c == kLineFeed) {
      break;
    }
    if (line->size() < kMaxText) {
      line->push_back(c);
    }
  }
  return true;
}

}  // namespace torv
