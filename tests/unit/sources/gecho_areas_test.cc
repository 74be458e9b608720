// Tests of the AREAFILE.GE reader and of the echotag lookup.
#include "common/sources/gecho_areas.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/host/posix_platform.h"
#include "common/host/status.h"
#include "common/run/config.h"
#include "common/sources/area_source.h"
#include "common/text/cp437.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv {

void PrintTo(const EchoArea& area, std::ostream* os) {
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
  EchoAreaList Read(const std::string& bytes) {
    dir_.Write("gecho/AREAFILE.GE", bytes);
    return ReadGEchoAreaFile(files_, "gecho/");
  }

  // The line of the failure the reader stopped with ("" when it returned),
  // and "io <file>" for an IoFailure; "(absent)" follows a file that is
  // simply not there. GEcho's failures are never logged.
  static std::string Failure(FileSystem& files, const std::string& path) {
    try {
      ReadGEchoAreaFile(files, path);
    } catch (const SourceFailure& failure) {
      EXPECT_FALSE(failure.logged());
      return failure.message() + (failure.absent() ? " (absent)" : "");
    } catch (const IoFailure& failure) {
      return "io " + failure.status().file();
    }
    return "";
  }
  std::string Failure(const std::string& path) { return Failure(files_, path); }

  testing::TempDir dir_;
  PosixFileSystem files_{dir_.path()};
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
  const EchoAreaList expected = {
      {"fido.Net", 'B', 0},          {"PASS", 'C', 1},
      {"OTHERBITS", 'F', 0},         {" BLANKS ", 254, 0},
      {"fido.Net", '3', 1},          {tag50, 'G', 0},
      {tag60.substr(0, 50), 'H', 0}, {"", 'I', 0},
  };
  EXPECT_EQ(Read(AreaFileGeBytes(spec)), expected);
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
      EchoAreaList areas = Read(full.substr(0, length));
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
  const EchoAreaList expected = {{"FIRST", 'A', 0}, {"SECOND", 'B', 0}};
  EXPECT_EQ(Read(bytes), expected);
}

TEST_F(ReadGEchoAreaFileTest, DamagedHeaderFails) {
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
    dir_.Write("AREAFILE.GE", bytes);
    EXPECT_EQ(Failure(""), "Error reading AREAFILE header");
  }
}

// Each way the file cannot be used, told apart: the counting program goes
// on without the areas, silently only where the file is simply not there.
TEST_F(ReadGEchoAreaFileTest, FailuresSayWhatKeepsTheFileFromUse) {
  AreaFileGeSpec spec;
  spec.areas = {{"FIDO.NET", 'B', 0}, {"PASS", 'C', kAreaOptionPassthru}};
  dir_.Write("gecho/AREAFILE.GE", AreaFileGeBytes(spec));

  using testing::FsOp;
  struct Case {
    const char* name;
    std::string gecho_path;
    FsOp fail;
    int nth;  // the call of `fail` that fails; 0: none
    const char* failure;
  } cases[] = {
      {"missing file", "empty/", FsOp::kOpen, 0,
       "Unable to open empty/AREAFILE.GE (absent)"},
      {"missing folder", "nowhere/", FsOp::kOpen, 0,
       "Unable to open nowhere/AREAFILE.GE (absent)"},
      {"damaged header", "short/", FsOp::kOpen, 0,
       "Error reading AREAFILE header"},
      {"a folder in its place", "folder/", FsOp::kOpen, 0,
       "Unable to open folder/AREAFILE.GE"},
      {"open denied", "gecho/", FsOp::kOpen, 1,
       "Unable to open gecho/AREAFILE.GE"},
      {"read fails", "gecho/", FsOp::kRead, 2, "io gecho/AREAFILE.GE"},
      {"seek fails", "gecho/", FsOp::kSeek, 1, "io gecho/AREAFILE.GE"},
  };
  dir_.MakeDir("empty");
  dir_.Write("short/AREAFILE.GE", "\x06");
  dir_.MakeDir("folder/AREAFILE.GE");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::FaultyFileSystem faulty(files_);
    faulty.FailOn(c.fail, c.nth,
                  c.fail == FsOp::kOpen ? kDosAccessDenied : kDosReadFault);
    EXPECT_EQ(Failure(faulty, c.gecho_path), c.failure);
  }
}

// ---------------------------------------------------------------- lookup

// The lookup as a plain walk of the list, the reference for the index.
const EchoArea* WalkFor(const EchoAreaList& areas, std::string_view tag) {
  const std::string sought = UpperCaseText(tag);
  for (const EchoArea& area : areas) {
    if (UpperCaseText(area.echo_tag) == sought) {
      return &area;
    }
  }
  return nullptr;
}

TEST(EchoAreaIndexTest, FindsTheFirstAreaWithTheSameUpperCasedTag) {
  const std::string tag36 = std::string(35, 'L') + "X";
  // UpperCaseText takes the cp437 small c cedilla 0x87 (octal 207) to
  // 0x80 (octal 200), and the small e acute 0x82 to a plain "E".
  const EchoAreaList areas = {
      {"Fido.Net", 'B', 0}, {"FIDO.NET", 'C', 1},  {"SPACE ", 'D', 1},
      {tag36, 'E', 0},      {"\207ANADA", 'F', 0}, {"GROUPLESS", 254, 0},
      {"CAF\x82", 'G', 1},
  };
  const EchoAreaIndex index(areas);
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
      {"SPACE", kNoSourceGroup, 1},  // blanks count
      {" SPACE ", kNoSourceGroup, 1},
      {std::string(35, 'L'), kNoSourceGroup, 1},  // TORV.DAT holds 35 at most
      {"\200anada", 'F', 0},
      {"GROUPLESS", 254, 0},
      {"cafe", 'G', 1},
      {"", kNoSourceGroup, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(SourceGroupOf(index, c.tag), c.group);
    EXPECT_EQ(SourcePassthruOf(index, c.tag), c.passthru);
    EXPECT_EQ(index.Find(c.tag), WalkFor(areas, c.tag));
  }
}

TEST(EchoAreaIndexTest, EmptyListKnowsNoArea) {
  const EchoAreaList areas;
  const EchoAreaIndex index(areas);
  EXPECT_EQ(SourceGroupOf(index, "ANY"), kNoSourceGroup);
  EXPECT_EQ(SourcePassthruOf(index, "ANY"), 1);
}

// Random lists full of case variants, blanks, high bytes and duplicates:
// the index finds exactly the entry the walk finds.
TEST(EchoAreaIndexTest, AgreesWithTheWalkOnRandomLists) {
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
    EchoAreaList areas(random() % 40);
    for (EchoArea& area : areas) {
      area = {random_tag(), static_cast<std::uint8_t>(random() % 256),
              static_cast<std::uint8_t>(random() % 2)};
    }
    const EchoAreaIndex index(areas);
    for (int probe = 0; probe < 40; ++probe) {
      const std::string tag = random_tag();
      ASSERT_EQ(index.Find(tag), WalkFor(areas, tag))
          << "round " << round << ", tag \"" << tag << "\"";
    }
  }
}

}  // namespace
}  // namespace torv
