#pragma once

// The typed array's in-place sort (TBaseList::QuickSort) as one template, so that a caller that
// sorts its own flat records gets exactly the same order, equal elements included, as the typed
// array gives for the same comparisons: the same partition steps, the same exchanges, the same
// depth bound.
//
// TElements says what is sorted:
//   int Compare(int32_t i, int32_t j);     negative, 0 or positive as element i sorts before, with
//                                          or after element j
//   void Exchange(int32_t i, int32_t j);   swaps elements i and j

#include <cstdint>

namespace morvanix {

// The partition steps a sort of n elements may take along any path before it heap-sorts the part
// it has reached: 3 * (floor(log2 n) + 1). Random orders of up to 10 000 000 elements, with or
// without repeated keys, reach about 2.6 * log2(n), ascending, descending and constant runs
// log2(n); 2 * log2(n) would already be passed by many random orders with repeated keys, whose
// equal elements the heap sort would leave in another order. Orders that the middle pivot serves
// badly pass it: one crafted against it, keys that rise and then fall, and from about 100 000
// elements on some sorted orders with random elements appended; in the parts that pass it, equal
// elements may end in another order than without the bound.
inline int32_t PartitionDepthLimit(uint32_t n) {
  int32_t bits = 0;
  for (; n != 0; n >>= 1) ++bits;
  return 3 * bits;
}

template <class TElements>
class TPartitionSort {
 public:
  // Sorts elements l .. r (valid indexes, or l >= r for nothing). A part that the partition steps
  // reach through more than PartitionDepthLimit(r - l + 1) of them is heap-sorted instead, so that
  // no order takes more than about 5 * n * log2(n) comparisons; every other part is partitioned
  // by its middle element. An inconsistent Compare leaves the order undefined but never leaves
  // l .. r.
  static void Sort(TElements& elements, int32_t l, int32_t r) {
    if (l >= r) return;
    SortRange(elements, l, r, PartitionDepthLimit(static_cast<uint32_t>(r - l) + 1));
  }

 private:
  // The partition is the classic one whose pivot is tracked by index as elements move. Which part
  // is sorted by recursion and which by the loop depends only on their sizes and never changes the
  // partitions, so equal elements end as if the left part were always sorted first; recursing into
  // the smaller part keeps the stack logarithmic. The scans stop at l and r so that an
  // inconsistent Compare cannot take an index out of the range.
  static void SortRange(TElements& elements, int32_t l, int32_t r, int32_t depthLeft) {
    while (l < r) {
      if (depthLeft == 0) {
        HeapSortRange(elements, l, r);
        return;
      }
      --depthLeft;
      int32_t i = l;
      int32_t j = r;
      int32_t p = static_cast<int32_t>((static_cast<uint32_t>(l) + static_cast<uint32_t>(r)) >> 1);
      do {
        while (i < r && elements.Compare(i, p) < 0) ++i;
        while (j > l && elements.Compare(j, p) > 0) --j;
        if (i < j) elements.Exchange(i, j);
        if (i <= j) {
          if (p == i)
            p = j;
          else if (p == j)
            p = i;
          ++i;
          --j;
        }
      } while (i <= j);
      if (j - l < r - i) {
        if (l < j) SortRange(elements, l, j, depthLeft);
        l = i;
      } else {
        if (i < r) SortRange(elements, i, r, depthLeft);
        r = j;
      }
    }
  }

  static void HeapSortRange(TElements& elements, int32_t l, int32_t r) {
    const int64_t size = static_cast<int64_t>(r) - l + 1;
    for (int64_t root = size / 2 - 1; root >= 0; --root) SiftDown(elements, l, root, size);
    for (int64_t end = size - 1; end > 0; --end) {
      elements.Exchange(l, static_cast<int32_t>(l + end));
      SiftDown(elements, l, 0, end);
    }
  }

  // Moves the element at root of the heap of size elements from base down to its place.
  static void SiftDown(TElements& elements, int32_t base, int64_t root, int64_t size) {
    for (;;) {
      int64_t child = 2 * root + 1;
      if (child >= size) return;
      if (child + 1 < size && elements.Compare(static_cast<int32_t>(base + child),
                                               static_cast<int32_t>(base + child + 1)) < 0)
        ++child;
      if (elements.Compare(static_cast<int32_t>(base + root), static_cast<int32_t>(base + child)) >=
          0)
        return;
      elements.Exchange(static_cast<int32_t>(base + root), static_cast<int32_t>(base + child));
      root = child;
    }
  }
};

}  // namespace morvanix
