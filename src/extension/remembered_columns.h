#pragma once

// The columns a script last named by a text, so that a member naming the same columns call after
// call neither converts nor splits that text again.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/com.h"
#include "table/column_changes.h"

namespace morvanix {

class TBaseList;

class TRememberedColumns {
 public:
  static constexpr uint32_t kMaxPositions = 3;

  // Whether text (length UTF-16 units) is the text remembered for table tableId while no column
  // has changed since; then count and the first positions (at most kMaxPositions) are its answer.
  bool Find(uint32_t tableId, const OLECHAR* text, size_t length, int32_t* positions,
            uint32_t& count) const;
  // Remembers positions as the answer for text in table tableId. Forgets instead when the list
  // is longer than kMaxPositions or the text cannot be kept.
  void Remember(uint32_t tableId, const OLECHAR* text, size_t length, const TBaseList& positions);
  void Remember(uint32_t tableId, const OLECHAR* text, size_t length, const int32_t* positions,
                uint32_t count);

 private:
  std::basic_string<OLECHAR> Text;
  int32_t Positions[kMaxPositions] = {};
  uint32_t Count = 0;
  TColumnsStamp RememberedWhen;  // in which table, and whether it still holds
};

}  // namespace morvanix
