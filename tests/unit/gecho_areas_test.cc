// Tests of the AREAFILE.GE reader and of the echotag lookup.
#include "common/gecho_areas.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/config.h"
#include "common/cp437.h"
#include "common/posix_platform.h"
#include "common/status.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv {

void PrintTo(const GEchoArea& area, std::ostream* os) {
  *os << "{\"" << area.echo_tag << "\", " << int{area.group} << ", "
      << int{area.passthru} << "}";
}

namespace {

using testing::AreaFileGeBytes;
using testing::AreaFileGeSpec;
using testing::kAreaOptionHidden;
using testing::kAreaOptionPassthru;

class ReadGEchoAreaFileTest : public ::testing::Test {
 protected:
  GEchoAreaList Read(const std::string& bytes) {
    dir_.Write("gecho/AREAFILE.GE", bytes);
    return ReadGEchoAreaFile(files_, console_, "gecho/");
  }

  // The exit status the reader stopped with, or -1 when it returned.
  int ReadStatus(const std::string& gecho_path) {
    return testing::ExitStatusOf(
        [&] { ReadGEchoAreaFile(files_, console_, gecho_path); });
  }

  testing::TempDir dir_;
  PosixFileSystem files_{dir_.path()};
  testing::FakeConsole console_;
};

TEST_F(ReadGEchoAreaFileTest, TakesTagGroupAndPassthruOfEveryShownArea) {
  const std::string tag50(50, 'F');
  const std::string tag60 = std::string(50, 'S') + "0123456789";
  AreaFileGeSpec spec;
  spec.areas = {
      {"fido.Net", 'B', 0},
      {"PASS", 'C', kAreaOptionPassthru},
      {"HIDDEN", 'D', kAreaOptionHidden},
      {"BOTH", 'E', kAreaOptionPassthru | kAreaOptionHidden},
      // Every bit but the two that count.
      {"OTHERBITS", 'F', 0xFFFF & ~(kAreaOptionPassthru | kAreaOptionHidden)},
      {" BLANKS ", 254, 0},
      {"fido.Net", '3', kAreaOptionPassthru},
      {tag50, 'G', 0},
      {tag60, 'H', 0},
      {"", 'I', 0},
  };
  const GEchoAreaList expected = {
      {"fido.Net", 'B', 0},          {"PASS", 'C', 1},
      {"OTHERBITS", 'F', 0},         {" BLANKS ", 254, 0},
      {"fido.Net", '3', 1},          {tag50, 'G', 0},
      {tag60.substr(0, 50), 'H', 0}, {"", 'I', 0},
  };
  EXPECT_EQ(Read(AreaFileGeBytes(spec)), expected);
  EXPECT_EQ(console_.text(), "");
}

// Every length of a file of three areas: a record is taken only when all
// 242 bytes of it are in the file, whatever the sizes in the header say.
TEST_F(ReadGEchoAreaFileTest, EndsAtTheFirstRecordThatIsNotWhole) {
  struct Layout {
    std::uint16_t header_size, record_size, entry_size;
  };
  // Records longer than 242 bytes, exactly 242, and shorter (overlapping
  // the next record's start) with entries making up the stride.
  const Layout kLayouts[] = {{32, 256, 10}, {6, 242, 0}, {100, 229, 3}};
  for (const Layout& layout : kLayouts) {
    AreaFileGeSpec spec{layout.header_size,
                        layout.record_size,
                        layout.entry_size,
                        {{"ONE"}, {"TWO"}, {"THREE"}},
                        0};
    const std::string full = AreaFileGeBytes(spec);
    const std::size_t stride = layout.record_size + 9u * layout.entry_size;
    for (std::size_t length = 6; length <= full.size(); ++length) {
      SCOPED_TRACE("header " + std::to_string(layout.header_size) +
                   ", stride " + std::to_string(stride) + ", length " +
                   std::to_string(length));
      std::size_t whole = 0;
      while (whole < 3 &&
             layout.header_size + whole * stride + kAreaRecordReadSize <=
                 length) {
        ++whole;
      }
      GEchoAreaList areas = Read(full.substr(0, length));
      ASSERT_EQ(areas.size(), whole);
      if (whole > 0) {
        EXPECT_EQ(areas.back().echo_tag, spec.areas[whole - 1].echotag);
      }
    }
  }
}

TEST_F(ReadGEchoAreaFileTest, StrideIsComputedInSixteenBits) {
  // 2836 + 9 * 7000 = 65836, which wraps to a stride of 300.
  AreaFileGeSpec spec{6, 300, 0, {{"FIRST", 'A'}, {"SECOND", 'B'}}, 0};
  std::string bytes = AreaFileGeBytes(spec);
  EncodeFixed16(bytes.data() + 2, 2836);
  EncodeFixed16(bytes.data() + 4, 7000);
  const GEchoAreaList expected = {{"FIRST", 'A', 0}, {"SECOND", 'B', 0}};
  EXPECT_EQ(Read(bytes), expected);
}

TEST_F(ReadGEchoAreaFileTest, MissingFileShowsItsNameAndEnds255) {
  dir_.MakeDir("gecho");
  EXPECT_EQ(ReadStatus("gecho/"), 255);
  EXPECT_EQ(console_.text(), "\xFE Unable to open gecho/AREAFILE.GE\n");
}

TEST_F(ReadGEchoAreaFileTest, DamagedHeaderEnds255) {
  auto header = [](std::uint16_t header_size, std::uint16_t record_size,
                   std::uint16_t entry_size) {
    std::string bytes(6, '\0');
    EncodeFixed16(bytes.data(), header_size);
    EncodeFixed16(bytes.data() + 2, record_size);
    EncodeFixed16(bytes.data() + 4, entry_size);
    return bytes + std::string(1000, 'x');
  };
  const std::string kDamaged[] = {
      "",
      "\x06",
      std::string("\x06\x00\xF2\x00\x00", 5),  // one byte short of 6
      header(6, 0, 0),     // stride 0: every record would be the same one
      header(6, 7, 7281),  // 7 + 9 * 7281 = 65536: stride 0 after the wrap
  };
  for (const std::string& bytes : kDamaged) {
    SCOPED_TRACE(bytes.size());
    testing::FakeConsole console;
    console_ = console;
    dir_.Write("AREAFILE.GE", bytes);
    EXPECT_EQ(ReadStatus(""), 255);
    EXPECT_EQ(console_.text(), "\xFE Error reading AREAFILE header\n");
  }
}

// For the counting program the file is optional: what keeps it from being
// used comes back as a line to show, the console is not touched and the
// run goes on without areas.
TEST_F(ReadGEchoAreaFileTest, OptionalFileGivesItsProblemInsteadOfEnding) {
  AreaFileGeSpec spec;
  spec.areas = {{"FIDO.NET", 'B', 0}, {"PASS", 'C', kAreaOptionPassthru}};
  const std::string good = AreaFileGeBytes(spec);
  std::string problem = "stale";
  dir_.Write("gecho/AREAFILE.GE", good);
  EXPECT_EQ(ReadOptionalGEchoAreaFile(files_, "gecho/", &problem), Read(good));
  EXPECT_EQ(problem, "");

  using testing::FsOp;
  struct Case {
    const char* name;
    std::string gecho_path;
    FsOp fail;
    int nth;  // the call of `fail` that fails; 0: none
    const char* problem;
  } cases[] = {
      {"missing file", "empty/", FsOp::kOpen, 0, ""},
      {"missing folder", "nowhere/", FsOp::kOpen, 0, ""},
      {"damaged header", "short/", FsOp::kOpen, 0,
       "Error reading AREAFILE header"},
      {"a folder in its place", "folder/", FsOp::kOpen, 0,
       "Unable to open folder/AREAFILE.GE"},
      {"open denied", "gecho/", FsOp::kOpen, 1,
       "Unable to open gecho/AREAFILE.GE"},
      {"read fails", "gecho/", FsOp::kRead, 2,
       "Error reading gecho/AREAFILE.GE"},
      {"seek fails", "gecho/", FsOp::kSeek, 1,
       "Error reading gecho/AREAFILE.GE"},
  };
  dir_.MakeDir("empty");
  dir_.Write("short/AREAFILE.GE", "\x06");
  dir_.MakeDir("folder/AREAFILE.GE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FaultyFileSystem faulty(files_);
    faulty.FailOn(c.fail, c.nth, kDosReadFault);
    testing::FakeConsole console;
    console_ = console;
    EXPECT_EQ(ReadOptionalGEchoAreaFile(faulty, c.gecho_path, &problem),
              GEchoAreaList());
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(console_.text(), "");
  }
}

// ---------------------------------------------------------------- lookup

// The lookup as a plain walk of the list, the reference for the index.
const GEchoArea* WalkFor(const GEchoAreaList& areas, std::string_view tag) {
  const std::string sought = UpperCaseText(tag);
  for (const GEchoArea& area : areas) {
    if (UpperCaseText(area.echo_tag) == sought) {
      return &area;
    }
  }
  return nullptr;
}

TEST(GEchoAreaIndexTest, FindsTheFirstAreaWithTheSameUpperCasedTag) {
  const std::string tag36 = std::string(35, 'L') + "X";
  // UpperCaseText takes the cp437 small c cedilla 0x87 (octal 207) to
  // 0x80 (octal 200), and the small e acute 0x82 to a plain "E".
  const GEchoAreaList areas = {
      {"Fido.Net", 'B', 0}, {"FIDO.NET", 'C', 1},  {"SPACE ", 'D', 1},
      {tag36, 'E', 0},      {"\207ANADA", 'F', 0}, {"GROUPLESS", 254, 0},
      {"CAF\x82", 'G', 1},
  };
  const GEchoAreaIndex index(areas);
  struct Case {
    std::string tag;
    std::uint8_t group;
    std::uint8_t passthru;
  };
  const Case kCases[] = {
      {"fido.net", 'B', 0},  // the first of two, whatever the case
      {"FIDO.NET", 'B', 0},
      {"SPACE ", 'D', 1},
      {"space ", 'D', 1},
      {"SPACE", kNoGEchoGroup, 1},  // blanks count
      {" SPACE ", kNoGEchoGroup, 1},
      {std::string(35, 'L'), kNoGEchoGroup, 1},  // TORV.DAT holds 35 at most
      {"\200anada", 'F', 0},
      {"GROUPLESS", 254, 0},
      {"cafe", 'G', 1},
      {"", kNoGEchoGroup, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(GEchoGroupOf(index, c.tag), c.group);
    EXPECT_EQ(GEchoPassthruOf(index, c.tag), c.passthru);
    EXPECT_EQ(index.Find(c.tag), WalkFor(areas, c.tag));
  }
}

TEST(GEchoAreaIndexTest, EmptyListKnowsNoArea) {
  const GEchoAreaList areas;
  const GEchoAreaIndex index(areas);
  EXPECT_EQ(GEchoGroupOf(index, "ANY"), kNoGEchoGroup);
  EXPECT_EQ(GEchoPassthruOf(index, "ANY"), 1);
}

// Random lists full of case variants, blanks, high bytes and duplicates:
// the index finds exactly the entry the walk finds.
TEST(GEchoAreaIndexTest, AgreesWithTheWalkOnRandomLists) {
  std::mt19937 random(20240607);
  const std::string kAlphabet = "aAbB \x87\x80\x81\x9A.";
  auto random_tag = [&] {
    std::string tag(random() % 5, ' ');
    for (char& c : tag) {
      c = kAlphabet[random() % kAlphabet.size()];
    }
    return tag;
  };
  for (int round = 0; round < 50; ++round) {
    GEchoAreaList areas(random() % 40);
    for (GEchoArea& area : areas) {
      area = {random_tag(), static_cast<std::uint8_t>(random() % 256),
              static_cast<std::uint8_t>(random() % 2)};
    }
    const GEchoAreaIndex index(areas);
    for (int probe = 0; probe < 40; ++probe) {
      const std::string tag = random_tag();
      ASSERT_EQ(index.Find(tag), WalkFor(areas, tag))
          << "round " << round << ", tag \"" << tag << "\"";
    }
  }
}

}  // namespace
}  // namespace torv
