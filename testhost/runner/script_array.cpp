#include "script_array.h"

#include <cmath>
#include <string>

#include "platform/text_1251.h"

namespace morvanix::runner {

using namespace morvanix::literals;

void TArrayBudget::Take(int64_t count) {
  if (count > Limit - Live)
    throw ERunError{std::string("Слишком много элементов в массивах: не более "_1251) +
                    std::to_string(Limit) + std::string(" одновременно"_1251)};
  Live += count;
}

// The elements are made before they are counted: when the budget refuses them, they go with the
// array that was never made.
TScriptArray::TScriptArray(int32_t size, TArrayBudget& budget)
    : Items(static_cast<size_t>(size)), Budget(budget) {
  Budget.Take(size);
}

TScriptArray::TScriptArray(const TScriptArray& other) : Items(other.Items), Budget(other.Budget) {
  Budget.Take(other.Size());
}

TScriptArray::~TScriptArray() { Budget.Give(Size()); }

TScriptValue& TScriptArray::At(double index) {
  const double whole = std::trunc(index);
  if (!(whole >= 1 && whole <= Size()))
    throw ERunError{std::string("Индекс находится за границами массива"_1251)};
  return Items[static_cast<size_t>(whole) - 1];
}

}  // namespace morvanix::runner
