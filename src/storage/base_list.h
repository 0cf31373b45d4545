#pragma once

#include <cstdint>
#include <cstring>

#include "storage/list_block.h"

namespace morvanix {

// Bytes of one pointer element. Lists of pointers (objects, nodes, chain entries) are made with
// this element size: 4 in the 32-bit build, 8 in the 64-bit native build.
inline constexpr int32_t kPointerSize = static_cast<int32_t>(sizeof(void*));

// Raises "Недостаточно памяти для списка", the error of a block that cannot be had; the other
// flat structures of the storage level raise it too.
[[noreturn]] void RaiseListOutOfMemory();

// Growable array of fixed-size elements in one contiguous block. Elements are copied in and out by
// value; the list owns its block and nothing the elements point to. A large block grows in place,
// in address space reserved for it (storage/list_block.h). Indexes are checked as unsigned
// 32-bit numbers, so a negative index is simply too large. Every error is the plain EError:
//   "Неправильный индекс списка"                     an index outside the list;
//   "Новое значение Capacity меньше значения Count"  SetCapacity below Count;
//   "Недостаточно памяти для списка"                 a block whose byte size would not fit in a
//                                                    signed 32-bit number, or a failed allocation;
//   "Неправильный размер списка"                     SetCount with a negative count;
//   "Неверный размер элемента списка"                an element size below 1, or a typed accessor
//                                                    on elements too small for its type;
// and the messages of AddList and the sums given there.
class TBaseList {
 public:
  // Compares the elements at a and b: negative, zero or positive as a sorts before, with or
  // after b.
  using TCompare = int (*)(void* context, const void* a, const void* b);

  explicit TBaseList(int32_t elementSize = 4);
  TBaseList(const TBaseList&) = delete;
  TBaseList& operator=(const TBaseList&) = delete;
  virtual ~TBaseList();

  int32_t GetElementSize() const { return ElementSize; }
  uint32_t GetCount() const { return Count; }
  int32_t GetCapacity() const { return Capacity; }
  // Bytes of address space reserved for the block, 0 while it lives on the heap.
  size_t ReservedBytes() const { return Block.ReservedBytes(); }
  // The block: Count * ElementSize bytes in use, or null. Valid until the list next grows.
  uint8_t* Data() { return Items(); }
  const uint8_t* Data() const { return Items(); }

  // Becomes a copy of source, element size included. Returns this list.
  TBaseList& Assign(const TBaseList& source);
  // Appends source whole, or (with positions, a list of 4-byte positions into source) the elements
  // of source at those positions in their order. source may be this list. Raises
  // "Не соответствует размер складываемых списков" when the element sizes differ, "Не правильный
  // список позиций" when positions' elements are not 4 bytes, "Неправильный индекс списка" for a
  // position outside source; all before anything changes. Returns this list.
  TBaseList& AddList(const TBaseList& source, const TBaseList* positions = nullptr);
  // Removes repeated elements (byte for byte), keeping the first of each in order. Quadratic.
  TBaseList& Distinct();

  // Resizes the block to exactly n elements (0 frees it); nothing when n == Capacity.
  void SetCapacity(int32_t n);
  // Count := n; grows the block to exactly n when n > Capacity. New slots hold undefined bytes.
  void SetCount(int32_t n);
  // Grows the block by the growth rule until extra more elements fit without growing; nothing
  // when they already fit. Raises "Недостаточно памяти для списка" with the list unchanged.
  // (Count never exceeds Capacity, which is never negative: the tests here need no 64-bit sums,
  // which 32-bit code makes in pairs of instructions on every new cell.)
  void Reserve(uint32_t extra) {
    if (extra > static_cast<uint32_t>(Capacity) - Count) GrowFor(extra);
  }
  // Appends one undefined element (growing by the growth rule) and returns the new Count.
  int32_t AddSlot() {
    if (Count == static_cast<uint32_t>(Capacity)) Grow();
    return static_cast<int32_t>(++Count);
  }
  // Appends a copy of the ElementSize bytes at source (outside this list's block).
  void Add(const void* source) { Insert(Count, source); }
  // Appends an element whose first 4 bytes are value (the rest undefined), growing as AddSlot;
  // raises as SetInt on elements below 4 bytes.
  void AddInt(int32_t value) {
    if (ElementSize < static_cast<int32_t>(sizeof value)) RaiseBadElementSize();
    AddSlot();
    std::memcpy(Items() + static_cast<size_t>(Count - 1) * ElementSize, &value, sizeof value);
  }
  // Inserts a copy of the bytes at source before element index (index == Count appends).
  void Insert(uint32_t index, const void* source);
  // Removes element index; the block keeps its size.
  void Delete(uint32_t index);
  // Count := 0; the block and Capacity stay.
  void Clear() { Count = 0; }

  // The first 4 bytes of an element as a signed integer.
  int32_t GetInt(uint32_t index) const { return Load<int32_t>(index); }
  void SetInt(uint32_t index, int32_t value) { Store(index, value); }
  // The first kPointerSize bytes of an element as a pointer.
  void* GetObject(uint32_t index) const { return Load<void*>(index); }
  void SetObject(uint32_t index, void* value) { Store(index, value); }
  // The first 8 bytes of an element as an IEEE double.
  double GetDouble(uint32_t index) const { return Load<double>(index); }
  void SetDouble(uint32_t index, double value) { Store(index, value); }

  // The element's address, valid until the list next grows.
  void* ItemPtr(uint32_t index) {
    CheckIndex(index);
    return Items() + static_cast<size_t>(index) * ElementSize;
  }
  const void* ItemPtr(uint32_t index) const {
    CheckIndex(index);
    return Items() + static_cast<size_t>(index) * ElementSize;
  }
  void GetItem(uint32_t index, void* dest) const { std::memcpy(dest, ItemPtr(index), ElementSize); }
  void SetItem(uint32_t index, const void* source) {
    std::memcpy(ItemPtr(index), source, ElementSize);
  }
  // SetItem(start + k, source) for k = 0 .. n - 1, each index checked; elements before a bad index
  // stay written.
  void Fill(const void* source, int32_t start, int32_t n);
  // Swaps two elements through the scratch slot just past the last one (Capacity grows by one when
  // the list is full). Both indexes are checked first.
  void Exchange(int32_t i, int32_t j);
  // First index whose bytes equal the bytes at source, else -1.
  int32_t IndexOf(const void* source) const;

  // Sorts the whole list in place (not stable); compare is not called for fewer than 2 elements.
  void Sort(TCompare compare, void* context);
  // Sorts elements l .. r in place by the middle-element partition (storage/partition_sort.h, which
  // sorts other flat records the same way). A part that the partition steps reach through more than 3 * (floor(log2 n) + 1) of them, n = r - l + 1, is heap-sorted
  // instead, so that no order of the elements takes more than about 5 * n * log2(n) comparisons;
  // every part that stays within that depth is partitioned exactly as without the bound, as in
  // random orders and in ascending, descending or constant runs. Raises "Неправильный индекс
  // списка" when l < r and either is outside the list. An inconsistent compare leaves the order
  // undefined but never leaves l .. r.
  void QuickSort(int32_t l, int32_t r, TCompare compare, void* context);

  // Sum of the 8-byte doubles of list (all, or those at positions), in 80-bit extended precision.
  // Raises "Неверный размер для суммирования" unless list has 8-byte and positions 4-byte elements.
  static long double SumDoubles(const TBaseList& list, const TBaseList* positions = nullptr);
  // Sum of the 4-byte signed integers of list, exact (fewer than 2^32 of them cannot overflow 64
  // bits); the same checks for 4 bytes.
  static int64_t SumWideInts(const TBaseList& list, const TBaseList* positions = nullptr);

 private:
  [[noreturn]] static void RaiseBadIndex();
  [[noreturn]] static void RaiseBadElementSize();
  void CheckIndex(uint32_t index) const {
    if (index >= Count) RaiseBadIndex();
  }
  template <class T>
  T Load(uint32_t index) const {
    if (ElementSize < static_cast<int32_t>(sizeof(T))) RaiseBadElementSize();
    T value;
    std::memcpy(&value, ItemPtr(index), sizeof(T));
    return value;
  }
  template <class T>
  void Store(uint32_t index, T value) {
    if (ElementSize < static_cast<int32_t>(sizeof(T))) RaiseBadElementSize();
    std::memcpy(ItemPtr(index), &value, sizeof(T));
  }
  void Grow();  // the growth rule: +Capacity/4 above 64, +16 above 8, else +4
  void GrowFor(uint32_t extra);  // Reserve when extra more elements do not fit
  void Reallocate(int64_t capacity);  // block of exactly capacity elements, checked for size
  uint8_t* At(int32_t i) { return Items() + static_cast<size_t>(i) * ElementSize; }
  uint8_t* Items() const { return Block.Data(); }

  int32_t ElementSize;
  uint32_t Count = 0;
  int32_t Capacity = 0;
  TListBlock Block;  // Capacity * ElementSize bytes, or none
};

}  // namespace morvanix
