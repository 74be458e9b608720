// Builders of byte-exact TORV.DAT, SETUP.GE and AREAFILE.GE files.
#include "tests/support/fixtures.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "common/text/counters.h"

namespace torv::testing {

namespace {

// Builds test files in memory and moves them to and from disk. A TORV.DAT record starts as zeros
// and slack and is then filled through the record setters, and the counting helpers apply a run's
// changes to such a record. The two GEcho files start instead as a buffer of offset-dependent
// filler, over which the named fields are written before the end is cut to the requested length.
// Nothing is shared between calls, so equal arguments give equal bytes.
std::string Filler(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = FillerByte(i);
  }
  return bytes;
}

// Writes the bytes of value that fall inside [begin, end) of out, at pos.
void PutClipped(std::string& out, std::size_t pos, std::string_view value,
                std::size_t end) {
  // The bound is an absolute position in the output, not a length, and must not exceed its size. A
  // value straddling the end is written in part, and one that starts at or past it not at all.
  for (std::size_t i = 0; i < value.size() && pos + i < end; ++i) {
    out[pos + i] = value[i];
  }
}

}  // namespace

char FillerByte(std::size_t offset) {
  // Values run from 1 to 251 and then start again: offset 250 gives 251, offset 251 gives 1. Two
  // offsets share a filler byte just when they differ by a multiple of 251.
  return static_cast<char>(1 + offset % 251);
}

AreaSpec FilledAreaSpec(const std::string& echotag, DayNumber start,
                        std::int32_t seed) {
  AreaSpec spec;
  spec.echotag = echotag;
  spec.group = 'C';
  // Keeps the low 16 bits of the seed, so seeds 65536 apart give the same area number.
  spec.area_number = static_cast<std::uint16_t>(seed);
  spec.first_date = start - 30;
  spec.run_date = start - 1;
  spec.reserved = {9, 8, 7, 6, 5, 4};
  spec.echotag_slack = '\xB0';
  for (ReportPeriod p : kAllPeriods) {
    spec.periods[p].start_date = start;
    // Mixes seed and period number so that swapped blocks or swapped counters show up. With seed
    // 100 and period 2 the counts are 100, 2, -100 and 4, with 1002 messages and 102 dupes.
    spec.periods[p].other_counts = {seed, p, -seed, 1 << p};
    spec.periods[p].messages = seed * 10 + p;
    spec.periods[p].dupes = seed + p;
  }
  return spec;
}

TorvRecord MakeArea(const AreaSpec& spec) {
  std::string bytes(kRecordSize, '\0');
  // The slack must go in before the tag is set: filling the field afterwards would overwrite the
  // tag.
  std::fill_n(bytes.begin() + kEchoTagOffset, kEchoTagFieldSize,
              spec.echotag_slack);
  std::copy(spec.reserved.begin(), spec.reserved.end(),
            bytes.begin() + kReservedOffset);
  TorvRecord record(bytes);
  record.SetEchoTag(spec.echotag);
  record.SetGroup(spec.group);
  record.SetAreaNumber(spec.area_number);
  for (ReportPeriod p : kAllPeriods) {
    record.SetPeriod(p, spec.periods[p]);
  }
  record.SetFirstDate(spec.first_date);
  record.SetRunDate(spec.run_date);
  record.SetPassthru(spec.passthru);
  return record;
}

TorvRecord CountedRecord(TorvRecord record, DayNumber today,
                         RolledBlocks rolled, std::int32_t messages,
                         std::int32_t dupes) {
  // Carries zero in all its counters, so a block replaced by it loses its other counts as well as
  // messages and dupes.
  PeriodCounters fresh;
  fresh.start_date = today;
  if (rolled.daily) {
    // Yesterday has to take the old Daily block before Daily is reset. If Daily held 7 messages
    // and this run adds 3, Yesterday ends with 7 and Daily with 3.
    record.SetPeriod(kPeriodYesterday, record.Period(kPeriodDaily));
    record.SetPeriod(kPeriodDaily, fresh);
  }
  if (rolled.monthly) {
    record.SetPeriod(kPeriodMonthly, fresh);
  }
  if (rolled.weekly) {
    record.SetPeriod(kPeriodWeekly, fresh);
  }
  if (rolled.yearly) {
    record.SetPeriod(kPeriodYearly, fresh);
  }
  // LastRun restarts whatever was rolled, as it covers a single run.
  record.SetPeriod(kPeriodLastRun, fresh);
  // Yesterday is left out because it holds a finished day, which new messages must not change.
  for (ReportPeriod p : {kPeriodTotal, kPeriodDaily, kPeriodMonthly,
                         kPeriodWeekly, kPeriodYearly, kPeriodLastRun}) {
    PeriodCounters counters = record.Period(p);
    // Plain signed addition would be undefined on overflow, hence the helper for both counters.
    counters.messages = WrapAdd(counters.messages, messages);
    counters.dupes = WrapAdd(counters.dupes, dupes);
    record.SetPeriod(p, counters);
  }
  return record;
}

TorvRecord NewAreaRecord(const std::string& echotag, char group,
                         std::uint16_t area_number, std::uint8_t passthru,
                         DayNumber today, std::int32_t messages,
                         std::int32_t dupes) {
  AreaSpec spec;
  spec.echotag = echotag;
  spec.group = group;
  spec.area_number = area_number;
  spec.passthru = passthru;
  for (ReportPeriod p : kAllPeriods) {
    spec.periods[p].start_date = today;
  }
  spec.first_date = today;
  spec.run_date = today;
  // No block needs rolling: they all begin today with zero counts already, so a roll would leave
  // the same bytes.
  return CountedRecord(MakeArea(spec), today, {}, messages, dupes);
}

AreaSpec DatedForTheExampleMoment(AreaSpec spec) {
  auto day = [](int d, int m, int y) { return DateToDayNumber(d, m, y); };
  spec.first_date = day(10, 3, 1992);
  spec.run_date = day(14, 12, 1992);
  spec.periods[kPeriodTotal].start_date = day(10, 3, 1992);
  spec.periods[kPeriodDaily].start_date = day(15, 12, 1992);
  spec.periods[kPeriodMonthly].start_date = day(1, 12, 1992);
  // 13 December 1992 is the Sunday before that Tuesday, so the week is taken to begin on Sunday.
  spec.periods[kPeriodWeekly].start_date = day(13, 12, 1992);
  spec.periods[kPeriodYesterday].start_date = day(14, 12, 1992);
  spec.periods[kPeriodYearly].start_date = day(1, 1, 1992);
  spec.periods[kPeriodLastRun].start_date = day(15, 12, 1992);
  return spec;
}

std::string TorvDatBytes(const HeaderRecord& header,
                         const std::vector<AreaRecord>& areas) {
  std::string bytes(header.bytes());
  for (const AreaRecord& area : areas) {
    bytes.append(area.bytes());
  }
  return bytes;
}

std::map<std::string, std::string> AreaKinds(std::string_view torv_dat) {
  std::map<std::string, std::string> kinds;
  // Starts at the second record to skip the header, and ignores an incomplete record at the end.
  // With 250-byte records, 700 bytes yield one area, at 250, because the next would end at 750.
  for (std::size_t at = kRecordSize; at + kRecordSize <= torv_dat.size();
       at += kRecordSize) {
    const TorvRecord record(torv_dat.substr(at, kRecordSize));
    // If a tag occurs twice, the later record replaces the earlier one.
    kinds[record.EchoTag()] =
        std::string(1, record.Group()) + (record.Passthru() ? " pass" : "");
  }
  return kinds;
}

std::string SetupGeBytes(const SetupGeSpec& spec) {
  // Literal offsets, written independently of the reader's constants: the
  // log style at 8, the group slots of 21 bytes from 3101, 4930 bytes read.
  std::string bytes = Filler(std::max<std::size_t>(spec.size, 4930));
  // The buffer has at least 4930 bytes at this point whatever size was asked for, so the fixed
  // offsets written here and below stay inside it.
  bytes[8] = static_cast<char>(spec.log_style);
  for (std::size_t g = 0; g < spec.group_names.size(); ++g) {
    const std::size_t slot = 3101 + 21 * g;
    const std::string& name = spec.group_names[g];
    const std::size_t length = std::min<std::size_t>(name.size(), 21);
    name.copy(bytes.data() + slot, length);
    // An empty name still gets its zero byte, so an unset group reads as empty and not as filler.
    // The bytes after the terminator keep their filler.
    if (length < 21) {
      bytes[slot + length] = '\0';
    }
  }
  // Cutting comes last, so a short file is an exact prefix of the full one.
  bytes.resize(spec.size);
  return bytes;
}

std::string AreaFileGeBytes(const AreaFileGeSpec& spec) {
  // The three 16-bit fields take 6 bytes; a smaller header would let the first record overwrite
  // them.
  if (spec.header_size < 6) {
    throw std::invalid_argument("AREAFILE.GE header_size below 6");
  }
  // The records lie at the full stride; a reader computes it in 16 bits.
  const std::size_t stride =
      std::size_t{spec.record_size} + 9 * std::size_t{spec.entry_size};
  std::string bytes = Filler(spec.header_size + spec.areas.size() * stride);
  EncodeFixed16(bytes.data() + 0, spec.header_size);
  EncodeFixed16(bytes.data() + 2, spec.record_size);
  EncodeFixed16(bytes.data() + 4, spec.entry_size);

  for (std::size_t i = 0; i < spec.areas.size(); ++i) {
    const GEchoAreaSpec& area = spec.areas[i];
    const std::size_t start = spec.header_size + i * stride;
    // Ends before the record's entries, so a field that does not fit is clipped instead of
    // spilling into them.
    const std::size_t end = start + spec.record_size;

    std::string tag = area.echotag.substr(0, 226);
    if (tag.size() < 226) {
      tag.push_back('\0');
    }
    PutClipped(bytes, start, tag, end);

    char options[2];
    EncodeFixed16(options, area.options);
    const char group = static_cast<char>(area.group);
    // Clipping works byte by byte: a record size of 228 keeps the group and the low byte of the
    // options, and 226 loses both.
    PutClipped(bytes, start + 226, {&group, 1}, end);
    PutClipped(bytes, start + 227, {options, 2}, end);
  }
  // The minimum keeps the unsigned subtraction from wrapping: dropping more bytes than there are
  // gives an empty file.
  bytes.resize(bytes.size() - std::min(spec.drop_tail_bytes, bytes.size()));
  return bytes;
}

void WriteBinaryFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Buffered bytes may reach the disk only on closing, so the stream is checked afterwards; that
  // one check also catches a failed open or write.
  out.close();
  if (!out) {
    throw std::runtime_error("cannot write " + path);
  }
}

std::string ReadBinaryFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  // Stream buffer iterators take whitespace as ordinary bytes, and an empty file gives an empty
  // string.
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

}  // namespace torv::testing
