// TORV.DAT records: field access on the raw bytes, and the record file.
#include "common/torv_dat.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace torv {

namespace {

// Reads and writes fields directly in a record's raw bytes and moves whole records to and from a
// file. Period and SetPeriod both get their block from this check, since a wrong code would land
// in other fields: 0 gives offset 11, inside the EchoTag, and 8 gives 235, the FirstDate.
// TorvDatFile owns its file and passes failures on as a Status.
std::size_t CheckedPeriodOffset(ReportPeriod p) {
  if (p < kPeriodTotal || p > kPeriodLastRun) {
    throw std::out_of_range("report period out of range");
  }
  return PeriodOffset(p);
}

}  // namespace

TorvRecord::TorvRecord() = default;

TorvRecord::TorvRecord(std::string_view bytes) {
  // Tested before the copy, because longer input would run past the fixed array and shorter input
  // would leave a record partly zero.
  if (bytes.size() != kRecordSize) {
    throw std::invalid_argument("a TORV.DAT record is 250 bytes");
  }
  std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

std::string TorvRecord::EchoTag() const {
  const std::size_t length = std::min<std::size_t>(
      static_cast<unsigned char>(bytes_[kEchoTagOffset]), kMaxEchoTag);
  return std::string(bytes_.data() + kEchoTagOffset + 1, length);
}

void TorvRecord::SetEchoTag(std::string_view tag) {
  // Cut first, so the length byte and the copy agree: of a 40-character tag 35 are stored, the
  // last at byte 35, just before the Group byte.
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
  const std::size_t block = CheckedPeriodOffset(p);
  PeriodCounters counters;
  counters.start_date = GetInt32(block + kStartDateInBlock);
  for (std::size_t i = 0; i < kOtherCountCount; ++i) {
    // In the Total block, which starts at 39, the last of these counts is at 39 + 4 + 12 = 55 and
    // ends right before Messages at 59.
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

HeaderRecord FreshHeader(DayNumber today) {
  HeaderRecord header;
  header.SetFirstDate(today);
  header.SetRunDate(today);
  // The remaining periods, kPeriodLastRun among them, keep the start date 0 of the zeroed record.
  for (ReportPeriod p :
       {kPeriodTotal, kPeriodDaily, kPeriodMonthly, kPeriodYearly}) {
    PeriodCounters counters;
    counters.start_date = today;
    header.SetPeriod(p, counters);
  }
  return header;
}

TorvDatFile::TorvDatFile(std::unique_ptr<File> file) : file_(std::move(file)) {}

Status TorvDatFile::RecordCount(std::uint64_t* whole_records) {
  std::uint64_t bytes = 0;
  Status status = file_->Size(&bytes);
  // The division drops a trailing piece: 620 bytes count as 2 records. On failure the caller's
  // value is left untouched.
  if (status.ok()) *whole_records = bytes / kRecordSize;
  return status;
}

Status TorvDatFile::Size(std::uint64_t* bytes) { return file_->Size(bytes); }

Status TorvDatFile::ReadRecord(std::uint64_t n, TorvRecord* rec,
                               bool* complete) {
  *complete = false;
  Status status = file_->Seek(n * kRecordSize);
  if (!status.ok()) return status;
  std::string buffer;
  status = file_->Read(kRecordSize, &buffer);
  if (!status.ok()) return status;
  // A short read still returns Ok, so a caller has to look at *complete as well as the status
  // before using *rec.
  if (buffer.size() == kRecordSize) {
    *rec = TorvRecord(buffer);
    *complete = true;
  }
  return Status::Ok();
}

Status TorvDatFile::WriteRecord(std::uint64_t n, const TorvRecord& rec) {
  // Seeking each time lets records be written in any order and between reads. A failed seek
  // returns before the write, so nothing is written at a leftover position.
  Status status = file_->Seek(n * kRecordSize);
  if (!status.ok()) return status;
  return file_->Write(rec.bytes());
}

Status TorvDatFile::Sync() { return file_->Sync(); }

Status TorvDatFile::Close() { return file_->Close(); }

}  // namespace torv
