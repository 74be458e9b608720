// The fixture writers themselves: the bytes they put where, checked against
// literal offsets, so that tests built on them test what they claim.
#include "tests/support/fixtures.h"

#include <gtest/gtest.h>

#include <string>

#include "common/database/torv_dat.h"

namespace torv {
namespace {

using ::torv::testing::AreaSpec;

// Checks the builders by filling a description, building the bytes and comparing them with values
// at offsets written out as numbers. The record test also reads the fields back through the
// record's getters, while the SETUP.GE and AREAFILE.GE tests look at raw bytes alone. Those two
// then change the same description and build again, to see how a different length or a bad header
// size is handled. Expected texts that contain zero bytes are given an explicit length, as a plain
// literal would end at the first zero.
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
  // Blocks left at their defaults are compared too, so a value put into the wrong block is
  // noticed.
  for (ReportPeriod p : kAllPeriods) {
    EXPECT_EQ(record.Period(p), spec.periods[p]) << "period " << p;
  }
  EXPECT_EQ(record.FirstDate(), 140000);
  EXPECT_EQ(record.RunDate(), 142999);
  EXPECT_EQ(record.bytes().substr(244), "\x01\x02\x03\x04\x05\x06");
  // The 9-character tag follows a length byte and ends at offset 9, leaving 26 slack bytes up to
  // offset 35.
  EXPECT_EQ(record.bytes().substr(10, 26), std::string(26, '#'));

  const std::string file =
      testing::TorvDatBytes(FreshHeader(1), {record, record});
  // A header and two areas of 250 bytes each, which puts the last record at 500.
  ASSERT_EQ(file.size(), 750u);
  EXPECT_EQ(file.substr(0, 250), FreshHeader(1).bytes());
  EXPECT_EQ(file.substr(500), record.bytes());
}

// ---- TorvDatFile on real files ---------------------------------------------

TEST(FixtureWritersTest, SetupGePlacesLogStyleAndGroupSlots) {
  testing::SetupGeSpec spec;
  spec.log_style = 3;
  spec.group_names[0] = "FidoNet";             // A
  spec.group_names[1] = "";                    // B
  spec.group_names[2] = std::string(21, 'c');  // C: fills its slot
  spec.group_names[3] = std::string(25, 'd');  // D: cut to 21
  spec.group_names[25] = "Zeta";               // Z
  const std::string bytes = testing::SetupGeBytes(spec);

  ASSERT_EQ(bytes.size(), 4930u);
  EXPECT_EQ(bytes[8], 3);
  EXPECT_EQ(bytes.substr(3101, 8), std::string("FidoNet\0", 8));
  // Group B's slot starts at 3101 + 21 = 3122, and its empty name is just a terminator.
  EXPECT_EQ(bytes[3122], '\0');
  EXPECT_EQ(bytes.substr(3143, 21), std::string(21, 'c'));
  EXPECT_EQ(bytes.substr(3164, 21), std::string(21, 'd'));
  // Also shows that the 25-character name before it was cut: four more bytes would have run into
  // this slot.
  EXPECT_EQ(bytes[3185], '\0') << "group E has an empty name";
  EXPECT_EQ(bytes.substr(3626, 5), std::string("Zeta\0", 5));
  // Outside the named bytes nothing is zero.
  EXPECT_NE(bytes[7], '\0');
  EXPECT_NE(bytes[9], '\0');
  EXPECT_NE(bytes[3100], '\0');
  // Group Z's slot starts at 3626 and is 21 bytes long, so 3647 is the first byte after the table.
  EXPECT_NE(bytes[3647], '\0');
  EXPECT_NE(bytes[4929], '\0');

  // One length cuts a single byte and the other extends the file. The first 4929 bytes must agree,
  // as filler depends on the offset alone.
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

  const std::size_t stride = 300 + 9 * 4;
  ASSERT_EQ(bytes.size(), 10 + 2 * stride);
  // The fields are little-endian: 300 is 0x012C and is stored as 2C 01.
  EXPECT_EQ(bytes.substr(0, 6), std::string("\x0A\x00\x2C\x01\x04\x00", 6));
  EXPECT_EQ(bytes.substr(10, 11), std::string("FIDO.SYSOP\0", 11));
  EXPECT_EQ(bytes[10 + 226], 'B');
  // 0x0014 is 16 + 4, the hidden and passthru bits together.
  EXPECT_EQ(bytes.substr(10 + 227, 2), std::string("\x14\x00", 2));

  const std::size_t second = 10 + stride;
  // The tag has 300 characters, as many as the record has bytes, yet must stop at 226 to leave
  // room for the group.
  EXPECT_EQ(bytes.substr(second, 226), std::string(226, 'T'));
  EXPECT_EQ(bytes[second + 226], 'Z');
  EXPECT_EQ(bytes.substr(second + 227, 2), "\xFF\xFF");
  EXPECT_NE(bytes[second - 1], '\0');  // entry filler

  // Dropping 336 - 241 = 95 bytes leaves 241 of the second record, one short of the 242 a reader
  // needs.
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
  // With the defaults this is 32 + 256 + 90 = 378 bytes.
  EXPECT_EQ(bytes.size(),
            spec.header_size + spec.record_size + 9u * spec.entry_size);
  EXPECT_EQ(bytes.substr(spec.header_size, 4), std::string("ONE\0", 4));

  // The largest size that must be refused, one below the limit.
  spec.header_size = 5;
  EXPECT_THROW(testing::AreaFileGeBytes(spec), std::invalid_argument);
}

}  // namespace
}  // namespace torv
