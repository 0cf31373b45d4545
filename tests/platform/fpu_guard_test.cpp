#include "platform/fpu_guard.h"

#include <gtest/gtest.h>

namespace morvanix::platform {
namespace {

constexpr uint16_t kZeroDivideMask = 0x0004;
constexpr uint16_t kRoundTowardZero = 0x0C00;

// Restores the control word the test program started with, whatever a test left.
class FpuGuard : public ::testing::Test {
 protected:
  void SetUp() override { Original = ReadFpuControlWord(); }
  void TearDown() override {
    ClearFpuExceptions();
    WriteFpuControlWord(Original);
  }
  uint16_t Original = 0;
};

TEST_F(FpuGuard, SetsExtendedPrecisionWithAllExceptionsMaskedAndRestores) {
  struct Case {
    uint16_t Host;    // what the host left
    uint16_t Inside;  // what the component runs with
  };
  const Case cases[] = {
      {0x027F, 0x037F},                                        // 53-bit precision
      {0x0372, 0x037F},                                        // unmasked exceptions
      {0x0260 | kRoundTowardZero, 0x037F | kRoundTowardZero},  // rounding is the host's
      {0x037F, 0x037F},                                        // already right: kept as it is
  };
  for (const Case& c : cases) {
    WriteFpuControlWord(c.Host);
    {
      TFpuGuard guard;
      EXPECT_EQ(ReadFpuControlWord() & 0x0F3F, c.Inside & 0x0F3F) << std::hex << c.Host;
    }
    EXPECT_EQ(ReadFpuControlWord() & 0x0F3F, c.Host & 0x0F3F) << std::hex << c.Host;
  }
}

TEST_F(FpuGuard, PendingExceptionsAreClearedBeforeAnUnmaskedWordReturns) {
  WriteFpuControlWord(static_cast<uint16_t>(0x037F & ~kZeroDivideMask));
  {
    TFpuGuard guard;
    volatile long double zero = 0.0L;
    volatile long double quotient = 1.0L / zero;  // masked inside: infinity and a raised flag
    EXPECT_GT(quotient, 1.0L);
    EXPECT_NE(ReadFpuStatusWord() & kZeroDivideMask, 0);
  }
  EXPECT_EQ(ReadFpuStatusWord() & kFpuExceptionMasks, 0);
  volatile long double one = 1.0L;
  volatile long double sum = one + one;  // would trap if the flag were still pending
  EXPECT_EQ(sum, 2.0L);
}

}  // namespace
}  // namespace morvanix::platform
