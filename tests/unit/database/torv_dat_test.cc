// Tests of the TORV.DAT record format and of reading the records in
// blocks.
#include "common/database/torv_dat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/host/posix_platform.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {

using ::torv::testing::AreaSpec;
using ::torv::testing::FillerByte;

// Writes value little-endian at a literal offset, independently of the
// code under test.
void PutLe(std::string& bytes, std::size_t offset, std::uint64_t value,
           int width) {
  // Lowest byte first: 0xBEEF with width 2 at offset 37 puts EF at 37 and BE at 38.
  for (int i = 0; i < width; ++i) {
    bytes[offset + static_cast<std::size_t>(i)] =
        static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

// A background that varies with the offset, so a write to a wrong place or a field that was never
// written is likely to show, as it might not on zeros.
std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = FillerByte(i);
  }
  return bytes;
}

TEST(TorvRecordTest, FieldsLandAtTheirOffsetsAndNowhereElse) {
  const std::string background = Pattern(250);
  TorvRecord record(background);
  // `expected` gets the same changes as the record, but by hand at literal offsets, so the layout
  // is checked against numbers and not against the code's own constants.
  std::string expected = background;

  record.SetEchoTag("FIDO.TEST");
  // The tag is a length byte followed by its characters. The bytes after the ninth character keep
  // the background.
  expected[0] = 9;
  expected.replace(1, 9, "FIDO.TEST");
  record.SetGroup('Q');
  expected[36] = 'Q';
  record.SetAreaNumber(0xBEEF);
  PutLe(expected, 37, 0xBEEF, 2);

  struct Block {
    ReportPeriod period;
    std::size_t start, others, messages, dupes;
  };
  // Each block takes 28 bytes: a start date, four other counts, messages and dupes, of 4 bytes
  // each. So 39 + 28 = 67 begins the next, and the last ends at 235, where the first date lies.
  const Block blocks[] = {
      {kPeriodTotal, 39, 43, 59, 63},
      {kPeriodDaily, 67, 71, 87, 91},
      {kPeriodMonthly, 95, 99, 115, 119},
      {kPeriodWeekly, 123, 127, 143, 147},
      {kPeriodYesterday, 151, 155, 171, 175},
      {kPeriodYearly, 179, 183, 199, 203},
      {kPeriodLastRun, 207, 211, 227, 231},
  };
  for (const Block& b : blocks) {
    // The period number goes into the top byte and the field's place into the lowest, so no two
    // fields of the seven blocks share a value and a mix-up cannot go unseen.
    const std::int32_t base = 0x01000000 * b.period;
    PeriodCounters c;
    c.start_date = base + 1;
    for (int i = 0; i < 4; ++i) {
      c.other_counts[i] = base + 2 + i;
    }
    c.messages = base + 6;
    // Negative, so the sign has to survive the way into the bytes and back.
    c.dupes = -base - 7;
    record.SetPeriod(b.period, c);
    PutLe(expected, b.start, static_cast<std::uint32_t>(c.start_date), 4);
    for (int i = 0; i < 4; ++i) {
      PutLe(expected, b.others + 4 * static_cast<std::size_t>(i),
            static_cast<std::uint32_t>(c.other_counts[i]), 4);
    }
    PutLe(expected, b.messages, static_cast<std::uint32_t>(c.messages), 4);
    PutLe(expected, b.dupes, static_cast<std::uint32_t>(c.dupes), 4);
    EXPECT_EQ(record.Period(b.period), c) << "period " << b.period;
  }

  record.SetFirstDate(143000);
  PutLe(expected, 235, 143000, 4);
  record.SetRunDate(-1);
  PutLe(expected, 239, 0xFFFFFFFF, 4);
  record.SetPassthru(1);
  expected[243] = 1;

  ASSERT_EQ(record.bytes().size(), 250u);
  // Compared byte by byte so that a failure names the offset.
  for (std::size_t i = 0; i < 250; ++i) {
    EXPECT_EQ(record.bytes()[i], expected[i]) << "offset " << i;
  }
  // Read only after all setters have run, which shows that none of them overwrote an earlier
  // field.
  EXPECT_EQ(record.EchoTag(), "FIDO.TEST");
  EXPECT_EQ(record.Group(), 'Q');
  EXPECT_EQ(record.AreaNumber(), 0xBEEF);
  EXPECT_EQ(record.FirstDate(), 143000);
  EXPECT_EQ(record.RunDate(), -1);
  EXPECT_EQ(record.Passthru(), 1);
  // Reserved bytes 244..249 are the background's.
  EXPECT_EQ(record.bytes().substr(244), background.substr(244));
}

TEST(TorvRecordTest, DecodesExtremeValuesFromFileBytes) {
  std::string bytes(250, '\0');
  PutLe(bytes, 37, 0xFFFF, 2);
  PutLe(bytes, 95, 0x80000000, 4);   // Monthly StartDate
  PutLe(bytes, 115, 0x7FFFFFFF, 4);  // Monthly Messages
  // Counters are signed: 0xFFFFFFFE reads as -2. The area number and passthru are unsigned, so all
  // bits set give 65535 and 255.
  PutLe(bytes, 119, 0xFFFFFFFE, 4);  // Monthly Dupes
  bytes[36] = '\xE2';
  bytes[243] = '\xFF';
  const TorvRecord record(bytes);

  EXPECT_EQ(record.AreaNumber(), 65535);
  EXPECT_EQ(record.Group(), '\xE2');
  EXPECT_EQ(record.Passthru(), 255);
  const PeriodCounters monthly = record.Period(kPeriodMonthly);
  EXPECT_EQ(monthly.start_date, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(monthly.messages, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(monthly.dupes, -2);
  // Its bytes are all zero, although the Monthly block just before it ends in extreme values.
  EXPECT_EQ(record.Period(kPeriodWeekly), PeriodCounters{});
}

TEST(TorvRecordTest, EchoTagIsCutToThirtyFiveCharacters) {
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
  // The field holds 35 characters in bytes 1 to 35. Lengths 34, 35 and 36 stand around that limit,
  // and 0 must give an empty tag.
  for (std::size_t length : {0, 1, 34, 35, 36, 60}) {
    TorvRecord record;
    // Set before the tag: byte 36 follows the field directly, so a tag one character too long
    // would replace this G.
    record.SetGroup('G');
    record.SetEchoTag(alphabet.substr(0, length));
    const std::size_t kept = std::min<std::size_t>(length, 35);
    EXPECT_EQ(static_cast<unsigned char>(record.bytes()[0]), kept);
    EXPECT_EQ(record.EchoTag(), alphabet.substr(0, kept));
    EXPECT_EQ(record.Group(), 'G') << "the tag ran into the group byte";
  }
}

TEST(TorvRecordTest, ShorterEchoTagKeepsTheOldBytesBeyondIt) {
  TorvRecord record;
  record.SetEchoTag("ABCDEFGH");
  record.SetEchoTag("XY");
  EXPECT_EQ(record.EchoTag(), "XY");
  // Only the length and the new characters are written, so C to H of the first tag stay behind
  // them. The explicit size 10 keeps the closing zero byte in the comparison.
  EXPECT_EQ(record.bytes().substr(0, 10), std::string("\x02XYCDEFGH\0", 10));
}

TEST(TorvRecordTest, OversizedLengthByteReadsOnlyTheField) {
  std::string bytes = Pattern(250);
  // A length byte above 35 is cut to the field and must not reach into the group byte. 200 and 255
  // are negative in a signed char, so the length has to be read as unsigned.
  for (int length : {36, 200, 255}) {
    bytes[0] = static_cast<char>(length);
    EXPECT_EQ(TorvRecord(bytes).EchoTag(), bytes.substr(1, 35));
  }
}

TEST(TorvRecordTest, RejectsWrongSizesAndPeriods) {
  EXPECT_THROW(TorvRecord(std::string(249, '\0')), std::invalid_argument);
  EXPECT_THROW(TorvRecord(std::string(251, '\0')), std::invalid_argument);
  TorvRecord record;
  // Periods run from 1 to 7; these are the values just outside and a negative one.
  for (int p : {0, 8, -1}) {
    EXPECT_THROW(record.Period(static_cast<ReportPeriod>(p)),
                 std::out_of_range);
    EXPECT_THROW(record.SetPeriod(static_cast<ReportPeriod>(p), {}),
                 std::out_of_range);
  }
  // The refused SetPeriod calls must have left the record as it was.
  EXPECT_EQ(record, TorvRecord());
}

TEST(TorvRecordTest, FreshHeaderDatesTodayOnlyWhereDocumented) {
  const DayNumber today = 0x00023456;
  std::string expected(250, '\0');
  // First date, run date, and the starts of Total, Daily, Monthly and Yearly. The Weekly,
  // Yesterday and Last Run starts at 123, 151 and 207 stay 0.
  for (std::size_t offset : {235, 239, 39, 67, 95, 179}) {
    PutLe(expected, offset, static_cast<std::uint32_t>(today), 4);
  }
  EXPECT_EQ(FreshHeader(today).bytes(), expected);
}

// ---- RecordReader on real files --------------------------------------------

class RecordReaderTest : public ::testing::Test {
 protected:
  // Replaces TORV.DAT in the test's directory and hands the open file to the caller, who must keep
  // it alive as long as the reader that refers to it.
  std::unique_ptr<File> Open(const std::string& bytes) {
    testing::WriteBinaryFile(dir_.File("TORV.DAT"), bytes);
    std::unique_ptr<File> file;
    Check(files_.Open("TORV.DAT", OpenMode::kRead, &file));
    return file;
  }

  static TorvRecord Area(int n) {
    AreaSpec spec;
    spec.echotag = "AREA" + std::to_string(n);
    spec.area_number = static_cast<std::uint16_t>(n);
    spec.periods[kPeriodTotal].messages = 100 * n;
    return testing::MakeArea(spec);
  }

  // Must stay above files_: members are built in the order they are declared, and files_ takes its
  // path from this one.
  testing::TempDir dir_;
  PosixFileSystem files_{dir_.path()};
};

// Every record comes back once, in order, in blocks of whole records, for
// files smaller and larger than a block, with and without a trailing piece.
TEST_F(RecordReaderTest, ReadsWholeRecordsInBlocksThenTheTrailingPiece) {
  const std::uint64_t kBlock = RecordReader::kBlockRecords;
  // With the header the files hold 1, 2, kBlock, kBlock + 1 and kBlock + 4 records, so one fills a
  // block exactly and the next spills a single record into a second.
  for (std::uint64_t areas :
       {std::uint64_t{0}, std::uint64_t{1}, kBlock - 1, kBlock, kBlock + 3}) {
    for (std::size_t piece :
         {std::size_t{0}, std::size_t{1}, kRecordSize - 1}) {
      SCOPED_TRACE(std::to_string(areas) + " areas, piece " +
                   std::to_string(piece));
      std::vector<AreaRecord> records;
      for (std::uint64_t i = 0; i < areas; ++i) {
        // The remainder keeps the area number within its 16 bits however large a block is.
        records.push_back(Area(static_cast<int>(i % 60000)));
      }
      const std::string whole = testing::TorvDatBytes(FreshHeader(7), records);
      const std::string bytes = whole + std::string(piece, 'x');
      std::unique_ptr<File> file = Open(bytes);
      // The reader is told the full size, trailing piece included, and must leave that piece out
      // of its count of whole records.
      RecordReader reader(*file, bytes.size(), 0);
      EXPECT_EQ(reader.whole_records(), areas + 1);

      std::string read;
      std::string block;
      int blocks = 0;
      for (;;) {
        ASSERT_TRUE(reader.Next(&block).ok());
        // The end is an empty block with an ok status, not an error.
        if (block.empty()) {
          break;
        }
        EXPECT_EQ(block.size() % kRecordSize, 0u);
        EXPECT_LE(block.size(), kBlock * kRecordSize);
        read += block;
        ++blocks;
      }
      EXPECT_EQ(read, whole);
      // The records, areas + 1 of them, divided by kBlock and rounded up: kBlock - 1 areas make
      // one block, kBlock areas make two.
      EXPECT_EQ(blocks, static_cast<int>((areas + kBlock) / kBlock));
      std::string tail;
      // Asked for after the last block; without a piece it succeeds with an empty string.
      ASSERT_TRUE(reader.ReadTrailingPiece(&tail).ok());
      EXPECT_EQ(tail, std::string(piece, 'x'));
    }
  }
}

TEST_F(RecordReaderTest, StartsAtTheRecordAsked) {
  const std::string bytes =
      testing::TorvDatBytes(FreshHeader(7), {Area(1), Area(2), Area(3)});
  std::unique_ptr<File> file = Open(bytes);
  RecordReader reader(*file, bytes.size(), 2);
  std::string block;
  ASSERT_TRUE(reader.Next(&block).ok());
  // The header is record 0, so record 2 is the second area and begins at 2 * 250 = 500.
  EXPECT_EQ(block, bytes.substr(500));
}

// A file shorter than the size the reader was given (it shrank) is a read
// fault, as is any failure of the file itself.
TEST_F(RecordReaderTest, ShortAndFailingReadsAreReadFaults) {
  const std::string bytes = testing::TorvDatBytes(FreshHeader(7), {Area(1)});
  {
    std::unique_ptr<File> file = Open(bytes);
    // Claims one record more than the file has, so the read comes back short.
    RecordReader reader(*file, bytes.size() + 250, 0);
    std::string block;
    EXPECT_EQ(reader.Next(&block).code(), kDosReadFault);
  }
  // A failed seek is a read fault whatever the system said of it.
  testing::FaultyFileSystem faulty(files_);
  for (testing::FsOp op : {testing::FsOp::kSeek, testing::FsOp::kRead}) {
    // Count + 1 picks the next call of this kind, which is the reader's first, since opening the
    // file still succeeds. It reads the TORV.DAT left by the block above.
    faulty.FailOn(
        op, faulty.Count(op) + 1,
        op == testing::FsOp::kSeek ? kDosOtherFailure : kDosReadFault);
    std::unique_ptr<File> file;
    ASSERT_TRUE(faulty.Open("TORV.DAT", OpenMode::kRead, &file).ok());
    RecordReader reader(*file, bytes.size(), 0);
    std::string block;
    EXPECT_EQ(reader.Next(&block).code(), kDosReadFault)
        << testing::FsOpName(op);
  }
}

}  // namespace
}  // namespace torv
