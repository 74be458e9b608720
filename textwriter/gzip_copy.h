// A gzip copy of a report beside it (WEB_GZIP), for web servers that
// serve a page's precompressed twin ("total.html.gz"): compressed piece by
// piece as the report is written, into a scratch file that is put in
// place when whole, like the report itself.
#ifndef TORV_TEXTWRITER_GZIP_COPY_H_
#define TORV_TEXTWRITER_GZIP_COPY_H_

#include <memory>
#include <string>
#include <string_view>

#include "common/files/replacement.h"
#include "common/host/platform.h"

namespace torv {

class GzipCopy {
 public:
  // The copy of the file `target` is target + ".gz", written to the
  // scratch file `scratch_leaf` beside it.
  GzipCopy(FileSystem& files, const std::string& target,
           std::string_view scratch_leaf);
  ~GzipCopy();
  GzipCopy(const GzipCopy&) = delete;
  GzipCopy& operator=(const GzipCopy&) = delete;

  // Creates the scratch file (as Replacement::Create).
  Status Create();
  // Compresses the next piece of the report into the copy.
  void Write(std::string_view piece);
  // Ends the stream and puts the copy in place; not waited for on the
  // disk, as the report is not.
  void Commit();

  const std::string& target() const { return file_.target(); }

 private:
  struct Stream;
  void Deflate(std::string_view piece, bool finish);

  Replacement file_;
  std::unique_ptr<Stream> stream_;
};

}  // namespace torv

#endif  // TORV_TEXTWRITER_GZIP_COPY_H_
