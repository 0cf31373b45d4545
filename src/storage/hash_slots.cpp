/*
 * Allocates a block of 4-byte slots, all marked empty, and answers null when the capacity is too
 * large or memory runs out.
 */
#include "storage/hash_slots.h"

#include <new>

#include "platform/error.h"


namespace morvanix {

std::unique_ptr<TBaseList> THashSlots::NewSlots(uint32_t capacity) {
  std::unique_ptr<TBaseList> slots(new (std::nothrow) TBaseList(4));
  if (!slots || capacity > kMaxCapacity) return nullptr;
  try {
    slots->SetCount(static_cast<int32_t>(capacity));
  } catch (const EError&) {  // the block cannot be had
    return nullptr;
  }
  auto* data = reinterpret_cast<uint32_t*>(slots->Data());
  // Zero would read as value 0, so emptiness needs its own mark.
  for (uint32_t i = 0; i < capacity; ++i) data[i] = kEmpty;
  return slots;
}

}  // namespace morvanix
