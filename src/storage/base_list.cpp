/*
 * Holds elements of one run-time byte size in a single growable block and handles them as raw
 * bytes. Capacity counts the elements the block has room for, Count those in use, and Count stays
 * within Capacity. Insertion makes room through Grow, while SetCount, which Assign and AddList
 * rely on, grows to the exact number; both paths end in Reallocate. Sorting passes comparisons and
 * swaps to a partition sort, and the sums read elements as doubles or 32-bit integers.
 */
#include "storage/base_list.h"

#include <algorithm>
#include <limits>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "storage/partition_sort.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

constexpr int64_t kMaxBlockBytes = std::numeric_limits<int32_t>::max();

// Raises unless count elements of elementSize bytes fit in a signed 32-bit byte size.
void CheckBlockSize(int64_t count, int32_t elementSize) {
  if (count < 0 || count > kMaxBlockBytes / elementSize) RaiseListOutOfMemory();
}

// The growth rule: +capacity/4 above 64, +16 above 8, else +4.
int64_t NextCapacity(int64_t capacity) {
  // Starting from 0 the capacities run 4, 8, 12, 28, 44, 60, 76, 95; exactly 8 still adds only 4.
  return capacity + (capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4);
}

}  // namespace

void RaiseListOutOfMemory() { throw EError("Недостаточно памяти для списка"_1251); }

TBaseList::TBaseList(int32_t elementSize) : ElementSize(elementSize) {
  if (elementSize < 1) RaiseBadElementSize();
}

TBaseList::~TBaseList() = default;

void TBaseList::RaiseBadIndex() { throw EError("Неправильный индекс списка"_1251); }

void TBaseList::RaiseBadElementSize() { throw EError("Неверный размер элемента списка"_1251); }

void TBaseList::Reallocate(int64_t capacity) {
  CheckBlockSize(capacity, ElementSize);
  if (!Block.Resize(static_cast<size_t>(capacity) * ElementSize)) RaiseListOutOfMemory();
  // Set only once the resize has succeeded, so a failure leaves the old value in place.
  Capacity = static_cast<int32_t>(capacity);
}

void TBaseList::Grow() {
  int64_t wanted = NextCapacity(Capacity);
  // Near the size limit take what still fits rather than fail while one more element would do.
  int64_t limit = kMaxBlockBytes / ElementSize;
  if (wanted > limit) wanted = limit;
  if (wanted <= Capacity) RaiseListOutOfMemory();
  Reallocate(wanted);
}

void TBaseList::SetCapacity(int32_t n) {
  if (n == Capacity) return;
  // Count is unsigned, so both sides are widened: a negative n stays negative and is refused even
  // when the list is empty.
  if (static_cast<int64_t>(n) < static_cast<int64_t>(Count))
    throw EError("Новое значение Capacity меньше значения Count"_1251);
  Reallocate(n);
}

void TBaseList::SetCount(int32_t n) {
  if (n < 0) throw EError("Неправильный размер списка"_1251);
  if (static_cast<uint32_t>(n) == Count) return;
  // Grows to exactly n, without the growth rule; shrinking keeps the block as it is.
  if (n > Capacity) SetCapacity(n);
  Count = static_cast<uint32_t>(n);
}

// Makes room for extra more elements without changing Count. With Capacity 4, Count 4 and extra
// 10, needed is 14 and wanted goes 4, 8, 12, 28.
void TBaseList::GrowFor(uint32_t extra) {
  const int64_t needed = static_cast<int64_t>(Count) + extra;
  CheckBlockSize(needed, ElementSize);
  int64_t wanted = Capacity;
  while (wanted < needed) wanted = NextCapacity(wanted);
  Reallocate(std::min(wanted, kMaxBlockBytes / ElementSize));
}

// An index equal to Count appends. source is read last, after the block may have moved and the
// tail has shifted, so it must not point into this list.
void TBaseList::Insert(uint32_t index, const void* source) {
  if (index > Count) RaiseBadIndex();
  if (static_cast<int64_t>(Count) == Capacity) Grow();
  uint8_t* slot = Items() + static_cast<size_t>(index) * ElementSize;
  if (index < Count)
    std::memmove(slot + ElementSize, slot, static_cast<size_t>(Count - index) * ElementSize);
  ++Count;
  std::memcpy(slot, source, ElementSize);
}

void TBaseList::Delete(uint32_t index) {
  if (index >= Count) RaiseBadIndex();
  uint8_t* slot = Items() + static_cast<size_t>(index) * ElementSize;
  std::memmove(slot, slot + ElementSize, static_cast<size_t>(Count - index - 1) * ElementSize);
  --Count;
}

void TBaseList::Fill(const void* source, int32_t start, int32_t n) {
  for (int32_t k = 0; k < n; ++k)
    SetItem(static_cast<uint32_t>(start) + static_cast<uint32_t>(k), source);
}

// The spare slot just past the last element serves as scratch space, whatever the element size. A
// full list is first enlarged by one element, so a swap can move the block and invalidate pointers
// to elements.
void TBaseList::Exchange(int32_t i, int32_t j) {
  CheckIndex(static_cast<uint32_t>(i));
  CheckIndex(static_cast<uint32_t>(j));
  if (static_cast<int64_t>(Count) == Capacity) SetCapacity(static_cast<int32_t>(Count) + 1);
  uint8_t* scratch = Items() + static_cast<size_t>(Count) * ElementSize;
  std::memcpy(scratch, At(i), ElementSize);
  std::memmove(At(i), At(j), ElementSize);
  std::memcpy(At(j), scratch, ElementSize);
}

// Equality is bytewise, so the doubles 0.0 and -0.0 count as different. Answers the first match,
// or -1.
int32_t TBaseList::IndexOf(const void* source) const {
  const uint8_t* item = Items();
  for (uint32_t i = 0; i < Count; ++i, item += ElementSize)
    if (std::memcmp(item, source, ElementSize) == 0) return static_cast<int32_t>(i);
  return -1;
}

TBaseList& TBaseList::Assign(const TBaseList& source) {
  if (&source == this) return *this;
  if (ElementSize != source.ElementSize) {
    // Capacity is counted in elements of the old size, so it must reach 0 before ElementSize
    // changes; Count is cleared first because SetCapacity refuses a value below it.
    Count = 0;
    SetCapacity(0);
    ElementSize = source.ElementSize;
  }
  SetCount(static_cast<int32_t>(source.Count));
  if (Count != 0) std::memcpy(Items(), source.Items(), static_cast<size_t>(Count) * ElementSize);
  return *this;
}

TBaseList& TBaseList::AddList(const TBaseList& source, const TBaseList* positions) {
  if (source.ElementSize != ElementSize)
    throw EError("Не соответствует размер складываемых списков"_1251);
  const uint32_t oldCount = Count;
  const uint32_t sourceCount = source.Count;  // source may be this list
  if (positions == nullptr) {
    int64_t total = static_cast<int64_t>(oldCount) + sourceCount;
    CheckBlockSize(total, ElementSize);
    SetCount(static_cast<int32_t>(total));
    // Items() is read after SetCount, so a list appended to itself copies from the block's current
    // place.
    if (sourceCount != 0)
      std::memcpy(At(static_cast<int32_t>(oldCount)), source.Items(),
                  static_cast<size_t>(sourceCount) * ElementSize);
    return *this;
  }
  if (positions->ElementSize != 4) throw EError("Не правильный список позиций"_1251);
  // Every position is checked against the source as it was before the append, so that a bad one
  // leaves this list as it was, and a list appended to itself never copies its own new slots.
  for (uint32_t k = 0; k < positions->Count; ++k)
    if (static_cast<uint32_t>(positions->GetInt(k)) >= sourceCount) RaiseBadIndex();
  int64_t total = static_cast<int64_t>(oldCount) + positions->Count;
  CheckBlockSize(total, ElementSize);
  SetCount(static_cast<int32_t>(total));
  for (uint32_t k = 0; k < positions->Count; ++k) {
    const uint8_t* from = source.Items() + static_cast<size_t>(positions->GetInt(k)) * ElementSize;
    std::memcpy(At(static_cast<int32_t>(oldCount + k)), from, ElementSize);
  }
  return *this;
}

// Keeps the first occurrence of each element in its original order, by the bytewise test of
// IndexOf: 3, 1, 3, 2 becomes 3, 1, 2.
TBaseList& TBaseList::Distinct() {
  TBaseList unique(ElementSize);
  const uint8_t* item = Items();
  for (uint32_t i = 0; i < Count; ++i, item += ElementSize)
    if (unique.IndexOf(item) < 0) unique.Add(item);
  return Assign(unique);
}

void TBaseList::Sort(TCompare compare, void* context) {
  if (Count > 1) QuickSort(0, static_cast<int32_t>(Count) - 1, compare, context);
}

void TBaseList::QuickSort(int32_t l, int32_t r, TCompare compare, void* context) {
  if (l >= r) return;
  // Both bounds are inclusive. Since l < r here, checking l against 0 and r against Count covers
  // both.
  if (l < 0) RaiseBadIndex();
  CheckIndex(static_cast<uint32_t>(r));
  // The elements as the sort sees them: compared through compare, swapped through Exchange.
  struct TListElements {
    TBaseList& List;
    TCompare Compare3;
    void* Context;
    // At is called afresh for each comparison, because an Exchange on a full list may have moved
    // the block.
    int Compare(int32_t i, int32_t j) { return Compare3(Context, List.At(i), List.At(j)); }
    void Exchange(int32_t i, int32_t j) { List.Exchange(i, j); }
  } elements{*this, compare, context};
  TPartitionSort<TListElements>::Sort(elements, l, r);
}

long double TBaseList::SumDoubles(const TBaseList& list, const TBaseList* positions) {
  if (list.ElementSize != 8 || (positions != nullptr && positions->ElementSize != 4))
    throw EError("Неверный размер для суммирования"_1251);
  long double sum = 0;
  double value;
  if (positions == nullptr) {
    for (uint32_t i = 0; i < list.Count; ++i) {
      std::memcpy(&value, list.Items() + static_cast<size_t>(i) * 8, 8);
      sum += value;
    }
    return sum;
  }
  // A position listed twice is added twice: 1.5, 2.5, 4.0 with positions 2, 0, 2 gives 9.5. A
  // negative position reads as a large unsigned number and is refused.
  for (uint32_t k = 0; k < positions->Count; ++k) {
    uint32_t at;
    std::memcpy(&at, positions->Items() + static_cast<size_t>(k) * 4, 4);
    if (at >= list.Count) RaiseBadIndex();
    std::memcpy(&value, list.Items() + static_cast<size_t>(at) * 8, 8);
    sum += value;
  }
  return sum;
}

// The total cannot overflow: the block limit allows fewer than 2^29 four-byte elements, so its
// magnitude stays below 2^60.
int64_t TBaseList::SumWideInts(const TBaseList& list, const TBaseList* positions) {
  if (list.ElementSize != 4 || (positions != nullptr && positions->ElementSize != 4))
    throw EError("Неверный размер для суммирования"_1251);
  int64_t sum = 0;
  int32_t value;
  if (positions == nullptr) {
    for (uint32_t i = 0; i < list.Count; ++i) {
      std::memcpy(&value, list.Items() + static_cast<size_t>(i) * 4, 4);
      sum += value;
    }
  } else {
    for (uint32_t k = 0; k < positions->Count; ++k) {
      uint32_t at;
      std::memcpy(&at, positions->Items() + static_cast<size_t>(k) * 4, 4);
      if (at >= list.Count) RaiseBadIndex();
      std::memcpy(&value, list.Items() + static_cast<size_t>(at) * 4, 4);
      sum += value;
    }
  }
  return sum;
}

}  // namespace morvanix
