#include "storage/hash_slots.h"

#include <new>


namespace morvanix {

std::unique_ptr<TBaseList> THashSlots::NewSlots(uint32_t capacity) {
  std::unique_ptr<TBaseList> slots(new (std::nothrow) TBaseList(4));
  if (!slots || capacity > static_cast<uint32_t>(INT32_MAX)) RaiseListOutOfMemory();
  slots->SetCount(static_cast<int32_t>(capacity));  // raises the same when the block cannot be had
  auto* data = reinterpret_cast<uint32_t*>(slots->Data());
  for (uint32_t i = 0; i < capacity; ++i) data[i] = kEmpty;
  return slots;
}

}  // namespace morvanix
