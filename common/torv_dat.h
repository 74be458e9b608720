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
#ifndef TORV_COMMON_TORV_DAT_H_
#define TORV_COMMON_TORV_DAT_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/calendar.h"
#include "common/coding.h"
#include "common/periods.h"
#include "common/platform.h"
#include "common/status.h"

namespace torv {

// The database and the scratch copy it is rebuilt in, in the TORV_PATH
// directory.
inline constexpr std::string_view kTorvDatName = "TORV.DAT";
inline constexpr std::string_view kScratchName = "TORV.###";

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

// TORV.DAT opened as a file of 250-byte records.
class TorvDatFile {
 public:
  explicit TorvDatFile(std::unique_ptr<File> file);

  // The number of whole records; a trailing piece is not counted.
  Status RecordCount(std::uint64_t* whole_records);
  // The file size in bytes.
  Status Size(std::uint64_t* bytes);
  // Reads record n. *complete is false when fewer than 250 bytes came back
  // (a trailing piece, or n beyond the end); *rec is then left unchanged.
  Status ReadRecord(std::uint64_t n, TorvRecord* rec, bool* complete);
  Status WriteRecord(std::uint64_t n, const TorvRecord& rec);
  Status Sync();
  Status Close();

 private:
  std::unique_ptr<File> file_;
};

}  // namespace torv

#endif  // TORV_COMMON_TORV_DAT_H_
