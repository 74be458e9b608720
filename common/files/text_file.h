// Reading a DOS text file line by line.
//
// A line ends at CR LF, at a lone CR or at a lone LF, so files from DOS and
// files written on the host read alike. The byte 0x1A marks the end of the
// file. A last line without a line end is still a line.
#ifndef TORV_COMMON_FILES_TEXT_FILE_H_
#define TORV_COMMON_FILES_TEXT_FILE_H_

#include <cstddef>
#include <string>

#include "common/host/platform.h"
#include "common/text/text.h"

namespace torv {

class TextFileReader {
 public:
  static constexpr std::size_t kDefaultChunkSize = 4096;

  // Reads from the file's current position. The file must outlive the
  // reader.
  explicit TextFileReader(File& file,
                          std::size_t chunk_size = kDefaultChunkSize);

  // Puts the next line, without its line end, into *line and returns true;
  // returns false at the end of the file. A line longer than kMaxText keeps
  // its first kMaxText characters and the rest of it is skipped. A read
  // error throws IoFailure.
  bool ReadLine(std::string* line);

 private:
  // Makes the next byte available in *c without consuming it; false at the
  // end of the file or at 0x1A.
  bool Peek(char* c);

  File& file_;
  std::size_t chunk_size_;
  std::string buffer_;
  std::size_t position_ = 0;
  bool at_end_ = false;
};

}  // namespace torv

#endif  // TORV_COMMON_FILES_TEXT_FILE_H_
