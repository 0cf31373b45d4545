/*
 * Checks a growable list of raw elements of one fixed byte size: growth, indexed and typed access,
 * bulk operations, sums and sorting. The storage tests build small lists, mostly through AddInts,
 * compare whole contents by way of Ints, and match refusals by their exact text through MessageOf,
 * often looking again afterwards that the refused call changed nothing. The sort tests tag each
 * element with its input position, so SortedByList can be held against ReferenceQuickSort even
 * where keys are equal. The last tests swap fixed keys for an Adversary that settles the order
 * while the sort is asking, and measure stack depth and comparison counts.
 */
#include "storage/base_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "support/base_list_ints.h"
#include "support/crafted_sort_order.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::Ints;
using testing::OrderAgainstMiddlePivot;
using testing::MessageOf;

const std::string kBadIndex("Неправильный индекс списка"_1251);
const std::string kOutOfMemory("Недостаточно памяти для списка"_1251);

// Add gets only an address and takes as many bytes as the list's element size, so the list must
// hold 4-byte elements whenever values are given.
TBaseList& AddInts(TBaseList& list, std::initializer_list<int32_t> values) {
  for (int32_t v : values) list.Add(&v);
  return list;
}

using V = std::vector<int32_t>;

// The expected capacities show the rule: steps of 4 up to 12, steps of 16 up to 76, then a quarter
// of the current capacity rounded down. So 76 + 19 = 95, 95 + 23 = 118 and 118 + 29 = 147. The
// loop appends exactly 147 elements, which fills the last step without starting another.
TEST(BaseList, AppendsGrowCapacityByTheGrowthRule) {
  TBaseList list;
  std::vector<int32_t> capacities;
  for (int32_t i = 0; i < 147; ++i) {
    list.Add(&i);
    // Only changes are recorded, so the vector holds one entry for each growth instead of one for
    // each append.
    if (capacities.empty() || capacities.back() != list.GetCapacity())
      capacities.push_back(list.GetCapacity());
  }
  EXPECT_EQ(capacities, V({4, 8, 12, 28, 44, 60, 76, 95, 118, 147}));
  for (int32_t i = 0; i < 147; ++i) ASSERT_EQ(list.GetInt(static_cast<uint32_t>(i)), i);

  TBaseList slots(8);
  // The result on an empty list is 1, the count after the append, not the zero-based index of the
  // new slot.
  EXPECT_EQ(slots.AddSlot(), 1);
  EXPECT_EQ(slots.GetCapacity(), 4);
}

TEST(BaseList, AddIntAppendsAnElementWhoseFirstBytesAreTheNumber) {
  // The elements are 8 bytes wide, yet GetInt reads back what AddInt stored, because both use the
  // first four bytes of the element.
  TBaseList wide(8);
  wide.AddInt(-5);
  wide.AddInt(7);
  EXPECT_EQ(wide.GetCount(), 2u);
  EXPECT_EQ(wide.GetCapacity(), 4);
  EXPECT_EQ(wide.GetInt(0), -5);
  EXPECT_EQ(wide.GetInt(1), 7);
}

TEST(BaseList, ReserveGrowsByTheGrowthRuleUntilTheElementsFit) {
  TBaseList list;
  list.Reserve(0);
  EXPECT_EQ(list.GetCapacity(), 0);
  list.Reserve(1);
  EXPECT_EQ(list.GetCapacity(), 4);
  list.Reserve(4);  // fits already
  EXPECT_EQ(list.GetCapacity(), 4);
  AddInts(list, {1, 2, 3, 4});
  list.Reserve(10);  // 4 -> 8 -> 12 -> 28, the steps appends take
  EXPECT_EQ(list.GetCapacity(), 28);
  EXPECT_EQ(list.GetCount(), 4u);
  EXPECT_EQ(list.GetInt(3), 4);

  TBaseList doubles(8);
  // 0x10000000 elements of 8 bytes are one byte more than a signed 32-bit size can express, so the
  // request is refused and the list stays empty.
  EXPECT_EQ(MessageOf([&] { doubles.Reserve(0x10000000); }), kOutOfMemory);  // 2^31 bytes
  EXPECT_EQ(doubles.GetCount(), 0u);
}

TEST(BaseList, EveryIndexedAccessRefusesIndexesFromCountOn) {
  TBaseList list;
  AddInts(list, {10, 20, 30});
  TBaseList doubles(8);
  doubles.SetCount(3);
  TBaseList pointers(kPointerSize);
  pointers.SetCount(3);
  int32_t buffer[2] = {};
  // The bad indexes are Count itself, one beyond it, -1 seen as unsigned, and the lowest value
  // with the top bit set. The last two would pass a signed test for "less than Count".
  for (uint32_t bad : {3u, 4u, static_cast<uint32_t>(-1), 0x80000000u}) {
    // Insert accepts Count as a position, so its index is moved up by one: 3 becomes 4. The large
    // values are passed as they are, because 0xFFFFFFFF + 1 would wrap to 0, a valid position. The
    // typed accessors run on lists whose element size suits them, so the index is the only thing
    // left to refuse.
    const std::function<void()> accesses[] = {
        [&] { list.GetInt(bad); },
        [&] { list.SetInt(bad, 1); },
        [&] { pointers.GetObject(bad); },
        [&] { pointers.SetObject(bad, nullptr); },
        [&] { doubles.GetDouble(bad); },
        [&] { doubles.SetDouble(bad, 1.0); },
        [&] { list.ItemPtr(bad); },
        [&] { list.GetItem(bad, buffer); },
        [&] { list.SetItem(bad, buffer); },
        [&] { list.Delete(bad); },
        [&] { list.Insert(bad < 0x80000000u ? bad + 1 : bad, buffer); },
        [&] { list.Exchange(static_cast<int32_t>(bad), 0); },
        [&] { list.Exchange(0, static_cast<int32_t>(bad)); },
    };
    for (size_t k = 0; k < std::size(accesses); ++k)
      EXPECT_EQ(MessageOf(accesses[k]), kBadIndex) << "access " << k << ", index " << bad;
  }
  EXPECT_EQ(Ints(list), V({10, 20, 30}));
  EXPECT_EQ(list.GetCapacity(), 4);

  TBaseList empty;
  EXPECT_EQ(MessageOf([&] { empty.Delete(0); }), kBadIndex);
}

// The inserts give {1, 9, 2, 3, 4}, then a 9 at the end, then a 9 at the front. The deletes take
// the front, then index 5, which by then is the last element, then index 1, so only the original
// four remain.
TEST(BaseList, InsertAndDeleteShiftTheFollowingElements) {
  TBaseList list;
  AddInts(list, {1, 2, 3, 4});
  int32_t x = 9;
  list.Insert(1, &x);
  list.Insert(list.GetCount(), &x);  // Count appends
  list.Insert(0, &x);
  EXPECT_EQ(Ints(list), V({9, 1, 9, 2, 3, 4, 9}));
  list.Delete(0);
  list.Delete(5);
  list.Delete(1);
  EXPECT_EQ(Ints(list), V({1, 2, 3, 4}));
  EXPECT_EQ(list.GetCapacity(), 8);  // never shrinks
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_EQ(list.GetCapacity(), 8);
}

// Seven bytes is no multiple of a machine word, so a copy or comparison done in whole words would
// lose the tail or touch the neighbour. Each insert goes to the front, which leaves the order c,
// b, a.
TEST(BaseList, ElementsOfOddSizeAreCopiedWhole) {
  struct Triple {
    char bytes[7];
  };
  TBaseList list(7);
  for (char c : {'a', 'b', 'c'}) {
    Triple t;
    std::fill(std::begin(t.bytes), std::end(t.bytes), c);
    list.Insert(0, &t);
  }
  Triple out;
  list.GetItem(0, &out);
  EXPECT_EQ(std::string(out.bytes, 7), "ccccccc");
  list.GetItem(2, &out);
  EXPECT_EQ(std::string(out.bytes, 7), "aaaaaaa");
  EXPECT_EQ(list.IndexOf(&out), 2);
}

// The indexes used here are valid, so the message can only come from the element size. A failed
// AddInt must leave the count at 4, which means the size is checked before a slot is added.
TEST(BaseList, TypedAccessorsRefuseElementsTooSmallForTheirType) {
  TBaseList bytes(1);
  bytes.SetCount(4);
  TBaseList ints(4);
  ints.SetCount(2);
  const std::string message("Неверный размер элемента списка"_1251);
  EXPECT_EQ(MessageOf([&] { bytes.GetInt(3); }), message);
  EXPECT_EQ(MessageOf([&] { bytes.AddInt(3); }), message);
  EXPECT_EQ(bytes.GetCount(), 4u);
  EXPECT_EQ(MessageOf([&] { ints.GetDouble(1); }), message);
  EXPECT_EQ(MessageOf([&] { ints.SetDouble(1, 1.0); }), message);
  // Where pointers are 4 bytes, a 4-byte element holds one whole and GetObject has nothing to
  // refuse.
  if (kPointerSize > 4) {
    EXPECT_EQ(MessageOf([&] { ints.GetObject(1); }), message);
  }
  EXPECT_EQ(MessageOf([] { TBaseList none(0); }), message);
}

TEST(BaseList, PointerElementsHoldWholePointers) {
  TBaseList list(kPointerSize);
  int a = 0, b = 0;
  list.SetCount(2);
  list.SetObject(0, &a);
  list.SetObject(1, &b);
  EXPECT_EQ(list.GetObject(0), &a);
  EXPECT_EQ(list.GetObject(1), &b);
}

// Five appends take the capacity from 4 to 8. From there it may be cut down to Count but no lower,
// and a smaller SetCount drops elements while keeping the memory.
TEST(BaseList, CapacityAndCountAreSetExactly) {
  TBaseList list;
  AddInts(list, {1, 2, 3, 4, 5});
  ASSERT_EQ(list.GetCapacity(), 8);
  list.SetCapacity(5);
  EXPECT_EQ(list.GetCapacity(), 5);
  EXPECT_EQ(MessageOf([&] { list.SetCapacity(4); }),
            std::string("Новое значение Capacity меньше значения Count"_1251));
  EXPECT_EQ(list.GetCapacity(), 5);
  list.SetCount(9);  // exactly, no headroom
  EXPECT_EQ(list.GetCapacity(), 9);
  EXPECT_EQ(list.GetCount(), 9u);
  list.SetCount(2);
  EXPECT_EQ(Ints(list), V({1, 2}));
  EXPECT_EQ(list.GetCapacity(), 9);
  // Capacity may not fall below Count, so the list has to be emptied before its memory can be
  // given up. Data is null once the capacity is 0.
  list.Clear();
  list.SetCapacity(0);
  EXPECT_EQ(list.GetCapacity(), 0);
  EXPECT_EQ(list.Data(), nullptr);
}

TEST(BaseList, SizesBeyondA32BitBlockAreRefusedBeforeAnythingChanges) {
  TBaseList list(8);
  // An empty value list adds nothing, which is what allows the call on a list of 8-byte elements.
  AddInts(list, {});
  list.SetCount(3);
  list.SetDouble(2, 2.5);
  const std::function<void()> oversized[] = {
      [&] { list.SetCapacity(std::numeric_limits<int32_t>::max()); },
      [&] { list.SetCapacity(0x10000000); },  // 2^31 bytes
      [&] { list.SetCount(0x10000000); },
  };
  for (const auto& action : oversized) EXPECT_EQ(MessageOf(action), kOutOfMemory);
  EXPECT_EQ(MessageOf([&] { list.SetCount(-1); }),
            std::string("Неправильный размер списка"_1251));
  // A negative capacity gets no message of its own: -1 is below the count of 3, so it is refused
  // like any other capacity smaller than Count.
  EXPECT_EQ(MessageOf([&] { list.SetCapacity(-1); }),
            std::string("Новое значение Capacity меньше значения Count"_1251));
  EXPECT_EQ(list.GetCount(), 3u);
  EXPECT_EQ(list.GetCapacity(), 3);
  EXPECT_EQ(list.GetDouble(2), 2.5);
}

// A block just under the size limit: the 32-bit build cannot get it and must say so; a 64-bit
// build may get it. Either way the list stays consistent.
TEST(BaseList, AFailedAllocationRaisesAClearMessage) {
  // With one-byte elements the largest int32_t capacity is 2^31 - 1 bytes, which passes the size
  // check and leaves the outcome to the allocator. On failure the capacity must still be the 4
  // that the first Add reserved.
  TBaseList list(1);
  uint8_t byte = 7;
  list.Add(&byte);
  try {
    list.SetCapacity(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(list.GetCapacity(), std::numeric_limits<int32_t>::max());
  } catch (const EError& e) {
    EXPECT_EQ(e.Message(), kOutOfMemory);
    EXPECT_EQ(list.GetCapacity(), 4);
  }
  EXPECT_EQ(list.GetCount(), 1u);
  list.GetItem(0, &byte);
  EXPECT_EQ(byte, 7);
}

TEST(BaseList, FillWritesEachCheckedIndex) {
  TBaseList list;
  AddInts(list, {0, 0, 0, 0});
  int32_t seven = 7;
  list.Fill(&seven, 1, 2);
  EXPECT_EQ(Ints(list), V({0, 7, 7, 0}));
  // Indexes 2 and 3 are written before index 4 is refused. Fill does not check its whole range
  // first, so callers can't count on an unchanged list after an error.
  EXPECT_EQ(MessageOf([&] { list.Fill(&seven, 2, 5); }), kBadIndex);
  EXPECT_EQ(Ints(list), V({0, 7, 7, 7}));  // written up to the first bad index
  EXPECT_EQ(MessageOf([&] { list.Fill(&seven, -1, 1); }), kBadIndex);
}

// The swap goes through a spare slot behind the last element, so a full list has to grow first. It
// grows by exactly one, from 4 to 5, not to the 8 an append would take, and later swaps reuse that
// room.
TEST(BaseList, ExchangeUsesTheSlotPastTheLastElement) {
  TBaseList full;
  AddInts(full, {1, 2, 3, 4});
  ASSERT_EQ(full.GetCapacity(), 4);
  full.Exchange(0, 3);
  EXPECT_EQ(Ints(full), V({4, 2, 3, 1}));
  EXPECT_EQ(full.GetCapacity(), 5);
  full.Exchange(1, 1);
  full.Exchange(2, 1);
  EXPECT_EQ(Ints(full), V({4, 3, 2, 1}));
  EXPECT_EQ(full.GetCapacity(), 5);
}

TEST(BaseList, IndexOfComparesWholeElementsByteForByte) {
  TBaseList list(8);
  for (double d : {1.5, -0.0, 0.0, 1.5}) list.Add(&d);
  double probe = 0.0;
  EXPECT_EQ(list.IndexOf(&probe), 2);  // -0.0 differs in its bytes
  probe = 1.5;
  EXPECT_EQ(list.IndexOf(&probe), 0);
  probe = 2.0;
  EXPECT_EQ(list.IndexOf(&probe), -1);
}

TEST(BaseList, DistinctKeepsTheFirstOfEachValueInOrder) {
  TBaseList list;
  AddInts(list, {5, 3, 5, 1, 3});
  EXPECT_EQ(Ints(list.Distinct()), V({5, 3, 1}));
  TBaseList empty;
  EXPECT_EQ(empty.Distinct().GetCount(), 0u);
}

TEST(BaseList, AssignTakesTheSourceElementSize) {
  TBaseList doubles(8);
  for (double d : {1.25, -3.5}) doubles.Add(&d);
  TBaseList list;
  AddInts(list, {1, 2, 3});
  // The target switches from 4-byte to 8-byte elements, so its old contents can't be kept in any
  // form. The capacity becomes exactly the source's count, and assigning a list to itself must not
  // destroy its elements first.
  list.Assign(doubles);
  EXPECT_EQ(list.GetElementSize(), 8);
  ASSERT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(list.GetDouble(0), 1.25);
  EXPECT_EQ(list.GetDouble(1), -3.5);
  EXPECT_EQ(list.GetCapacity(), 2);
  list.Assign(list);
  EXPECT_EQ(list.GetDouble(1), -3.5);
}

TEST(BaseList, AddListAppendsWholeOrThroughPositions) {
  TBaseList source;
  AddInts(source, {10, 20, 30});
  TBaseList list;
  AddInts(list, {1});
  // One element plus three fit the capacity of 4 exactly, so this append must not grow the list.
  list.AddList(source);
  EXPECT_EQ(Ints(list), V({1, 10, 20, 30}));
  EXPECT_EQ(list.GetCapacity(), 4);

  TBaseList positions;
  AddInts(positions, {2, 0, 2});
  // Positions pick source elements in the order given and may repeat: {2, 0, 2} appends 30, 10,
  // 30.
  list.AddList(source, &positions);
  EXPECT_EQ(Ints(list), V({1, 10, 20, 30, 30, 10, 30}));

  // An empty position list selects nothing, unlike leaving the argument out, which appends the
  // whole source.
  TBaseList noPositions;
  list.AddList(source, &noPositions);
  EXPECT_EQ(list.GetCount(), 7u);
}

// Source and target share one count and one block here. The number of elements to copy has to be
// fixed before the count changes, and since six elements outgrow a capacity of 4, the block may
// move before the elements have been read.
TEST(BaseList, AListMayBeAppendedToItself) {
  TBaseList list;
  AddInts(list, {1, 2, 3});
  list.AddList(list);
  EXPECT_EQ(Ints(list), V({1, 2, 3, 1, 2, 3}));

  TBaseList positions;
  AddInts(positions, {5, 0});
  list.AddList(list, &positions);
  EXPECT_EQ(Ints(list), V({1, 2, 3, 1, 2, 3, 3, 1}));
  // Positions name the elements the list had before the append, never its new slots.
  TBaseList beyond;
  AddInts(beyond, {8});
  EXPECT_EQ(MessageOf([&] { list.AddList(list, &beyond); }), kBadIndex);
  EXPECT_EQ(list.GetCount(), 8u);
}

TEST(BaseList, AddListRefusesMismatchedListsAndBadPositionsUnchanged) {
  TBaseList list;
  AddInts(list, {1, 2});
  TBaseList source;
  AddInts(source, {7, 8});
  TBaseList wide(8);
  wide.SetCount(1);
  TBaseList badPosition;
  // Position 0 is valid and 2 is one past the end of source, so checking while appending would
  // leave an extra 7 in the list. All positions have to be checked before the first element is
  // added.
  AddInts(badPosition, {0, 2});
  TBaseList negativePosition;
  AddInts(negativePosition, {-1});
  struct Case {
    const TBaseList* source;
    const TBaseList* positions;
    std::string message;
  };
  const Case cases[] = {
      {&wide, nullptr, std::string("Не соответствует размер складываемых списков"_1251)},
      {&source, &wide, std::string("Не правильный список позиций"_1251)},
      {&source, &badPosition, kBadIndex},
      {&source, &negativePosition, kBadIndex},
  };
  // The same target serves each case in turn, so a refusal that left something behind would also
  // spoil the cases after it.
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf([&] { list.AddList(*c.source, c.positions); }), c.message);
    EXPECT_EQ(Ints(list), V({1, 2}));
    EXPECT_EQ(list.GetCapacity(), 4);
  }
}

// Near 1e16 neighbouring doubles are 2 apart, so in double steps 1e16 + 1.0 falls back to 1e16 and
// the list would sum to 0.5 instead of 1.5. The result is a long double, and the caller does any
// rounding to double.
TEST(BaseList, SumDoublesAccumulatesInExtendedPrecision) {
  TBaseList list(8);
  EXPECT_EQ(TBaseList::SumDoubles(list), 0.0L);
  // 1e16 + 1 is not a double but is exact with a 64-bit mantissa.
  for (double d : {1e16, 1.0, -1e16, 0.5}) list.Add(&d);
  EXPECT_EQ(TBaseList::SumDoubles(list), 1.5L);
  // A repeated position counts each time: 0.5 + 0.5 + 1e16 gives 1e16 + 1.
  TBaseList positions;
  AddInts(positions, {3, 3, 0});
  EXPECT_EQ(TBaseList::SumDoubles(list, &positions), 1e16L + 1.0L);
  TBaseList none;
  EXPECT_EQ(TBaseList::SumDoubles(list, &none), 0.0L);
  // The sum of 0.1 ten times, rounded once at the end, is 1 exactly where double steps are not.
  TBaseList tenths(8);
  for (int i = 0; i < 10; ++i) {
    double d = 0.1;
    tenths.Add(&d);
  }
  EXPECT_EQ(static_cast<double>(TBaseList::SumDoubles(tenths)), 1.0);
}

TEST(BaseList, SumWideIntsIsExactBeyond32Bits) {
  TBaseList list;
  AddInts(list, {2147483647, 1, -2147483648});
  EXPECT_EQ(TBaseList::SumWideInts(list), 0);
  TBaseList positions;
  // Twice 2147483647 plus 1 is 4294967295, already beyond 32 bits.
  AddInts(positions, {0, 0, 1});
  EXPECT_EQ(TBaseList::SumWideInts(list, &positions), int64_t{4294967295});
  // These positions join the three already there, so the sum is 4294967295 - 4 * 2147483648 =
  // -4294967297.
  AddInts(positions, {2, 2, 2, 2});
  EXPECT_EQ(TBaseList::SumWideInts(list, &positions), int64_t{-4294967297});
  const std::string badSize("Неверный размер для суммирования"_1251);
  // The list is empty, so this shows that the element size is checked even when there is nothing
  // to add up.
  TBaseList doubles(8);
  EXPECT_EQ(MessageOf([&] { TBaseList::SumWideInts(doubles); }), badSize);
}

// In both sums the position list must hold 4-byte elements, and a wide one is refused even when
// empty. The list named outside starts with a valid position, so the error has to come from its
// second entry.
TEST(BaseList, SumsRefuseWrongElementSizesAndBadPositions) {
  TBaseList ints;
  AddInts(ints, {1, 2});
  TBaseList doubles(8);
  doubles.SetCount(2);
  doubles.SetDouble(0, 1);
  doubles.SetDouble(1, 2);
  TBaseList wide(8);
  TBaseList outside;
  AddInts(outside, {1, 2});
  TBaseList negative;
  AddInts(negative, {-1});
  const std::string badSize("Неверный размер для суммирования"_1251);
  struct Case {
    std::function<void()> action;
    std::string message;
  };
  const Case cases[] = {
      {[&] { TBaseList::SumDoubles(ints); }, badSize},
      {[&] { TBaseList::SumWideInts(doubles); }, badSize},
      {[&] { TBaseList::SumDoubles(doubles, &wide); }, badSize},
      {[&] { TBaseList::SumWideInts(ints, &wide); }, badSize},
      {[&] { TBaseList::SumDoubles(doubles, &outside); }, kBadIndex},
      {[&] { TBaseList::SumWideInts(ints, &outside); }, kBadIndex},
      {[&] { TBaseList::SumWideInts(ints, &negative); }, kBadIndex},
  };
  for (size_t k = 0; k < std::size(cases); ++k)
    EXPECT_EQ(MessageOf(cases[k].action), cases[k].message) << "case " << k;
}

// ---- Sorting ----

// Elements are (key, tag) pairs; only the key is compared, so the tags show where equal keys went.
struct Pair {
  int32_t Key;
  int32_t Tag;
};

// The context may be null or point to a counter of calls. Elements arrive as raw addresses, so
// they are copied out before use, and the keys are compared instead of subtracted because a
// difference could overflow.
int CompareKeys(void* context, const void* a, const void* b) {
  if (context != nullptr) ++*static_cast<int*>(context);
  Pair x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x.Key < y.Key ? -1 : x.Key > y.Key ? 1 : 0;
}

// The partition procedure written out literally, left part by recursion and right part by the loop,
// without any bound on its depth, as the reference for the order the list must leave equal keys in.
// deepest, when given, gets the most partition steps any part was reached through.
void ReferenceQuickSort(std::vector<Pair>& v, int32_t l, int32_t r, int32_t depth = 0,
                        int32_t* deepest = nullptr) {
  do {
    // One is added for each partition step, not for each call, so steps taken by the loop on the
    // right part count as well. The recursion starts from the current value.
    ++depth;
    if (deepest != nullptr) *deepest = std::max(*deepest, depth);
    int32_t i = l, j = r;
    // Adding as unsigned keeps the sum of two large indexes from overflowing before it is halved.
    int32_t p = static_cast<int32_t>((static_cast<uint32_t>(l) + static_cast<uint32_t>(r)) >> 1);
    do {
      while (v[i].Key < v[p].Key) ++i;
      while (v[j].Key > v[p].Key) --j;
      // When i and j meet there is nothing to swap, but both must still step past each other or
      // the loop would not end.
      if (i < j) std::swap(v[i], v[j]);
      if (i <= j) {
        // The pivot is known by its index, not by a copy, so p has to follow when the swap moves
        // it. With keys {3, 1, 2} the pivot is the 1 at index 1; after the swap with index 0, p
        // becomes 0. Without this the scans would compare against a different key and equal keys
        // would end up in another order.
        if (p == i)
          p = j;
        else if (p == j)
          p = i;
        ++i;
        --j;
      }
    } while (i <= j);
    if (l < j) ReferenceQuickSort(v, l, j, depth, deepest);
    // The right part continues in the same call. It starts at i, since anything between j and i is
    // already in its final place.
    l = i;
  } while (l < r);
}

std::vector<Pair> SortedByList(const std::vector<Pair>& input, int* compares = nullptr) {
  TBaseList list(sizeof(Pair));
  for (const Pair& e : input) list.Add(&e);
  list.Sort(CompareKeys, compares);
  std::vector<Pair> out(list.GetCount());
  for (uint32_t i = 0; i < list.GetCount(); ++i) list.GetItem(i, &out[i]);
  return out;
}

// A tag is the element's input position in most tests, so equal tag sequences mean the same
// element in every place, ties included, which comparing keys alone would not show.
std::vector<int32_t> Tags(const std::vector<Pair>& v) {
  std::vector<int32_t> tags;
  for (const Pair& e : v) tags.push_back(e.Tag);
  return tags;
}

TEST(BaseListSort, ListsOfFewerThanTwoElementsAreNotCompared) {
  int compares = 0;
  EXPECT_TRUE(SortedByList({}, &compares).empty());
  EXPECT_EQ(SortedByList({{5, 0}}, &compares).size(), 1u);
  EXPECT_EQ(compares, 0);
}

TEST(BaseListSort, EqualKeysEndInTheOrderOfThePartitionProcedure) {
  // The fixed seed repeats the same inputs on each run, so a reported round number is enough to
  // reproduce a failure.
  std::mt19937 random(12345);
  for (int round = 0; round < 400; ++round) {
    int32_t n = 2 + static_cast<int32_t>(random() % 300);
    // Every third round draws from at most 4 different keys, which makes long stretches of ties;
    // the others use up to 1000.
    int32_t keys = 1 + static_cast<int32_t>(random() % (round % 3 == 0 ? 4 : 1000));
    std::vector<Pair> input;
    for (int32_t i = 0; i < n; ++i) {
      int32_t key = static_cast<int32_t>(random() % static_cast<uint32_t>(keys));
      if (round % 7 == 1) key = i / 3;      // ascending runs
      if (round % 7 == 2) key = (n - i) / 2;  // descending runs
      input.push_back({key, i});
    }
    std::vector<Pair> expected = input;
    ReferenceQuickSort(expected, 0, n - 1);
    std::vector<Pair> sorted = SortedByList(input);
    ASSERT_EQ(Tags(sorted), Tags(expected)) << "round " << round << ", " << n << " elements";
    ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                               [](const Pair& a, const Pair& b) { return a.Key < b.Key; }));
  }
}

// Larger orders of the kinds tables hold (repeated keys, runs, descending keys) stay within the
// depth bound, so the list leaves every element where the unbounded partition steps do.
TEST(BaseListSort, OrdinaryOrdersSortExactlyAsTheUnboundedPartitionSteps) {
  // The cases draw from one shared generator, so adding, removing or moving a case changes the
  // input of those after it.
  std::mt19937 random(2024);
  struct Case {
    const char* Name;
    std::function<int32_t(int32_t i, int32_t n)> Key;
  };
  const Case cases[] = {
      {"random, n / 10 keys", [&](int32_t, int32_t n) { return int32_t(random() % (n / 10)); }},
      {"random, 1000 keys", [&](int32_t, int32_t) { return int32_t(random() % 1000); }},
      {"random, 3 keys", [&](int32_t, int32_t) { return int32_t(random() % 3); }},
      {"random, distinct", [&](int32_t, int32_t) { return int32_t(random() >> 1); }},
      {"descending", [](int32_t i, int32_t n) { return n - i; }},
      {"descending pairs", [](int32_t i, int32_t n) { return (n - i) / 2; }},
      {"ascending triples", [](int32_t i, int32_t) { return i / 3; }},
      {"sawtooth", [](int32_t i, int32_t) { return i % 100; }},
      {"all equal", [](int32_t, int32_t) { return 7; }},
  };
  for (const Case& c : cases) {
    for (int32_t n : {1000, 65536, 200000}) {
      std::vector<Pair> input;
      for (int32_t i = 0; i < n; ++i) input.push_back({c.Key(i, n), i});
      std::vector<Pair> expected = input;
      ReferenceQuickSort(expected, 0, n - 1);
      ASSERT_EQ(Tags(SortedByList(input)), Tags(expected)) << c.Name << ", " << n << " elements";
    }
  }
}

// Orders that drive the middle-element partition into one or two elements a step: the crafted one
// and an ascending-then-descending one that a table may well hold (its keys come in equal pairs).
// The partition steps allowed cost about 3 * n * log2(n) comparisons and the heap sort of what is
// left about 2 * n * log2(n); without the bound these take about n * n / 2.
TEST(BaseListSort, QuadraticOrdersTakeBoundedComparisons) {
  const int32_t n = 20000;
  // For 20000 elements the limit is about 1.7 million comparisons, against some 200 million for a
  // quadratic sort, so it separates the two by a wide margin.
  const double bound = 6.0 * n * std::log2(n);
  const std::vector<int32_t> crafted = OrderAgainstMiddlePivot(n);
  struct Case {
    const char* Name;
    std::function<int32_t(int32_t i)> Key;
  };
  const Case cases[] = {
      {"crafted", [&](int32_t i) { return crafted[static_cast<size_t>(i)]; }},
      {"up then down", [](int32_t i) { return i < n / 2 ? i : n - i; }},
  };
  for (const Case& c : cases) {
    std::vector<Pair> input;
    for (int32_t i = 0; i < n; ++i) input.push_back({c.Key(i), i});
    int compares = 0;
    std::vector<Pair> sorted = SortedByList(input, &compares);
    EXPECT_LE(compares, bound) << c.Name;
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                               [](const Pair& a, const Pair& b) { return a.Key < b.Key; }))
        << c.Name;
    // The heap sort does not keep ties in partition order, so the tags can't be compared with the
    // reference here. Sorted, they must be 0 to n - 1, which shows that no element was lost or
    // doubled.
    std::vector<int32_t> tags = Tags(sorted);
    std::sort(tags.begin(), tags.end());
    for (int32_t i = 0; i < n; ++i) ASSERT_EQ(tags[static_cast<size_t>(i)], i) << c.Name;
  }
  // The crafted order is what it claims: unbounded, the steps split off one element at a time.
  const int32_t small = 2000;
  std::vector<Pair> input;
  for (int32_t key : OrderAgainstMiddlePivot(small)) input.push_back({key, 0});
  int32_t deepest = 0;
  // Stripping one element a step takes the part from 2000 down to 2, which is 1999 steps.
  ReferenceQuickSort(input, 0, small - 1, 0, &deepest);
  EXPECT_EQ(deepest, small - 1);
}

// Like Exchange, the sort borrows one slot behind the last element, so a full list of 4 ends with
// a capacity of 5.
TEST(BaseListSort, SortingAFullListTakesOneScratchSlot) {
  TBaseList list;
  AddInts(list, {4, 3, 2, 1});
  list.Sort([](void*, const void* a, const void* b) {
    int32_t x, y;
    std::memcpy(&x, a, 4);
    std::memcpy(&y, b, 4);
    return x < y ? -1 : x > y ? 1 : 0;
  }, nullptr);
  EXPECT_EQ(Ints(list), V({1, 2, 3, 4}));
  EXPECT_EQ(list.GetCapacity(), 5);
}

TEST(BaseListSort, QuickSortSortsOnlyItsRangeAndChecksIt) {
  std::vector<Pair> input;
  for (int32_t i = 0; i < 10; ++i) input.push_back({9 - i, i});
  TBaseList list(sizeof(Pair));
  for (const Pair& e : input) list.Add(&e);
  // Both bounds are inclusive: indexes 2 to 6 hold 7, 6, 5, 4, 3 and come back ascending, while
  // their neighbours stay put.
  list.QuickSort(2, 6, CompareKeys, nullptr);
  std::vector<int32_t> keys;
  for (uint32_t i = 0; i < 10; ++i) keys.push_back(static_cast<const Pair*>(list.ItemPtr(i))->Key);
  EXPECT_EQ(keys, V({9, 8, 3, 4, 5, 6, 7, 2, 1, 0}));
  EXPECT_EQ(MessageOf([&] { list.QuickSort(5, 10, CompareKeys, nullptr); }), kBadIndex);
  EXPECT_EQ(MessageOf([&] { list.QuickSort(-1, 3, CompareKeys, nullptr); }), kBadIndex);
  list.QuickSort(7, 7, CompareKeys, nullptr);  // an empty or single range needs no index
  // A left bound at or past the right one returns before the index check, so even 20 is accepted
  // for a list of 10.
  list.QuickSort(20, 3, CompareKeys, nullptr);
}

// Comparisons that contradict themselves must leave the elements a permutation of what they were and
// never reach outside the list (the sanitized build would see it).
TEST(BaseListSort, InconsistentComparisonsStayInsideTheRange) {
  // Being static, the generator can be used by the lambda below without a capture, which keeps the
  // lambda convertible to TCompare.
  static std::mt19937 random(99);
  // A constant -1 or 1 tells a scan to go on at every element. The loops in ReferenceQuickSort
  // would run off the end on such answers, so the list's sort has to stop at the ends of its range
  // by itself.
  const TBaseList::TCompare liars[] = {
      [](void*, const void*, const void*) { return -1; },
      [](void*, const void*, const void*) { return 1; },
      [](void*, const void*, const void*) { return static_cast<int>(random() % 3) - 1; },
  };
  for (auto liar : liars) {
    for (int32_t n : {2, 3, 17, 1000}) {
      TBaseList list;
      for (int32_t i = 0; i < n; ++i) list.Add(&i);
      list.Sort(liar, nullptr);
      std::vector<int32_t> values = Ints(list);
      std::sort(values.begin(), values.end());
      for (int32_t i = 0; i < n; ++i) ASSERT_EQ(values[static_cast<size_t>(i)], i);
    }
  }
}

// An adversary that decides the values as the sort asks (McIlroy's "killer adversary"), driving any
// quicksort into its worst case. The depth of the stack at each comparison must stay small.
struct Adversary {
  // The list holds the numbers 0 to n - 1, and each indexes its current value here. Gas marks a
  // value as undecided; it must be larger than any number Solid can hand out, so that undecided
  // elements rank above all settled ones.
  std::vector<int32_t> Value;
  int32_t Gas;
  int32_t Solid = 0;
  int32_t Candidate = 0;
  uintptr_t Top = 0;
  uintptr_t Deepest = 0;
  bool Descending = false;  // the pivot then tends to the top of the order, not the bottom
  int64_t Compares = 0;
};

int AdversaryCompare(void* context, const void* a, const void* b) {
  auto* adversary = static_cast<Adversary*>(context);
  ++adversary->Compares;
  auto frame = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (adversary->Top == 0) adversary->Top = frame;
  // The stack grows towards lower addresses on the usual targets, so the lowest frame seen is the
  // deepest. Top is the frame of the first comparison, and Deepest can't exceed it.
  if (adversary->Deepest == 0 || frame < adversary->Deepest) adversary->Deepest = frame;
  int32_t x, y;
  std::memcpy(&x, a, 4);
  std::memcpy(&y, b, 4);
  std::vector<int32_t>& value = adversary->Value;
  // When both are undecided, one is settled at the next free number, by preference the candidate,
  // which is probably the pivot. In a first comparison of 0 and 1, element 0 gets value 0 and
  // element 1 becomes the candidate. Numbers only rise and settled ones don't change, so earlier
  // answers stay true.
  if (value[x] == adversary->Gas && value[y] == adversary->Gas)
    value[x == adversary->Candidate ? x : y] = adversary->Solid++;
  if (value[x] == adversary->Gas)
    adversary->Candidate = x;
  else if (value[y] == adversary->Gas)
    adversary->Candidate = y;
  return adversary->Descending ? (value[x] > value[y] ? -1 : value[x] < value[y] ? 1 : 0)
                               : (value[x] < value[y] ? -1 : value[x] > value[y] ? 1 : 0);
}

TEST(BaseListSort, AdversarialInputKeepsTheStackShallow) {
  const int32_t n = 4000;
  for (bool descending : {false, true}) {
    Adversary adversary;
    adversary.Gas = n;
    // Every element starts undecided, since n is both the number of entries and the value of Gas.
    adversary.Value.assign(n, n);
    adversary.Descending = descending;
    TBaseList list;
    for (int32_t i = 0; i < n; ++i) list.Add(&i);
    list.Sort(AdversaryCompare, &adversary);
    for (uint32_t i = 1; i < list.GetCount(); ++i) {
      // The order is judged by the values the adversary settled on, because the numbers in the
      // list only say which element is which.
      int32_t before = adversary.Value[list.GetInt(i - 1)], after = adversary.Value[list.GetInt(i)];
      ASSERT_TRUE(descending ? before >= after : before <= after) << "at " << i;
    }
    // log2(4000) levels of recursion need far less than this; one level per element far more.
    EXPECT_LT(adversary.Top - adversary.Deepest, 16u * 1024u) << "descending " << descending;
  }
}

// The adversary builds, against the list's own sort, the order that costs it most; even that order
// stays within the bound of QuadraticOrdersTakeBoundedComparisons.
TEST(BaseListSort, NoOrderTakesMoreThanTheBoundedComparisons) {
  // Even the smallest size tells the two apart: for 100 elements the limit is about 3986
  // comparisons, below the 5000 of n * n / 2.
  for (int32_t n : {100, 5000, 20000}) {
    for (bool descending : {false, true}) {
      Adversary adversary;
      adversary.Gas = n;
      adversary.Value.assign(static_cast<size_t>(n), n);
      adversary.Descending = descending;
      TBaseList list;
      for (int32_t i = 0; i < n; ++i) list.Add(&i);
      list.Sort(AdversaryCompare, &adversary);
      EXPECT_LE(adversary.Compares, 6.0 * n * std::log2(n))
          << n << " elements, descending " << descending;
    }
  }
}

}  // namespace
}  // namespace morvanix
