// Tests of the SETUP.GE reader.
#include "common/sources/gecho_setup.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "common/host/posix_platform.h"
#include "common/host/status.h"
#include "common/sources/area_source.h"
#include "tests/support/fixtures.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {

// Checks how text is cut out of fixed-width slots and how a SETUP.GE becomes a GEchoSetup.
// WriteSetup lays a generated file into a temporary directory, and ReadGEchoSetup reads it back
// through files_; the group name of slot n arrives as entry n + 1. Failure turns a SourceFailure
// into its message so that the stop paths compare as strings. An IoFailure passes through it
// uncaught, so that path is tested with its own try block.
TEST(CopyZeroTerminatedTest, StopsAtTheZeroOrTheLimit) {
  struct Case {
    std::string bytes;
    std::size_t limit;
    std::string expected;
  };
  // Explicit lengths keep the embedded zeros, at which a std::string made from a plain literal
  // would end. The 300-byte case shows a second bound: with a limit of 400 the result still stops
  // at 255 bytes.
  const Case kCases[] = {
      {std::string("Net\0mail", 8), 20, "Net"},
      {std::string("\0abc", 4), 20, ""},
      {"", 20, ""},
      {"abc", 20, "abc"},  // fewer bytes than the limit, no zero
      {std::string(21, 'n'), 20, std::string(20, 'n')},
      {std::string(20, 'n') + '\0', 20, std::string(20, 'n')},
      {std::string("abcdef\0", 7), 3, "abc"},  // zero beyond the limit
      {std::string(300, 'm'), 400, std::string(255, 'm')},
      {"abc", 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.bytes.substr(0, 30));
    EXPECT_EQ(CopyZeroTerminated(c.bytes, c.limit), c.expected);
  }
}

class ReadGEchoSetupTest : public ::testing::Test {
 protected:
  // Writes SETUP.GE into the GEcho directory `gecho`.
  void WriteSetup(const testing::SetupGeSpec& spec) {
    dir_.Write("gecho/SETUP.GE", testing::SetupGeBytes(spec));
  }

  // Reads SETUP.GE and returns the line of the failure it stopped with, or
  // "" when it did not; a failure here is never logged.
  std::string Failure(const std::string& gecho_path) {
    try {
      // The result is dropped because only the exception matters here; true asks for the group
      // names as well.
      ReadGEchoSetup(files_, gecho_path, true);
    } catch (const SourceFailure& failure) {
      EXPECT_FALSE(failure.logged());
      return failure.message();
    }
    return "";
  }

  // Must stay before files_: members are initialised in declaration order, and files_ is built
  // from dir_.path().
  testing::TempDir dir_;
  PosixFileSystem files_{dir_.path()};
};

// Slots 0 to 25 fill entries 1 to 26. Entry 0 has no slot and reads "Unknown", as does a slot that
// starts with a zero byte. A name that fills all 21 bytes of its slot is cut to 20.
TEST_F(ReadGEchoSetupTest, TakesTheLogStyleAndTheGroupNames) {
  testing::SetupGeSpec spec;
  spec.log_style = 2;
  spec.group_names[0] = "Fidonet Echoes";
  spec.group_names[1] = "";  // a zero byte first
  spec.group_names[2] = std::string(20, 'c');
  spec.group_names[3] = std::string(21, 'd');  // fills the slot, no zero
  spec.group_names[25] = "Local \x8E\x99";
  WriteSetup(spec);

  GEchoSetup setup = ReadGEchoSetup(files_, "gecho/", true);
  EXPECT_EQ(setup.log_style, 2);
  EXPECT_EQ(setup.group_names[0], "Unknown");
  EXPECT_EQ(setup.group_names[1], "Fidonet Echoes");
  EXPECT_EQ(setup.group_names[2], "Unknown");
  EXPECT_EQ(setup.group_names[3], std::string(20, 'c'));
  EXPECT_EQ(setup.group_names[4], std::string(20, 'd'));
  for (int g = 5; g <= 25; ++g) {
    EXPECT_EQ(setup.group_names[g], "Unknown");
  }
  EXPECT_EQ(setup.group_names[26], "Local \x8E\x99");
}

// No range is enforced: 255 comes back as 255, neither clamped nor negative.
TEST_F(ReadGEchoSetupTest, LogStyleIsTakenAsItIs) {
  for (int style : {0, 3, 4, 255}) {
    testing::SetupGeSpec spec;
    spec.log_style = static_cast<std::uint8_t>(style);
    WriteSetup(spec);
    EXPECT_EQ(ReadGEchoSetup(files_, "gecho/", false).log_style, style);
  }
}

// With false as the last argument the names stay "", not even "Unknown", although slot 0 holds
// one.
TEST_F(ReadGEchoSetupTest, UtilityLeavesTheGroupNamesEmpty) {
  testing::SetupGeSpec spec;
  spec.log_style = 1;
  spec.group_names[0] = "Fidonet";
  WriteSetup(spec);
  GEchoSetup setup = ReadGEchoSetup(files_, "gecho/", false);
  EXPECT_EQ(setup.log_style, 1);
  for (const std::string& name : setup.group_names) {
    EXPECT_EQ(name, "");
  }
}

// The boundary lies between 4929 and 4930 bytes; a longer file is accepted and gives the same
// values.
TEST_F(ReadGEchoSetupTest, NeedsTheFirst4930BytesOnly) {
  struct Case {
    std::size_t size;
    bool accepted;
  };
  const Case kCases[] = {
      {0, false},    {8, false},   {9, false},   {3101, false}, {3647, false},
      {4929, false}, {4930, true}, {4931, true}, {10000, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.size);
    testing::SetupGeSpec spec;
    spec.log_style = 3;
    spec.group_names[0] = "Alpha";
    spec.size = c.size;
    WriteSetup(spec);
    if (c.accepted) {
      GEchoSetup setup = ReadGEchoSetup(files_, "gecho/", true);
      EXPECT_EQ(setup.log_style, 3);
      EXPECT_EQ(setup.group_names[1], "Alpha");
    } else {
      EXPECT_EQ(Failure("gecho/"), "Error reading SETUP.GE");
    }
  }
}

TEST_F(ReadGEchoSetupTest, MissingFileIsAFailureNotLogged) {
  EXPECT_EQ(Failure("gecho/"), "Unable to open SETUP.GE");
}

// Two files with different log styles show which one was opened.
TEST_F(ReadGEchoSetupTest, NameIsTheDirectoryFollowedBySetupGe) {
  testing::SetupGeSpec spec;
  spec.log_style = 1;
  dir_.Write("SETUP.GE", testing::SetupGeBytes(spec));
  spec.log_style = 2;
  WriteSetup(spec);
  // An empty directory is the current one.
  EXPECT_EQ(ReadGEchoSetup(files_, "", false).log_style, 1);
  EXPECT_EQ(ReadGEchoSetup(files_, "gecho/", false).log_style, 2);
  EXPECT_EQ(ReadGEchoSetup(files_, "gecho\\", false).log_style, 2);
  EXPECT_EQ(ReadGEchoSetup(files_, dir_.path() + "/gecho/", false).log_style,
            2);
  EXPECT_EQ(Failure("other/"), "Unable to open SETUP.GE");
}

// The failure carries the path with its directory, unlike the SourceFailure messages, which name
// SETUP.GE alone.
TEST_F(ReadGEchoSetupTest, ReadErrorThrowsIoFailure) {
  WriteSetup(testing::SetupGeSpec{});
  testing::FaultyFileSystem faulty(files_);
  faulty.FailOn(testing::FsOp::kRead, 1, kDosReadFault);
  try {
    ReadGEchoSetup(faulty, "gecho/", true);
    // Reached only if the reader returns normally, which would otherwise pass unnoticed.
    FAIL() << "no IoFailure";
  } catch (const IoFailure& failure) {
    EXPECT_EQ(failure.status().code(), kDosReadFault);
    EXPECT_EQ(failure.status().file(), "gecho/SETUP.GE");
  }
}

}  // namespace
}  // namespace torv
