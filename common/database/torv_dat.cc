// TORV.DAT records: field access on the raw bytes, and the record file.
#include "common/database/torv_dat.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace torv {

namespace {

// An enum can be cast from any int, so the range is checked before the offset is used. Code 0
// would give offset 11, inside the echotag, and code 8 would give 235, the FirstDate field.
std::size_t CheckedPeriodOffset(ReportPeriod p) {
  if (p < kPeriodTotal || p > kPeriodLastRun) {
    throw std::out_of_range("report period out of range");
  }
  return PeriodOffset(p);
}

}  // namespace

TorvRecord::TorvRecord() = default;

TorvRecord::TorvRecord(std::string_view bytes) {
  if (bytes.size() != kRecordSize) {
    throw std::invalid_argument("a TORV.DAT record is 250 bytes");
  }
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

std::string TorvRecord::EchoTag() const { return std::string(EchoTagView()); }

// The view points into this record's own bytes: it must not outlive the record, and a later
// SetEchoTag changes the text under it.
std::string_view TorvRecord::EchoTagView() const { return EchoTagOf(bytes()); }

void TorvRecord::SetEchoTag(std::string_view tag) {
  // The cut comes first, so the length byte never exceeds 35 and the copy ends at offset 35 at the
  // latest, just before the group byte.
  tag = tag.substr(0, kMaxEchoTag);
  bytes_[kEchoTagOffset] = static_cast<char>(tag.size());
  std::copy(tag.begin(), tag.end(), bytes_.begin() + kEchoTagOffset + 1);
}

std::uint16_t TorvRecord::AreaNumber() const {
  return DecodeFixed16(bytes_.data() + kAreaNumberOffset);
}

void TorvRecord::SetAreaNumber(std::uint16_t number) {
  EncodeFixed16(bytes_.data() + kAreaNumberOffset, number);
}

PeriodCounters TorvRecord::Period(ReportPeriod p) const {
  // For kPeriodDaily the block starts at 11 + 28 * 2 = 67, so its fourth other count is at 67 + 4
  // + 12 = 83 and its messages at 87.
  const std::size_t block = CheckedPeriodOffset(p);
  PeriodCounters counters;
  counters.start_date = GetInt32(block + kStartDateInBlock);
  for (std::size_t i = 0; i < kOtherCountCount; ++i) {
    counters.other_counts[i] = GetInt32(block + kOtherCountsInBlock + 4 * i);
  }
  counters.messages = GetInt32(block + kMessagesInBlock);
  counters.dupes = GetInt32(block + kDupesInBlock);
  return counters;
}

void TorvRecord::SetPeriod(ReportPeriod p, const PeriodCounters& counters) {
  const std::size_t block = CheckedPeriodOffset(p);
  PutInt32(block + kStartDateInBlock, counters.start_date);
  for (std::size_t i = 0; i < kOtherCountCount; ++i) {
    PutInt32(block + kOtherCountsInBlock + 4 * i, counters.other_counts[i]);
  }
  PutInt32(block + kMessagesInBlock, counters.messages);
  PutInt32(block + kDupesInBlock, counters.dupes);
}

std::int32_t TorvRecord::GetInt32(std::size_t offset) const {
  return static_cast<std::int32_t>(DecodeFixed32(bytes_.data() + offset));
}

void TorvRecord::PutInt32(std::size_t offset, std::int32_t value) {
  EncodeFixed32(bytes_.data() + offset, static_cast<std::uint32_t>(value));
}

DayNumber TorvRecord::StartDate(ReportPeriod p) const {
  return GetInt32(CheckedPeriodOffset(p) + kStartDateInBlock);
}

std::int32_t TorvRecord::Messages(ReportPeriod p) const {
  return GetInt32(CheckedPeriodOffset(p) + kMessagesInBlock);
}

std::int32_t TorvRecord::Dupes(ReportPeriod p) const {
  return GetInt32(CheckedPeriodOffset(p) + kDupesInBlock);
}

HeaderRecord FreshHeader(DayNumber today) {
  HeaderRecord header;
  header.SetFirstDate(today);
  header.SetRunDate(today);
  // Weekly, Yesterday and LastRun keep start date 0. RollOver::Apply therefore starts the Weekly
  // block on the first Sunday it runs.
  for (ReportPeriod p :
       {kPeriodTotal, kPeriodDaily, kPeriodMonthly, kPeriodYearly}) {
    PeriodCounters counters;
    counters.start_date = today;
    header.SetPeriod(p, counters);
  }
  return header;
}

RecordReader::RecordReader(File& file, std::uint64_t size, std::uint64_t first)
    : file_(file),
      size_(size),
      whole_records_(size / kRecordSize),
      next_(first) {}

Status RecordReader::ReadExactly(std::size_t n, std::string* out) {
  // Only the first read seeks. Later ones continue where the last one ended, so nothing else may
  // move the file's position between calls.
  if (!positioned_) {
    // Failing to get to the records is failing to read them.
    Status status = file_.Seek(next_ * kRecordSize);
    if (!status.ok()) {
      return Status::Error(kDosReadFault, status.file());
    }
    positioned_ = true;
  }
  Status status = file_.Read(n, out);
  // Callers ask only for bytes that the given size promises, so a short read means the file ended
  // early.
  if (status.ok() && out->size() != n) {
    return Status::Error(kDosReadFault, status.file());
  }
  return status;
}

Status RecordReader::Next(std::string* block) {
  block->clear();
  if (next_ >= whole_records_) {
    return Status::Ok();
  }
  // With 5000 records left, the first call gives 4096 and the next 904; the one after gives an
  // empty block with an Ok status.
  const std::uint64_t count =
      std::min<std::uint64_t>(kBlockRecords, whole_records_ - next_);
  Status status =
      ReadExactly(static_cast<std::size_t>(count * kRecordSize), block);
  if (status.ok()) {
    next_ += count;
  }
  return status;
}

Status RecordReader::ReadTrailingPiece(std::string* piece) {
  piece->clear();
  const std::uint64_t length = size_ % kRecordSize;
  // The piece directly follows the whole records, so it is read only once Next has passed them
  // all. A file of 760 bytes has 3 records and a piece of 10.
  if (length == 0 || next_ < whole_records_) {
    return Status::Ok();
  }
  return ReadExactly(static_cast<std::size_t>(length), piece);
}

}  // namespace torv
