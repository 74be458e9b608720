// Tests of the TORV.DAT record format, the record file, and the binary
// fixture writers for TORV.DAT, SETUP.GE and AREAFILE.GE.
#include "common/torv_dat.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "common/posix_platform.h"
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
  // Byte i takes bits 8*i and up, so 0xBEEF at offset 37 with width 2 puts 0xEF at 37 and 0xBE at
  // 38. The string is indexed unchecked and does not grow, so offset + width must stay within its
  // size.
  for (int i = 0; i < width; ++i) {
    bytes[offset + static_cast<std::size_t>(i)] =
        static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = FillerByte(i);
  return bytes;
}

TEST(CodingTest, FixedWidthIntegersAreLittleEndian) {
  char buf[4];
  EncodeFixed16(buf, 0xABCD);
  // The length is passed explicitly because buf has no terminator, and at this point its last two
  // bytes are still unset.
  EXPECT_EQ(std::string(buf, 2), "\xCD\xAB");
  EncodeFixed32(buf, 0x89ABCDEF);
  EXPECT_EQ(std::string(buf, 4), "\xEF\xCD\xAB\x89");

  // The list crosses the byte boundaries (0xFF to 0x100) and includes values with the top bit set,
  // where a decoder that sign-extended its bytes would go wrong.
  for (std::uint32_t v : {0u, 1u, 0x80u, 0xFFu, 0x100u, 0x7FFFFFFFu,
                          0x80000000u, 0xFFFFFFFFu, 0x01020304u}) {
    EncodeFixed32(buf, v);
    EXPECT_EQ(DecodeFixed32(buf), v);
    // The cast keeps the low 16 bits, so 0x01020304 is tried as 0x0304 and 0x80000000 as 0.
    const auto v16 = static_cast<std::uint16_t>(v);
    EncodeFixed16(buf, v16);
    EXPECT_EQ(DecodeFixed16(buf), v16);
  }
}

// Every field set to a distinct value on top of a record whose bytes are
// all non-zero: the result must differ from that record exactly in the
// field bytes, at the documented offsets.
TEST(TorvRecordTest, FieldsLandAtTheirOffsetsAndNowhereElse) {
  const std::string background = Pattern(250);
  TorvRecord record(background);
  std::string expected = background;

  record.SetEchoTag("FIDO.TEST");
  // Byte 0 holds the length and the text follows from byte 1. Bytes 10 to 35 of expected stay as
  // background, so a setter that padded the tag would fail the comparison below.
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
  // A block is 28 bytes: a start date, four other counts, messages and dupes, 4 bytes apiece.
  // Daily thus starts at 39 + 28 = 67, and the last-run block ends at 234, just before the first
  // date at 235. The offsets are written out so that the test does not share arithmetic with the
  // record code.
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
    // The period goes into the high byte and the field number into the low one, so swapped blocks
    // or swapped fields both show. A period value of 2 gives start date 0x02000001 and messages
    // 0x02000006.
    const std::int32_t base = 0x01000000 * b.period;
    PeriodCounters c;
    c.start_date = base + 1;
    for (int i = 0; i < 4; ++i) c.other_counts[i] = base + 2 + i;
    c.messages = base + 6;
    // A negative count checks that the sign survives the round trip; for a period value of 1 it is
    // stored as 0xFEFFFFF9.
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

  // 143000 is 0x00022E98, stored as 98 2E 02 00.
  record.SetFirstDate(143000);
  PutLe(expected, 235, 143000, 4);
  record.SetRunDate(-1);
  PutLe(expected, 239, 0xFFFFFFFF, 4);
  record.SetPassthru(1);
  expected[243] = 1;

  // This must stop the test on a mismatch, because the loop below indexes 250 bytes of the record
  // unchecked.
  ASSERT_EQ(record.bytes().size(), 250u);
  for (std::size_t i = 0; i < 250; ++i) {
    EXPECT_EQ(record.bytes()[i], expected[i]) << "offset " << i;
  }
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
  // The zero background matters for the last check: the weekly block starts at 123, right after
  // the monthly dupes, and must decode as zeros.
  std::string bytes(250, '\0');
  PutLe(bytes, 37, 0xFFFF, 2);
  PutLe(bytes, 95, 0x80000000, 4);   // Monthly StartDate
  PutLe(bytes, 115, 0x7FFFFFFF, 4);  // Monthly Messages
  PutLe(bytes, 119, 0xFFFFFFFE, 4);  // Monthly Dupes
  bytes[36] = '\xE2';
  bytes[243] = '\xFF';
  const TorvRecord record(bytes);

  EXPECT_EQ(record.AreaNumber(), 65535);
  EXPECT_EQ(record.Group(), '\xE2');
  // Passthru must come back as an unsigned byte: 0xFF is 255 here, whereas the 0xFFFFFFFE of the
  // monthly dupes is the signed value -2.
  EXPECT_EQ(record.Passthru(), 255);
  const PeriodCounters monthly = record.Period(kPeriodMonthly);
  EXPECT_EQ(monthly.start_date, std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(monthly.messages, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(monthly.dupes, -2);
  EXPECT_EQ(record.Period(kPeriodWeekly), PeriodCounters{});
}

TEST(TorvRecordTest, EchoTagIsCutToThirtyFiveCharacters) {
  const std::string alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxyz";
  for (std::size_t length : {0, 1, 34, 35, 36, 60}) {
    TorvRecord record;
    // The group byte at offset 36 directly follows the 35 tag characters. It is set first so that
    // a tag of 36 or 60 characters written uncut would overwrite it.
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
  // Only the length byte and the two new characters change; C to H remain from the first tag and
  // the final zero from the fresh record. The explicit length 10 keeps that zero in the expected
  // string.
  EXPECT_EQ(record.bytes().substr(0, 10), std::string("\x02XYCDEFGH\0", 10));
}

TEST(TorvRecordTest, OversizedLengthByteReadsOnlyTheField) {
  std::string bytes = Pattern(250);
  // 36 is the first length past the field. 200 and 255 also have the top bit set, so they would
  // turn negative if read through a signed char.
  for (int length : {36, 200, 255}) {
    bytes[0] = static_cast<char>(length);
    EXPECT_EQ(TorvRecord(bytes).EchoTag(), bytes.substr(1, 35));
  }
}

TEST(TorvRecordTest, RejectsWrongSizesAndPeriods) {
  EXPECT_THROW(TorvRecord(std::string(249, '\0')), std::invalid_argument);
  EXPECT_THROW(TorvRecord(std::string(251, '\0')), std::invalid_argument);
  TorvRecord record;
  for (int p : {0, 8, -1}) {
    EXPECT_THROW(record.Period(static_cast<ReportPeriod>(p)),
                 std::out_of_range);
    EXPECT_THROW(record.SetPeriod(static_cast<ReportPeriod>(p), {}),
                 std::out_of_range);
  }
  // The rejected SetPeriod calls must leave the record equal to a fresh one.
  EXPECT_EQ(record, TorvRecord());
}

TEST(TorvRecordTest, FreshHeaderDatesTodayOnlyWhereDocumented) {
  const DayNumber today = 0x00023456;
  std::string expected(250, '\0');
  // These are the first date, the run date and the start dates of the total, daily, monthly and
  // yearly blocks. The weekly (123), yesterday (151) and last-run (207) start dates stay zero.
  for (std::size_t offset : {235, 239, 39, 67, 95, 179}) {
    PutLe(expected, offset, static_cast<std::uint32_t>(today), 4);
  }
  EXPECT_EQ(FreshHeader(today).bytes(), expected);
}

TEST(FixtureWritersTest, MakeAreaSetsEveryFieldAndKeptBytes) {
  AreaSpec spec;
  spec.echotag = "R20_SYSOP";
  spec.group = 'C';
  spec.area_number = 412;
  spec.passthru = 1;
  spec.periods[kPeriodDaily] = {
      .start_date = 143000, .messages = 7, .dupes = 2};
  spec.periods[kPeriodLastRun].other_counts = {1, 2, 3, 4};
  spec.first_date = 140000;
  spec.run_date = 142999;
  spec.reserved = {1, 2, 3, 4, 5, 6};
  spec.echotag_slack = '#';
  const TorvRecord record = testing::MakeArea(spec);

  EXPECT_EQ(record.EchoTag(), "R20_SYSOP");
  EXPECT_EQ(record.Group(), 'C');
  EXPECT_EQ(record.AreaNumber(), 412);
  EXPECT_EQ(record.Passthru(), 1);
  for (ReportPeriod p : kAllPeriods) {
    EXPECT_EQ(record.Period(p), spec.periods[p]) << "period " << p;
  }
  EXPECT_EQ(record.FirstDate(), 140000);
  EXPECT_EQ(record.RunDate(), 142999);
  EXPECT_EQ(record.bytes().substr(244), "\x01\x02\x03\x04\x05\x06");
  // The nine-character tag ends at offset 9, which leaves 35 - 9 = 26 slack bytes before the group
  // byte at 36.
  EXPECT_EQ(record.bytes().substr(10, 26), std::string(26, '#'));

  const std::string file =
      testing::TorvDatBytes(FreshHeader(1), {record, record});
  ASSERT_EQ(file.size(), 750u);
  EXPECT_EQ(file.substr(0, 250), FreshHeader(1).bytes());
  EXPECT_EQ(file.substr(500), record.bytes());
}

// ---- TorvDatFile on real files ---------------------------------------------

class TorvDatFileTest : public ::testing::Test {
 protected:
  // Replaces TORV.DAT with the given bytes before opening it. A failed open throws because ASSERT
  // macros need a function returning void. The returned object takes over the open file.
  TorvDatFile Open(const std::string& bytes, OpenMode mode) {
    testing::WriteBinaryFile(dir_.File("TORV.DAT"), bytes);
    std::unique_ptr<File> file;
    Status status = fs_.Open("TORV.DAT", mode, &file);
    if (!status.ok()) throw IoFailure(status);
    return TorvDatFile(std::move(file));
  }

  // The tag, the number and the total message count all derive from n, so records are told apart
  // by content: Area(2) is "AREA2", number 2, with 200 messages.
  static TorvRecord Area(int n) {
    AreaSpec spec;
    spec.echotag = "AREA" + std::to_string(n);
    spec.area_number = static_cast<std::uint16_t>(n);
    spec.periods[kPeriodTotal].messages = 100 * n;
    return testing::MakeArea(spec);
  }

  // The directory must be declared before fs_, which is built from its path and is destroyed
  // before it.
  testing::TempDir dir_;
  PosixFileSystem fs_{dir_.path()};
};

TEST_F(TorvDatFileTest, CountsWholeRecordsAndReportsTheTrailingPiece) {
  const HeaderRecord header = FreshHeader(143000);
  const std::string whole = testing::TorvDatBytes(header, {Area(1), Area(2)});
  TorvDatFile file = Open(whole + std::string(100, 'x'), OpenMode::kRead);

  std::uint64_t count = 0, size = 0;
  ASSERT_TRUE(file.RecordCount(&count).ok());
  ASSERT_TRUE(file.Size(&size).ok());
  // The header counts as record 0: 850 bytes hold three whole records, and the last 100 bytes are
  // not counted.
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(size, 850u);

  TorvRecord rec;
  bool complete = false;
  ASSERT_TRUE(file.ReadRecord(2, &rec, &complete).ok());
  EXPECT_TRUE(complete);
  EXPECT_EQ(rec, Area(2));
  ASSERT_TRUE(file.ReadRecord(0, &rec, &complete).ok());
  EXPECT_TRUE(complete);
  EXPECT_EQ(rec, header);

  // Record 3 starts at 750 and has just 100 bytes, record 4 starts past the end, and 1000 lies far
  // beyond. A short read is reported through complete, not as an error status, and rec keeps the
  // header read before.
  for (std::uint64_t n : {3, 4, 1000}) {
    ASSERT_TRUE(file.ReadRecord(n, &rec, &complete).ok());
    EXPECT_FALSE(complete) << "record " << n;
    EXPECT_EQ(rec, header) << "an incomplete read changed the record";
  }
  EXPECT_TRUE(file.Close().ok());
}

TEST_F(TorvDatFileTest, CountsEveryLengthAroundRecordBoundaries) {
  const std::string two = testing::TorvDatBytes(FreshHeader(0), {Area(1)});
  for (std::size_t length : {0, 1, 249, 250, 251, 499, 500}) {
    TorvDatFile file = Open(two.substr(0, length), OpenMode::kRead);
    // Starting from 99 exposes a RecordCount that returns success without storing a count, notably
    // for the empty file.
    std::uint64_t count = 99;
    ASSERT_TRUE(file.RecordCount(&count).ok());
    EXPECT_EQ(count, length / 250) << "length " << length;
  }
}

TEST_F(TorvDatFileTest, WritesARecordInPlace) {
  const std::string before =
      testing::TorvDatBytes(FreshHeader(7), {Area(1), Area(2), Area(3)});
  TorvDatFile file = Open(before, OpenMode::kReadWrite);
  ASSERT_TRUE(file.WriteRecord(2, Area(9)).ok());
  ASSERT_TRUE(file.Sync().ok());
  ASSERT_TRUE(file.Close().ok());

  std::string expected = before;
  // Record 2 occupies bytes 500 to 749. Comparing the whole file also shows that the neighbours
  // and the length are unchanged.
  expected.replace(500, 250, Area(9).bytes());
  EXPECT_EQ(testing::ReadBinaryFile(dir_.File("TORV.DAT")), expected);
}

TEST_F(TorvDatFileTest, PassesFailuresOfTheFileOn) {
  testing::WriteBinaryFile(dir_.File("TORV.DAT"),
                           testing::TorvDatBytes(FreshHeader(7), {Area(1)}));
  testing::FaultyFileSystem faulty(fs_);
  faulty.FailOn(testing::FsOp::kRead, 1, kDosReadFault);
  std::unique_ptr<File> raw;
  ASSERT_TRUE(faulty.Open("TORV.DAT", OpenMode::kReadWrite, &raw).ok());
  TorvDatFile file(std::move(raw));

  TorvRecord rec;
  // Starts as true so that the check below proves the failing read cleared it.
  bool complete = true;
  Status status = file.ReadRecord(1, &rec, &complete);
  EXPECT_EQ(status.code(), kDosReadFault);
  EXPECT_FALSE(complete);
  EXPECT_EQ(rec, TorvRecord());
}

// ---- SETUP.GE and AREAFILE.GE fixtures -------------------------------------

TEST(FixtureWritersTest, SetupGePlacesLogStyleAndGroupSlots) {
  testing::SetupGeSpec spec;
  spec.log_style = 3;
  spec.group_names[0] = "FidoNet";             // A
  spec.group_names[1] = "";                    // B
  // Group slots are 21 bytes wide from offset 3101, so C starts at 3101 + 2 * 21 = 3143. A name of
  // 21 characters leaves no room for a terminator and runs straight up to D at 3164.
  spec.group_names[2] = std::string(21, 'c');  // C: fills its slot
  spec.group_names[3] = std::string(25, 'd');  // D: cut to 21
  spec.group_names[25] = "Zeta";               // Z
  const std::string bytes = testing::SetupGeBytes(spec);

  ASSERT_EQ(bytes.size(), 4930u);
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(bytes.substr(3101, 8), std::string("FidoNet\0", 8));
  EXPECT_EQ(bytes[3122], '\0');
  EXPECT_EQ(bytes.substr(3143, 21), std::string(21, 'c'));
  EXPECT_EQ(bytes.substr(3164, 21), std::string(21, 'd'));
  EXPECT_EQ(bytes[3185], '\0') << "group E has an empty name";
  EXPECT_EQ(bytes.substr(3626, 5), std::string("Zeta\0", 5));
  // Outside the named bytes nothing is zero.
  EXPECT_NE(bytes[7], '\0');
  EXPECT_NE(bytes[9], '\0');
  EXPECT_NE(bytes[3100], '\0');
  // Z's slot starts at 3101 + 25 * 21 = 3626 and ends at 3646, so this is the first byte after the
  // table.
  EXPECT_NE(bytes[3647], '\0');
  EXPECT_NE(bytes[4929], '\0');

  // One byte less than the default 4930, and a larger size: the size sets where the file ends
  // without moving what comes before.
  for (std::size_t size : {4929, 6000}) {
    spec.size = size;
    const std::string other = testing::SetupGeBytes(spec);
    ASSERT_EQ(other.size(), size);
    EXPECT_EQ(other.substr(0, 4929), bytes.substr(0, 4929));
  }
}

TEST(FixtureWritersTest, AreaFileGeLaysOutHeaderRecordsAndEntries) {
  testing::AreaFileGeSpec spec;
  spec.header_size = 10;
  spec.record_size = 300;
  spec.entry_size = 4;
  spec.areas = {{"FIDO.SYSOP", 'B', 0x0014},
                {std::string(300, 'T'), 'Z', 0xFFFF}};
  const std::string bytes = testing::AreaFileGeBytes(spec);

  // An area takes its record plus nine entries: 300 + 9 * 4 = 336 bytes, so the second one starts
  // at 346.
  const std::size_t stride = 300 + 9 * 4;
  ASSERT_EQ(bytes.size(), 10 + 2 * stride);
  // The header opens with the three sizes as 16-bit little-endian numbers: 10, 300 (0x012C) and 4.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x0A\x00\x2C\x01\x04\x00", 6));
  EXPECT_EQ(bytes.substr(10, 11), std::string("FIDO.SYSOP\0", 11));
  EXPECT_EQ(bytes[10 + 226], 'B');
  EXPECT_EQ(bytes.substr(10 + 227, 2), std::string("\x14\x00", 2));

  const std::size_t second = 10 + stride;
  // The 300-character name is cut to the 226 bytes before the group byte, with no terminator.
  EXPECT_EQ(bytes.substr(second, 226), std::string(226, 'T'));
  EXPECT_EQ(bytes[second + 226], 'Z');
  EXPECT_EQ(bytes.substr(second + 227, 2), "\xFF\xFF");
  EXPECT_NE(bytes[second - 1], '\0');  // entry filler

  // Dropping 336 - 241 = 95 bytes from the end leaves 241 bytes of the second record and none of
  // its entries.
  spec.drop_tail_bytes = stride - 241;
  const std::string cut = testing::AreaFileGeBytes(spec);
  EXPECT_EQ(cut, bytes.substr(0, second + 241));
}

TEST(FixtureWritersTest, AreaFileGeDefaultsAndLimits) {
  testing::AreaFileGeSpec spec;
  EXPECT_GE(spec.header_size, 6);
  EXPECT_GE(spec.record_size, 242);
  spec.areas.push_back({"ONE", 'A', 4});
  const std::string bytes = testing::AreaFileGeBytes(spec);
  EXPECT_EQ(bytes.size(),
            spec.header_size + spec.record_size + 9u * spec.entry_size);
  EXPECT_EQ(bytes.substr(spec.header_size, 4), std::string("ONE\0", 4));

  // Five bytes cannot hold the three 16-bit sizes at the start of the header, so the writer
  // refuses.
  spec.header_size = 5;
  EXPECT_THROW(testing::AreaFileGeBytes(spec), std::invalid_argument);
}

}  // namespace
}  // namespace torv
