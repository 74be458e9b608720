// The MSGID serials: from the clock on a first post, one on from the last
// one within a second or when the clock went back, from the clock again
// when the file is lost or damaged.
#include "poster/post_serial.h"

#include <gtest/gtest.h>

#include "tests/support/memory_file_system.h"
#include "tests/support/test_doubles.h"

namespace torv {
namespace {

// 15 December 1992 15:07:09 is 724432029 seconds after 1970: 0x2b2df49d.
constexpr std::uint32_t kMoment = 0x2b2df49d;

class PostSerialTest : public ::testing::Test {
 protected:
  PostSerialTest() { files_.MakeDirectory("stats"); }

  // Takes `count` serials as a post does.
  std::uint32_t Take(std::uint32_t count) {
    const std::uint32_t first = NextSerial(files_, clock_, "stats/");
    StoreLastSerial(files_, "stats/", first + count - 1);
    return first;
  }

  testing::MemoryFileSystem files_;
  testing::FixedClock clock_{1992, 12, 15, 15, 7, 9};
};

TEST_F(PostSerialTest, PostsInOneSecondGetSerialsOfTheirOwn) {
  EXPECT_EQ(ClockSerial(clock_), kMoment);
  EXPECT_EQ(Take(1), kMoment);
  EXPECT_EQ(files_.Contents("stats/TORVPOST.SER"), "2b2df49d\r\n");
  EXPECT_EQ(Take(3), kMoment + 1);
  EXPECT_EQ(files_.Contents("stats/TORVPOST.SER"), "2b2df4a0\r\n");
  EXPECT_EQ(Take(1), kMoment + 4);
  // A later second that the serials have not yet reached starts there.
  clock_.Set({1992, 12, 15, 15, 8, 0});
  EXPECT_EQ(Take(1), kMoment + 51);
  EXPECT_EQ(files_.FileNames(), std::set<std::string>{"stats/TORVPOST.SER"});
}

TEST_F(PostSerialTest, ClockSetBackGoesOnFromTheFile) {
  files_.Add("stats/TORVPOST.SER", "2b2df5ff\r\n");
  EXPECT_EQ(Take(2), 0x2b2df600u);
  EXPECT_EQ(files_.Contents("stats/TORVPOST.SER"), "2b2df601\r\n");
}

TEST_F(PostSerialTest, LostOrDamagedFileRestartsFromTheClock) {
  for (const char* content : {"", "2b2df4f", "2b2df4fz\r\n", "zzzzzzzz"}) {
    SCOPED_TRACE(content);
    files_.Add("stats/TORVPOST.SER", content);
    EXPECT_EQ(Take(1), kMoment);
  }
}

// Serials wrap after ffffffff; a stored serial just behind the clock's
// across the wrap is still behind it.
TEST_F(PostSerialTest, SerialsWrap) {
  files_.Add("stats/TORVPOST.SER", "ffffffff\r\n");
  clock_.Set({1970, 1, 1, 0, 0, 0});
  EXPECT_EQ(Take(1), 0u);
  EXPECT_EQ(files_.Contents("stats/TORVPOST.SER"), "00000000\r\n");
}

TEST_F(PostSerialTest, WriteFailureEndsTheRunAndKeepsTheFile) {
  files_.Add("stats/TORVPOST.SER", "2b2df5ff\r\n");
  files_.SetReadOnly("stats/TORVPOST.SER", true);
  EXPECT_THROW(Take(1), IoFailure);
  EXPECT_EQ(files_.Contents("stats/TORVPOST.SER"), "2b2df5ff\r\n");
  EXPECT_EQ(files_.FileNames(), std::set<std::string>{"stats/TORVPOST.SER"});
}

}  // namespace
}  // namespace torv
