// The gzip copy of a report, through zlib.
#include "textwriter/gzip_copy.h"

#include <zlib.h>

#include <stdexcept>

namespace torv {

struct GzipCopy::Stream {
  z_stream z{};
  bool open = false;
  char out[64 << 10];
};

GzipCopy::GzipCopy(FileSystem& files, const std::string& target,
                   std::string_view scratch_leaf)
    : file_(files, target + ".gz", scratch_leaf),
      stream_(std::make_unique<Stream>()) {}

GzipCopy::~GzipCopy() {
  if (stream_->open) {
    deflateEnd(&stream_->z);
  }
}

Status GzipCopy::Create() {
  Status created = file_.Create();
  if (!created.ok()) {
    return created;
  }
  // A window of 2^15 with the gzip wrapper (15 + 16); the header carries
  // no name and no time, so the same page gives the same copy.
  if (deflateInit2(&stream_->z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8,
                   Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::bad_alloc();
  }
  stream_->open = true;
  return Status::Ok();
}

void GzipCopy::Deflate(std::string_view piece, bool finish) {
  z_stream& z = stream_->z;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
  z.avail_in = static_cast<uInt>(piece.size());
  int result = Z_OK;
  do {
    z.next_out = reinterpret_cast<Bytef*>(stream_->out);
    z.avail_out = sizeof stream_->out;
    result = deflate(&z, finish ? Z_FINISH : Z_NO_FLUSH);
    if (result == Z_STREAM_ERROR) {
      throw std::runtime_error("gzip stream error");
    }
    file_.Write(
        std::string_view(stream_->out, sizeof stream_->out - z.avail_out));
  } while (z.avail_out == 0 || (finish && result != Z_STREAM_END));
}

void GzipCopy::Write(std::string_view piece) {
  // zlib takes at most 4 GiB at a time; a piece is far smaller.
  Deflate(piece, false);
}

void GzipCopy::Commit() {
  Deflate({}, true);
  deflateEnd(&stream_->z);
  stream_->open = false;
  file_.Commit(Durability::kWritten);
}

}  // namespace torv
