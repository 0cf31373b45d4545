#pragma once

// The one rule by which caches of what was found about columns forget (a column by its name in
// TValueTable::FindColumn, the columns a filter text names, a property's column): an answer found
// in a table holds while no column has been made or destroyed, or has entered or left a table's
// list of columns. The code that changes columns counts each change; a cache keeps a
// TColumnsStamp beside its answer.

#include <cstdint>

namespace morvanix {

// The count of column changes. Process-wide, used on the host's one thread only; inline, since
// every column property access compares it.
namespace column_detail {
inline uint32_t ChangeCount = 0;
}
inline void NoteColumnsChanged() { ++column_detail::ChangeCount; }

// When an answer about a table's columns was found.
class TColumnsStamp {
 public:
  // Whether what was found in table tableId (never 0) still holds.
  bool Holds(uint32_t tableId) const {
    return TableId != 0 && TableId == tableId && Changes == column_detail::ChangeCount;
  }
  // What was found just now in table tableId holds from here on.
  void Take(uint32_t tableId) {
    TableId = tableId;
    Changes = column_detail::ChangeCount;
  }
  // Nothing found holds any more.
  void Forget() { TableId = 0; }

 private:
  uint32_t TableId = 0;  // 0: nothing found
  uint32_t Changes = 0;
};

}  // namespace morvanix
