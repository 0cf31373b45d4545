#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/collation.h"

namespace morvanix::platform {

// A list of strings, each with an object pointer, compared without regard to case by the
// component's collation (or with case when asked). A sorted list keeps its entries in order and
// finds them by binary search; an unsorted one keeps the order of addition. The list owns neither
// the objects nor anything they point to.
template <typename T = void>
class TStringList {
 public:
  explicit TStringList(bool sorted = true, bool caseSensitive = false)
      : Sorted(sorted), CaseSensitive(caseSensitive) {}

  int32_t Count() const { return static_cast<int32_t>(Entries.size()); }
  bool Empty() const { return Entries.empty(); }
  const std::string& String(int32_t index) const { return Entries.at(index).Text; }
  T* Object(int32_t index) const { return Entries.at(index).Object; }
  void SetString(int32_t index, std::string_view text) { Entries.at(index).Text = text; }
  void SetObject(int32_t index, T* object) { Entries.at(index).Object = object; }

  // Sorted: inserts at the place binary search finds (after nothing equal it has checked for);
  // unsorted: appends. Answers the entry's position.
  int32_t Add(std::string_view text, T* object = nullptr) {
    int32_t index = Count();
    if (Sorted) Find(text, index);
    Entries.insert(Entries.begin() + index, Entry{std::string(text), object});
    return index;
  }

  // Sorted lists: true with the position of text, or false with the position it would take.
  // Unsorted lists: a linear search; false leaves index at Count().
  bool Find(std::string_view text, int32_t& index) const {
    if (!Sorted) {
      index = IndexOf(text);
      if (index >= 0) return true;
      index = Count();
      return false;
    }
    int32_t low = 0;
    int32_t high = Count() - 1;
    bool found = false;
    while (low <= high) {
      int32_t mid = low + (high - low) / 2;
      int c = Compare(Entries[mid].Text, text);
      if (c < 0) {
        low = mid + 1;
      } else {
        high = mid - 1;
        if (c == 0) found = true;
      }
    }
    index = low;
    return found;
  }

  // Position of text, or -1.
  int32_t IndexOf(std::string_view text) const {
    if (Sorted) {
      int32_t index = 0;
      return Find(text, index) ? index : -1;
    }
    for (int32_t i = 0; i < Count(); ++i)
      if (Compare(Entries[i].Text, text) == 0) return i;
    return -1;
  }

  bool Contains(std::string_view text) const { return IndexOf(text) >= 0; }

  void Delete(int32_t index) { Entries.erase(Entries.begin() + index); }
  void Clear() { Entries.clear(); }

  int Compare(std::string_view a, std::string_view b) const {
    return CaseSensitive ? CompareTextCase(a, b) : CompareTextNoCase(a, b);
  }

 private:
  struct Entry {
    std::string Text;
    T* Object;
  };
  std::vector<Entry> Entries;
  bool Sorted;
  bool CaseSensitive;
};

}  // namespace morvanix::platform
