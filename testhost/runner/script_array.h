#pragma once

// Arrays of the script language (Перем А[10]): a fixed number of elements, numbered from 1, each
// a value of its own. An array lives in the variable that declares it; a parameter without Знач
// shares that variable, a Знач parameter gets a copy. The elements of every array alive are
// counted against one budget, so that arrays cannot take the machine's memory (a procedure with a
// large local array that recurses, say).

#include <cstdint>
#include <vector>

#include "script_value.h"

namespace morvanix::runner {

// Elements of all arrays alive at once.
inline constexpr int64_t kMaxArrayElements = 1000000;

// The count of array elements alive, and its bound.
class TArrayBudget {
 public:
  explicit TArrayBudget(int64_t limit = kMaxArrayElements) : Limit(limit) {}
  TArrayBudget(const TArrayBudget&) = delete;
  TArrayBudget& operator=(const TArrayBudget&) = delete;

  // Counts count more elements; throws ERunError "Слишком много элементов в массивах: …" when the
  // bound would be passed, counting nothing.
  void Take(int64_t count);
  void Give(int64_t count) { Live -= count; }
  int64_t LiveElements() const { return Live; }

 private:
  int64_t Limit;
  int64_t Live = 0;
};

class TScriptArray {
 public:
  // size empty elements (size >= 1), counted against budget, which must outlive the array.
  // Throws ERunError past the budget.
  TScriptArray(int32_t size, TArrayBudget& budget);
  // A copy of other's elements, counted against the same budget.
  explicit TScriptArray(const TScriptArray& other);
  TScriptArray& operator=(const TScriptArray&) = delete;
  ~TScriptArray();

  int32_t Size() const { return static_cast<int32_t>(Items.size()); }
  // Element index (1-based; a fraction is cut off). Throws ERunError "Индекс находится за
  // границами массива" outside 1 … Size().
  TScriptValue& At(double index);

 private:
  std::vector<TScriptValue> Items;
  TArrayBudget& Budget;
};

}  // namespace morvanix::runner
