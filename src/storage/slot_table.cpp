#include "storage/slot_table.h"

#include <new>

#include "platform/error.h"
#include "platform/key_hash.h"

namespace morvanix {

std::unique_ptr<TBaseList> NewSlotBlock(uint32_t capacity, size_t entrySize) {
  platform::HoldHashKeys();  // the slots are placed by the keys of the process's hashes
  std::unique_ptr<TBaseList> block(new (std::nothrow) TBaseList(static_cast<int32_t>(entrySize)));
  if (!block || capacity > INT32_MAX) return nullptr;
  try {
    block->SetCount(static_cast<int32_t>(capacity));
  } catch (const EError&) {  // the block cannot be had
    return nullptr;
  }
  return block;
}

}  // namespace morvanix
