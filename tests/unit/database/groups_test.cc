// The group letters and their indexes.
#include "common/database/groups.h"

#include <gtest/gtest.h>

namespace torv {
namespace {

TEST(GroupsTest, IndexAndLetterAreInverses) {
  EXPECT_EQ(GroupIndex('?'), 0);
  EXPECT_EQ(GroupIndex('A'), 1);
  EXPECT_EQ(GroupIndex('Z'), 26);
  // The at sign stands for the no-group mark too.
  EXPECT_EQ(GroupIndex('@'), 0);
  for (int g = 0; g < kGroupCount; ++g) {
    EXPECT_EQ(GroupIndex(GroupLetter(g)), g) << g;
  }
}

TEST(CorrectedGroupTest, OnlyLettersAndQuestionMarkSurvive) {
  struct {
    char in, out;
  } cases[] = {{'A', 'A'}, {'Z', 'Z'}, {'?', '?'},    {'[', '?'}, {'@', '?'},
               {'a', '?'}, {'5', '?'}, {'\xFE', '?'}, {'>', '?'}};
  for (const auto& c : cases) {
    EXPECT_EQ(CorrectedGroup(c.in), c.out) << c.in;
  }
}

}  // namespace
}  // namespace torv
