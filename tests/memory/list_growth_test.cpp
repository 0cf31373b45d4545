// A typed array meets a failed allocation at each allocation of every growth on its way from
// nothing to megabytes: on the heap, into a reservation of address space, within it, and into a
// larger one. The growth raises the out-of-memory message and leaves the list as it was, and the
// list grows once memory is there again. Shrinking it never fails.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/native/native_platform.h"
#include "platform/text_1251.h"
#include "storage/base_list.h"
#include "support/allocation_failure.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::FailAllocation;
using testing::MessageOf;
using testing::StopFailingAllocations;

// 6 MB of 4-byte elements: the list moves to a larger reservation several times.
constexpr uint32_t kElements = 3u << 19;

int32_t ValueAt(uint32_t i) { return static_cast<int32_t>(i * 2654435761u); }

// The first count elements of list hold ValueAt of their index.
bool HoldsValues(const TBaseList& list, uint32_t count) {
  const auto* items = reinterpret_cast<const int32_t*>(list.Data());
  for (uint32_t i = 0; i < count; ++i)
    if (items[i] != ValueAt(i)) return false;
  return true;
}

// A list of count elements grown one at a time, as every list of this test is.
void Fill(TBaseList& list, uint32_t count) {
  for (uint32_t i = list.GetCount(); i < count; ++i) list.AddInt(ValueAt(i));
}

// The counts at which a list grown one element at a time grows, and how each growth went, by the
// list's reservation before and after it.
struct TGrowths {
  std::vector<uint32_t> Counts;
  int OnHeap = 0, IntoReservation = 0, WithinReservation = 0, IntoLargerReservation = 0;

  TGrowths() {
    TListBlock::ReleaseSpares();
    TBaseList list(4);
    while (list.GetCount() < kElements) {
      const uint32_t count = list.GetCount();
      const size_t reserved = list.ReservedBytes();
      const bool full = count == static_cast<uint32_t>(list.GetCapacity());
      list.AddInt(ValueAt(count));
      if (!full) continue;
      Counts.push_back(count);
      if (list.ReservedBytes() == 0) ++OnHeap;
      else if (reserved == 0) ++IntoReservation;
      else if (list.ReservedBytes() == reserved) ++WithinReservation;
      else ++IntoLargerReservation;
    }
  }
};

TEST(ListGrowth, AFailedGrowthRaisesAndLeavesTheListAsItWas) {
  const TGrowths growths;
  EXPECT_GT(growths.OnHeap, 0);
  EXPECT_EQ(growths.IntoReservation, 1);
  EXPECT_GT(growths.WithinReservation, 0);
  EXPECT_GT(growths.IntoLargerReservation, 1);

  int failures = 0;
  for (const uint32_t count : growths.Counts) {
    for (int64_t n = 1;; ++n) {
      SCOPED_TRACE("count " + std::to_string(count) + ", allocation " + std::to_string(n));
      TListBlock::ReleaseSpares();  // every list grows as the first one did
      TBaseList list(4);
      Fill(list, count);
      const int32_t capacity = list.GetCapacity();
      const uint8_t* data = list.Data();
      const size_t reserved = list.ReservedBytes();
      FailAllocation(n);
      const std::string message = MessageOf([&] { list.AddInt(ValueAt(count)); });
      const bool reached = StopFailingAllocations();
      if (message == testing::kNoError) {
        // Grown, past the failed allocation or around it (a smaller reservation, a copy).
        ASSERT_TRUE(HoldsValues(list, count + 1));
      } else {
        ASSERT_TRUE(reached);
        ASSERT_EQ(message, "Недостаточно памяти для списка"_1251);
        ++failures;
        ASSERT_EQ(list.GetCount(), count);
        ASSERT_EQ(list.GetCapacity(), capacity);
        ASSERT_EQ(list.Data(), data);
        ASSERT_EQ(list.ReservedBytes(), reserved);
        ASSERT_TRUE(HoldsValues(list, count));
      }
      // Memory is there again: the list grows.
      Fill(list, count + 2);
      ASSERT_TRUE(HoldsValues(list, count + 2));
      if (!reached) break;
    }
  }
  EXPECT_GE(failures, static_cast<int>(growths.Counts.size()));

  // Shrinking decommits within the reservation, or goes back to the heap (staying where it is
  // when the heap has no block for it), and keeps what is left whatever fails on the way.
  for (const uint32_t kept : {kElements / 2, 1000u}) {
    for (int64_t n = 1;; ++n) {
      SCOPED_TRACE("shrunk to " + std::to_string(kept) + ", allocation " + std::to_string(n));
      TListBlock::ReleaseSpares();
      TBaseList list(4);
      Fill(list, kElements);
      list.SetCount(static_cast<int32_t>(kept));
      FailAllocation(n);
      ASSERT_EQ(MessageOf([&] { list.SetCapacity(static_cast<int32_t>(kept)); }),
                testing::kNoError);
      const bool reached = StopFailingAllocations();
      ASSERT_EQ(list.GetCapacity(), static_cast<int32_t>(kept));
      ASSERT_TRUE(HoldsValues(list, kept));
      EXPECT_EQ(list.ReservedBytes() == 0, kept * 4 < TListBlock::kReservedFrom && !reached);
      if (!reached) break;
    }
  }
}

// In a 32-bit process's address space: while the reservations take less than a quarter of it, a
// large list reserves room to double; beyond, room for one growth step, so that lists grown side
// by side, as the columns of tables are, fill most of it before they run out.
TEST(ListGrowth, ListsLeaveLittleRoomOnceAddressSpaceRunsShort) {
  constexpr uint64_t kAddressSpace = 128 << 20;
  constexpr int kLists = 12;
  TListBlock::ReleaseSpares();
  platform::SetNativeAddressSpace(kAddressSpace);
  testing::LimitAddressSpace(kAddressSpace);
  std::vector<std::unique_ptr<TBaseList>> lists;
  for (int i = 0; i < kLists; ++i) lists.push_back(std::make_unique<TBaseList>(4));
  uint32_t count = 0;
  double mostRoom = 0;  // the first list's largest reservation for its length
  const std::string message = MessageOf([&] {
    for (;; ++count) {
      for (auto& list : lists) list->AddInt(ValueAt(count));
      mostRoom = std::max(mostRoom, static_cast<double>(lists[0]->ReservedBytes()) /
                                        (lists[0]->GetCapacity() * 4.0));
    }
  });
  testing::StopLimitingAddressSpace();
  platform::SetNativeAddressSpace(0);

  EXPECT_EQ(message, "Недостаточно памяти для списка"_1251);
  EXPECT_GT(mostRoom, 1.9);
  int64_t held = 0;
  for (auto& list : lists) {
    held += int64_t{list->GetCapacity()} * 4;
    EXPECT_LE(list->ReservedBytes(), list->GetCapacity() * 4 * 5 / 4 + (64 << 10));
    EXPECT_TRUE(HoldsValues(*list, list->GetCount()));
    list->AddInt(ValueAt(list->GetCount()));  // and grows again once there is room
  }
  // All but the room of the last reservations and of the last move.
  EXPECT_GE(held, static_cast<int64_t>(kAddressSpace / 100 * 80)) << count << " elements each";
}

// A large list made after another was freed takes the freed one's reservation and its pages, as
// the heap gives freed memory out again; what is kept so stays within its bound.
TEST(ListGrowth, AListMadeAfterALargeOneWasFreedTakesItsPages) {
  TListBlock::ReleaseSpares();
  const uint8_t* freed = nullptr;
  {
    TBaseList first(4);
    Fill(first, 1 << 20);
    freed = first.Data();
  }
  TBaseList second(4);
  Fill(second, 1 << 20);
  EXPECT_EQ(second.Data(), freed);
  EXPECT_TRUE(HoldsValues(second, 1 << 20));

  // In a 32-bit process's address space: 64 MB.
  platform::SetNativeAddressSpace(uint64_t{2} << 30);
  testing::StartCountingBytes();
  {
    std::vector<std::unique_ptr<TBaseList>> lists;
    for (int i = 0; i < 8; ++i) {
      lists.push_back(std::make_unique<TBaseList>(4));
      Fill(*lists.back(), 3 << 20);  // 12 MB each
    }
  }
  const int64_t kept = testing::BytesInUse();
  testing::StopCountingBytes();
  EXPECT_EQ(TListBlock::SpareBytes(), size_t{64} << 20);
  platform::SetNativeAddressSpace(0);
  EXPECT_GT(kept, 0);
  EXPECT_LE(kept, int64_t{64} << 20);
  EXPECT_TRUE(TListBlock::ReleaseSpares());
  EXPECT_FALSE(TListBlock::ReleaseSpares());
}

// The pages a large list commits count as bytes in use, as heap blocks do, so that the tests
// that bound a statement's memory see them.
TEST(ListGrowth, CommittedPagesCountAsBytesInUse) {
  testing::StartCountingBytes();
  int64_t capacityBytes = 0;
  {
    TBaseList list(4);
    for (uint32_t i = 0; i < kElements; ++i) list.AddInt(ValueAt(i));
    capacityBytes = int64_t{list.GetCapacity()} * 4;
  }
  const int64_t peak = testing::StopCountingBytes();
  EXPECT_GE(peak, capacityBytes);
  EXPECT_LE(peak, 2 * capacityBytes);
}

}  // namespace
}  // namespace morvanix
