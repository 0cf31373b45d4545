// Reserved address space: committed pages hold what is written, decommitted ones come back as
// zeros, a released reservation is gone, and committed pages move to another reservation with
// what they hold.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

#include "platform/address_space.h"

namespace morvanix::platform {
namespace {

constexpr size_t kReserved = 4 << 20;

// Whether the page at at belongs to no mapping at all.
bool Unmapped(const uint8_t* at) {
#if defined(_WIN32)
  MEMORY_BASIC_INFORMATION region;
  return VirtualQuery(at, &region, sizeof region) != 0 && region.State == MEM_FREE;
#else
  return msync(const_cast<uint8_t*>(at), PageSize(), MS_ASYNC) != 0;
#endif
}

void FillPattern(uint8_t* at, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(i * 7 + 1);
}

bool HoldsPattern(const uint8_t* at, size_t bytes) {
  for (size_t i = 0; i < bytes; ++i)
    if (at[i] != static_cast<uint8_t>(i * 7 + 1)) return false;
  return true;
}

TEST(AddressSpace, UnitsAreWholePages) {
  EXPECT_GT(PageSize(), 0u);
  EXPECT_EQ(ReservationUnit() % PageSize(), 0u);
}

TEST(AddressSpace, CommittedPagesHoldWhatIsWrittenAndComeBackEmpty) {
  auto* base = static_cast<uint8_t*>(ReserveAddressSpace(kReserved));
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(base) % ReservationUnit(), 0u);
  const size_t page = PageSize();
  ASSERT_TRUE(CommitAddressSpace(base, 4 * page));
  FillPattern(base, 4 * page);
  // Committing more keeps what the committed pages hold; new pages read as zeros.
  ASSERT_TRUE(CommitAddressSpace(base + 4 * page, 4 * page));
  EXPECT_TRUE(HoldsPattern(base, 4 * page));
  for (size_t i = 4 * page; i < 8 * page; ++i) ASSERT_EQ(base[i], 0) << i;
  // Decommitted and committed again, the pages read as zeros; the others keep their bytes.
  DecommitAddressSpace(base + 2 * page, 2 * page);
  ASSERT_TRUE(CommitAddressSpace(base + 2 * page, 2 * page));
  EXPECT_TRUE(HoldsPattern(base, 2 * page));
  for (size_t i = 2 * page; i < 4 * page; ++i) ASSERT_EQ(base[i], 0) << i;
  ReleaseAddressSpace(base, kReserved);
  EXPECT_TRUE(Unmapped(base));
}

TEST(AddressSpace, CommittedPagesMoveWithWhatTheyHold) {
  auto* from = static_cast<uint8_t*>(ReserveAddressSpace(kReserved));
  auto* to = static_cast<uint8_t*>(ReserveAddressSpace(2 * kReserved));
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  const size_t bytes = kReserved / 2;
  ASSERT_TRUE(CommitAddressSpace(from, bytes));
  FillPattern(from, bytes);
  ASSERT_TRUE(MoveCommitted(from, to, bytes));
  ReleaseAddressSpace(from, kReserved);
  EXPECT_TRUE(HoldsPattern(to, bytes));
  // The moved pages are committed like any others: the reservation grows behind them.
  ASSERT_TRUE(CommitAddressSpace(to + bytes, bytes));
  to[2 * bytes - 1] = 1;
  ReleaseAddressSpace(to, 2 * kReserved);
}

}  // namespace
}  // namespace morvanix::platform
