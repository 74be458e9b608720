// TORV.DAT, the statistics database: its 250-byte record and the file of
// such records.
//
// The file has no header of its own: record n starts at byte 250 * n.
// Record 0 is the header record (dates and counters of the whole system),
// records 1 to N are the area records. Both have this layout; all integers
// are little-endian, signed ones two's complement:
//
//   offset  width  field
//        0     36  EchoTag     length byte, then up to 35 characters (cp437)
//       36      1  Group       'A' to 'Z', or '?' for no group
//       37      2  AreaNumber  unsigned 16-bit
//       39    196  Periods     7 blocks of 28 bytes; the block of period p
//                              (ReportPeriod 1..7) starts at 11 + 28 * p
//      235      4  FirstDate   DayNumber (header: day the statistics began)
//      239      4  RunDate     DayNumber (header: day of the latest run)
//      243      1  Passthru    1 = passthru area, 0 = ordinary area
//      244      6  reserved    never read, copied unchanged
//
// A period block (PeriodCounters):
//
//   offset  width  field
//        0      4  StartDate    DayNumber, the day the period began
//        4     16  OtherCounts  4 x signed 32-bit, kept by the counting
//                               program and only zeroed or copied here
//       20      4  Messages     signed 32-bit
//       24      4  Dupes        signed 32-bit
//
// Bytes of the EchoTag field beyond its current length, and the reserved
// bytes, are kept exactly as they were read.
#ifndef TORV_COMMON_DATABASE_TORV_DAT_H_
#define TORV_COMMON_DATABASE_TORV_DAT_H_

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/database/calendar.h"
#include "common/database/periods.h"
#include "common/host/platform.h"
#include "common/host/status.h"
#include "common/text/coding.h"

namespace torv {

// The database, the scratch copy it is rebuilt in, and the file whose lock
// lets one program at a time change it, all in the TORV_PATH directory.
inline constexpr std::string_view kTorvDatName = "TORV.DAT";
inline constexpr std::string_view kScratchName = "TORV.###";
inline constexpr std::string_view kLockName = "TORV.LCK";

// Record layout.
inline constexpr std::size_t kRecordSize = 250;
inline constexpr std::size_t kEchoTagOffset = 0;
inline constexpr std::size_t kEchoTagFieldSize = 36;
inline constexpr std::size_t kMaxEchoTag = 35;
inline constexpr std::size_t kGroupOffset = 36;
inline constexpr std::size_t kAreaNumberOffset = 37;
inline constexpr std::size_t kPeriodsOffset = 39;
inline constexpr std::size_t kPeriodBlockSize = 28;
inline constexpr std::size_t kFirstDateOffset = 235;
inline constexpr std::size_t kRunDateOffset = 239;
inline constexpr std::size_t kPassthruOffset = 243;
inline constexpr std::size_t kReservedOffset = 244;
inline constexpr std::size_t kReservedSize = 6;

// Offset of the block of period p (1 to 7) in a record.
constexpr std::size_t PeriodOffset(int p) {
  return 11 + kPeriodBlockSize * static_cast<std::size_t>(p);
}

// Layout of a period block, relative to its start.
inline constexpr std::size_t kStartDateInBlock = 0;
inline constexpr std::size_t kOtherCountsInBlock = 4;
inline constexpr std::size_t kOtherCountCount = 4;
inline constexpr std::size_t kMessagesInBlock = 20;
inline constexpr std::size_t kDupesInBlock = 24;

static_assert(PeriodOffset(kPeriodTotal) == kPeriodsOffset);
static_assert(PeriodOffset(kPeriodLastRun) + kPeriodBlockSize ==
              kFirstDateOffset);
static_assert(kReservedOffset + kReservedSize == kRecordSize);

// The counters of one period in one record.
struct PeriodCounters {
  DayNumber start_date = 0;
  std::array<std::int32_t, kOtherCountCount> other_counts{};
  std::int32_t messages = 0;
  std::int32_t dupes = 0;

  bool operator==(const PeriodCounters&) const = default;
};

// The echotag of a record's raw bytes, as a view into them; a length byte
// above 35 (a damaged file) is taken as 35.
inline std::string_view EchoTagOf(std::string_view record) {
  const std::size_t length = std::min<std::size_t>(
      static_cast<unsigned char>(record[kEchoTagOffset]), kMaxEchoTag);
  return record.substr(kEchoTagOffset + 1, length);
}

// One 250-byte record of TORV.DAT, held as its raw bytes. Setters change
// only the bytes of their own field.
class TorvRecord {
 public:
  // All 250 bytes zero.
  TorvRecord();
  // The record of exactly kRecordSize bytes; throws std::invalid_argument
  // for any other size.
  explicit TorvRecord(std::string_view bytes);

  // The echotag. A length byte above 35 (a damaged file) is taken as 35,
  // so the text never reaches past its field.
  std::string EchoTag() const;
  // The same, as a view into the record.
  std::string_view EchoTagView() const;
  // Stores the first 35 characters of tag. Field bytes beyond the new
  // length keep what they held.
  void SetEchoTag(std::string_view tag);

  char Group() const { return bytes_[kGroupOffset]; }
  void SetGroup(char group) { bytes_[kGroupOffset] = group; }

  std::uint16_t AreaNumber() const;
  void SetAreaNumber(std::uint16_t number);

  // p is one of the ReportPeriod codes; throws std::out_of_range otherwise.
  PeriodCounters Period(ReportPeriod p) const;
  void SetPeriod(ReportPeriod p, const PeriodCounters& counters);
  // Single fields of a period block.
  DayNumber StartDate(ReportPeriod p) const;
  std::int32_t Messages(ReportPeriod p) const;
  std::int32_t Dupes(ReportPeriod p) const;

  DayNumber FirstDate() const { return GetInt32(kFirstDateOffset); }
  void SetFirstDate(DayNumber day) { PutInt32(kFirstDateOffset, day); }
  DayNumber RunDate() const { return GetInt32(kRunDateOffset); }
  void SetRunDate(DayNumber day) { PutInt32(kRunDateOffset, day); }

  std::uint8_t Passthru() const {
    return static_cast<std::uint8_t>(bytes_[kPassthruOffset]);
  }
  void SetPassthru(std::uint8_t passthru) {
    bytes_[kPassthruOffset] = static_cast<char>(passthru);
  }

  // The raw record, kRecordSize bytes.
  std::string_view bytes() const {
    return std::string_view(bytes_.data(), bytes_.size());
  }

  bool operator==(const TorvRecord&) const = default;

 private:
  std::int32_t GetInt32(std::size_t offset) const;
  void PutInt32(std::size_t offset, std::int32_t value);

  std::array<char, kRecordSize> bytes_{};
};

using AreaRecord = TorvRecord;
using HeaderRecord = TorvRecord;

// The header used when TORV.DAT does not exist: all zero, then FirstDate,
// RunDate and the StartDate of Total, Daily, Monthly and Yearly := today.
HeaderRecord FreshHeader(DayNumber today);

// Reads the whole records of an open TORV.DAT in large blocks, in file
// order, and then the piece after them that is too short to be a record.
class RecordReader {
 public:
  // Records per block: about a mebibyte.
  static constexpr std::size_t kBlockRecords = 4096;

  // Reads from record `first` on; `size` is the file's size in bytes.
  RecordReader(File& file, std::uint64_t size, std::uint64_t first);

  // The next block of whole records, a multiple of kRecordSize bytes; empty
  // after the last whole record. A file that ends before the size said is
  // a read fault.
  Status Next(std::string* block);
  // The bytes after the last whole record: none, or a piece of 1 to 249.
  Status ReadTrailingPiece(std::string* piece);
  std::uint64_t whole_records() const { return whole_records_; }

 private:
  Status ReadExactly(std::size_t n, std::string* out);

  File& file_;
  std::uint64_t size_;
  std::uint64_t whole_records_;
  std::uint64_t next_;
  bool positioned_ = false;
};

}  // namespace torv

#endif  // TORV_COMMON_DATABASE_TORV_DAT_H_
