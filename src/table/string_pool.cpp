#include "table/string_pool.h"

#include <cstring>
#include <new>

#include "platform/case_1251.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "storage/key_hash.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// Texts share blocks of this size; a text too big for a quarter of one gets a block of its own.
constexpr size_t kBlockSize = 64 * 1024;

// Equal after case folding; the bytes are compared first, since a text usually comes back in the
// spelling it was stored with.
bool SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0) return true;
  const uint8_t* lower = platform::LowerTable();
  for (size_t i = 0; i < a.size(); ++i)
    if (lower[static_cast<uint8_t>(a[i])] != lower[static_cast<uint8_t>(b[i])]) return false;
  return true;
}

}  // namespace

TStringPool::TStringPool() { EmptyId = Intern({}); }

TStringPool::~TStringPool() = default;

std::string_view TStringPool::TextAt(const char* stored) {
  uint32_t size;
  std::memcpy(&size, stored - sizeof size, sizeof size);
  return std::string_view(stored, size);
}

uint32_t TStringPool::FindSlot(std::string_view text, uint32_t hash) const {
  return Slots.Find(hash, [&](uint32_t id) { return SameFolded(TextAt(Stored(id)), text); });
}

bool TStringPool::Find(std::string_view text, uint32_t& id) const {
  if (Slots.Count() == 0) return false;
  const uint32_t slot = FindSlot(text, HashFoldedText(text));
  if (Slots.IsEmpty(slot)) return false;
  id = Slots.ValueAt(slot);
  return true;
}

char* TStringPool::Reserve(size_t size) {
  if (size <= FreeLeft) return Free;
  const size_t blockSize = size > kBlockSize / 4 ? size : kBlockSize;
  try {
    Blocks.reserve(Blocks.size() + 1);
  } catch (const std::bad_alloc&) {
    RaiseListOutOfMemory();
  }
  std::unique_ptr<char[]> block(new (std::nothrow) char[blockSize]);
  if (!block) RaiseListOutOfMemory();
  char* start = block.get();
  Blocks.push_back(std::move(block));  // room reserved above: cannot throw
  BlockBytes += blockSize;
  if (blockSize == kBlockSize || FreeLeft == 0) {  // a text of its own keeps the last shared block
    Free = start;
    FreeLeft = blockSize;
  }
  return start;
}

uint32_t TStringPool::Intern(std::string_view text) {
  const uint32_t hash = HashFoldedText(text);
  if (Slots.Count() != 0) {
    const uint32_t slot = FindSlot(text, hash);
    if (!Slots.IsEmpty(slot)) return Slots.ValueAt(slot);
  }

  // Everything that can fail comes before the entry is added, and leaves no trace of it.
  const uint32_t id = Entries.GetCount();
  if (id > THashSlots::kMaxSlotValue || text.size() > INT32_MAX) RaiseListOutOfMemory();
  const uint32_t size = static_cast<uint32_t>(text.size());
  const size_t storedSize = sizeof size + text.size() + 1;
  char* at = Reserve(storedSize);
  Slots.ReserveDense([&](uint32_t value) { return HashFoldedText(TextAt(Stored(value))); });
  std::memcpy(at, &size, sizeof size);
  if (size != 0) std::memcpy(at + sizeof size, text.data(), size);
  at[sizeof size + size] = '\0';
  void* stored = at + sizeof size;
  Entries.Add(&stored);

  if (at == Free) {
    Free += storedSize;
    FreeLeft -= storedSize;
  }
  Slots.Fill(FindSlot(text, hash), hash, id);
  return id;
}

std::string_view TStringPool::Text(uint32_t id) const {
  if (id >= Entries.GetCount()) throw EError("Неправильный индекс списка"_1251);
  return TextAt(Stored(id));
}

uint64_t TStringPool::MemoryBytes() const {
  return BlockBytes + static_cast<uint64_t>(Entries.GetCapacity()) * kPointerSize +
         Slots.MemoryBytes();
}

void TStringPool::Clear() {
  Entries.Clear();
  Slots.Clear();
  Blocks.clear();
  Free = nullptr;
  FreeLeft = 0;
  BlockBytes = 0;
  EmptyId = Intern({});
}

TStringPool& StringPool() {
  // Lives for the whole process; emptied when the last table goes.
  static TStringPool pool;
  return pool;
}

}  // namespace morvanix
