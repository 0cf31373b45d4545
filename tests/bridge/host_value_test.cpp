// The host value owner, with a constructor and destructor of the test's own that count their calls;
// the sanitizers see that every block is freed exactly once.

#include "bridge/host_value.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <utility>

namespace morvanix {
namespace {

int Constructed = 0;
int Destroyed = 0;

CValue* MORVANIX_THISCALL CountingConstruct(CValue* self) {
  ++Constructed;
  return self;
}
void MORVANIX_THISCALL CountingDestruct(CValue*) { ++Destroyed; }

THostValue MakeCounted() { return THostValue(CountingConstruct, CountingDestruct); }

TEST(HostValue, AValueIsDestroyedOnceWhereverItMoves) {
  Constructed = Destroyed = 0;
  {
    THostValue first = MakeCounted();
    ASSERT_TRUE(first);
    THostValue second(std::move(first));
    EXPECT_FALSE(first);
    THostValue third;
    EXPECT_EQ(third.Get(), nullptr);
    third = std::move(second);
    EXPECT_EQ(Destroyed, 0);
    third = MakeCounted();  // the value third held goes
    EXPECT_EQ(Destroyed, 1);
  }
  EXPECT_EQ(Constructed, 2);
  EXPECT_EQ(Destroyed, 2);
}

TEST(HostValue, DetachHandsTheValueToTheCaller) {
  Constructed = Destroyed = 0;
  THostValue value = MakeCounted();
  CValue* raw = value.Detach();
  ASSERT_NE(raw, nullptr);
  value.Reset();
  EXPECT_EQ(Destroyed, 0);
  CountingDestruct(raw);
  std::free(raw);
}

}  // namespace
}  // namespace morvanix
