// Handing out the serials of posted messages.
#include "poster/post_serial.h"

#include <charconv>
#include <cstdio>
#include <memory>
#include <optional>

#include "common/database/calendar.h"
#include "common/files/replacement.h"

namespace torv {
namespace {

// The serial in the file, or nothing when it is missing or not eight
// hexadecimal digits.
std::optional<std::uint32_t> StoredSerial(FileSystem& files,
                                          const std::string& name) {
  std::unique_ptr<File> file;
  std::string text;
  if (!files.Open(name, OpenMode::kRead, &file).ok() ||
      !file->Read(16, &text).ok() || text.size() < 8) {
    return std::nullopt;
  }
  std::uint32_t serial = 0;
  const char* end = text.data() + 8;
  const auto [stop, error] = std::from_chars(text.data(), end, serial, 16);
  // from_chars stops at the first character that is not a hexadecimal digit, so comparing stop
  // with end refuses a short number such as "12ab" followed by CR LF, instead of taking its
  // leading digits.
  if (error != std::errc() || stop != end) {
    return std::nullopt;
  }
  return serial;
}

}  // namespace

std::uint32_t ClockSerial(Clock& clock) {
  const std::int64_t days = Today(clock) - DateToDayNumber(1, 1, 1970);
  // The sum is made in 64 bits and then cut to 32, so it wraps modulo 2^32: 15 December 1992 at
  // 15:07:00 is 8384 days and 54420 seconds, which gives 724432020.
  return static_cast<std::uint32_t>(days * 86400 + NowSeconds(clock));
}

std::uint32_t NextSerial(FileSystem& files, Clock& clock,
                         const std::string& torv_path) {
  const std::uint32_t from_clock = ClockSerial(clock);
  const std::optional<std::uint32_t> stored =
      StoredSerial(files, torv_path + std::string(kSerialFileName));
  if (!stored) {
    return from_clock;
  }
  // Serials wrap after 2^32; "further on" is judged modulo that.
  const std::uint32_t next = *stored + 1;
  // The difference, read as signed, is negative when the clock is behind next. With 1000 stored, a
  // clock at 1000 gives -1 and the result is 1001; a clock at 1005 gives 4 and the result is 1005.
  return static_cast<std::int32_t>(from_clock - next) < 0 ? next : from_clock;
}

void StoreLastSerial(FileSystem& files, const std::string& torv_path,
                     std::uint32_t last) {
  char text[16];
  // Padded with zeros, since StoredSerial refuses fewer than eight digits.
  std::snprintf(text, sizeof text, "%08x\r\n", static_cast<unsigned>(last));
  Replacement file(files, torv_path + std::string(kSerialFileName),
                   "TORVPOST.###");
  Check(file.Create());
  file.Write(text);
  file.Commit(Durability::kSynced);
}

}  // namespace torv
