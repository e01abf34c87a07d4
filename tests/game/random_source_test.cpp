#include "game/random_source.h"

#include <gtest/gtest.h>

namespace {

// The runtime library's sequence the game was written against (seed 1: 16838, 5758, 10113),
// and a seed that repeats it from wherever the source stood.
TEST(RandomSource, TheRuntimeLibrarysSequenceAndItsSeed) {
  CRandomSource random(1);
  EXPECT_EQ(random.Next(), 16838);
  EXPECT_EQ(random.Next(), 5758);
  EXPECT_EQ(random.Next(), 10113);
  random.Seed(1);
  auto draw = random.Draw();
  EXPECT_EQ(draw(), 16838);
  random.Seed(7);
  EXPECT_EQ(random.NextState(), 3429651764u);  // the whole state, for the noise fill
}

}  // namespace
