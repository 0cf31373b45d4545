#include "table/string_pool.h"

#include <cstring>
#include <new>

#include "platform/case_1251.h"
#include "platform/error.h"
#include "platform/key_hash.h"
#include "platform/little_endian.h"
#include "platform/text_1251.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// The size bytes at a and b alike, eight at a time (the last eight overlapping the words before):
// the usual pool text is short, where a call of memcmp costs more than the comparison.
bool SameBytes(const char* a, const char* b, size_t size) {
  const auto* x = reinterpret_cast<const uint8_t*>(a);
  const auto* y = reinterpret_cast<const uint8_t*>(b);
  if (size < 8) {
    for (size_t i = 0; i < size; ++i)
      if (x[i] != y[i]) return false;
    return true;
  }
  // For 13 bytes the loop compares bytes 0 to 7 and the return compares 5 to 12. For exactly 8 the
  // loop does nothing. Shorter texts took the branch above, since size - 8 would wrap around.
  for (size_t i = 0; i + 8 < size; i += 8)
    if (platform::LoadUInt64LE(x + i) != platform::LoadUInt64LE(y + i)) return false;
  return platform::LoadUInt64LE(x + size - 8) == platform::LoadUInt64LE(y + size - 8);
}

// Copies size bytes from `from` to `to` as SameBytes reads them: a call of memcpy costs more than
// a short text, and on Windows it is a call into the C library's module.
void CopyBytes(char* to, const char* from, size_t size) {
  const auto* x = reinterpret_cast<const uint8_t*>(from);
  auto* y = reinterpret_cast<uint8_t*>(to);
  if (size < 8) {
    for (size_t i = 0; i < size; ++i) y[i] = x[i];
    return;
  }
  for (size_t i = 0; i + 8 < size; i += 8)
    platform::StoreUInt64LE(y + i, platform::LoadUInt64LE(x + i));
  platform::StoreUInt64LE(y + size - 8, platform::LoadUInt64LE(x + size - 8));
}

// A record: length, the hash of the folded text, then the characters and a NUL, or a pointer to
// them for a long text. The identity is in the record's hash slot.
constexpr size_t kRecordHead = 2 * sizeof(uint32_t);
constexpr size_t kRecordHash = sizeof(uint32_t);

uint32_t LoadWord(const char* at) {
  return platform::LoadUInt32LE(reinterpret_cast<const uint8_t*>(at));
}
void StoreWord(char* at, uint32_t word) {
  platform::StoreUInt32LE(reinterpret_cast<uint8_t*>(at), word);
}

}  // namespace

TStringPool::TStringPool() { EmptyId = Intern({}); }

// The bytes are compared first, since a text usually comes back in the spelling it was stored
// with.
bool TStringPool::SameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  if (SameBytes(a.data(), b.data(), a.size())) return true;
  const uint8_t* lower = platform::LowerTable();
  for (size_t i = 0; i < a.size(); ++i)
    if (lower[static_cast<uint8_t>(a[i])] != lower[static_cast<uint8_t>(b[i])]) return false;
  return true;
}

TStringPool::~TStringPool() = default;

std::string_view TStringPool::RecordText(const char* record) {
  const uint32_t size = LoadWord(record);
  if (size <= kLongText) return std::string_view(record + kRecordHead, size);
  const char* text;
  std::memcpy(&text, record + kRecordHead, sizeof text);
  return std::string_view(text, size);
}

uint32_t TStringPool::PlaceHash(uint32_t place) const {
  return LoadWord(Record(place) + kRecordHash);
}

bool TStringPool::Find(std::string_view text, uint32_t& id) const {
  return Find(text, platform::HashFoldedText(text), id);
}

uint32_t TStringPool::Intern(std::string_view text) {
  return Intern(text, platform::HashFoldedText(text));
}

uint32_t TStringPool::Intern(std::string_view text, uint32_t hash) {
  const bool probed = Slots.Count() != 0;
  uint32_t slot = 0;
  if (probed) {
    slot = FindSlot(text, hash, [](uint32_t) {});
    if (!Slots.IsEmpty(slot)) return Slots.WordAt(slot);
  }
  const uint32_t id = Places.GetCount();
  if (id > THashSlots::kMaxSlotValue || text.size() > INT32_MAX) RaiseListOutOfMemory();
  const uint32_t slotsBefore = Slots.SlotCount();
  const uint32_t place = AddRecord(text, hash);
  // The empty slot that ended the probe is the new entry's unless the slots grew meanwhile; the
  // text is not in the pool, so its place on new slots is the end of its path.
  if (!probed || Slots.SlotCount() != slotsBefore) slot = Slots.EmptySlotOnPath(hash);
  Slots.Fill(slot, hash, place, id);
  return id;
}

uint32_t TStringPool::AddRecord(std::string_view text, uint32_t hash) {
  // Everything that can fail comes before the record is written and leaves no entry behind (at
  // most an empty new block).
  const bool isLong = text.size() > kLongText;
  const size_t body = isLong ? sizeof(const char*) : text.size() + 1;
  const auto recordSize =
      static_cast<uint32_t>((kRecordHead + body + (1u << kUnitShift) - 1) & ~((1u << kUnitShift) - 1));
  std::unique_ptr<char[]> longText;
  if (isLong) {
    longText.reset(new (std::nothrow) char[text.size() + 1]);
    if (!longText) RaiseListOutOfMemory();
  }
  try {
    if (isLong) LongTexts.reserve(LongTexts.size() + 1);
    if (Used + recordSize > kBlockSize) {
      if (Blocks.size() >= (size_t{1} << (29 - kPlaceBits))) RaiseListOutOfMemory();
      Blocks.reserve(Blocks.size() + 1);
      std::unique_ptr<char[]> block(new (std::nothrow) char[kBlockSize]);
      if (!block) RaiseListOutOfMemory();
      Blocks.push_back(std::move(block));  // room reserved above: cannot throw
      Used = 0;
    }
  } catch (const std::bad_alloc&) {
    RaiseListOutOfMemory();
  }
  Places.Reserve(1);
  const auto* places = reinterpret_cast<const uint32_t*>(Places.Data());
  Slots.ReserveInOrder([places](uint32_t k) { return places[k]; },
                       [this](uint32_t place) { return PlaceHash(place); },
                       [](uint32_t k) { return k; });

  // Nothing below can fail.
  const auto place = static_cast<uint32_t>(((Blocks.size() - 1) << kPlaceBits) | (Used >> kUnitShift));
  char* record = Blocks.back().get() + Used;
  const auto size = static_cast<uint32_t>(text.size());
  StoreWord(record, size);
  StoreWord(record + kRecordHash, hash);
  char* chars = record + kRecordHead;
  if (isLong) {
    chars = longText.get();
    std::memcpy(record + kRecordHead, &chars, sizeof chars);
    LongBytes += text.size() + 1;
    LongTexts.push_back(std::move(longText));
  }
  if (isLong) {
    std::memcpy(chars, text.data(), size);
  } else {
    CopyBytes(chars, text.data(), size);
  }
  chars[size] = '\0';
  Used += recordSize;
  Places.AddInt(static_cast<int32_t>(place));  // room reserved above
  return place;
}

std::string_view TStringPool::Text(uint32_t id) const {
  if (id >= Places.GetCount()) throw EError("Неправильный индекс списка"_1251);
  return RecordText(Record(static_cast<uint32_t>(Places.GetInt(id))));
}

uint64_t TStringPool::MemoryBytes() const {
  return static_cast<uint64_t>(Blocks.size()) * kBlockSize + LongBytes +
         static_cast<uint64_t>(Places.GetCapacity()) * 4 + Slots.MemoryBytes();
}

uint64_t TStringPool::LookUpProbes() const {
  return Slots.ProbeCount([this](uint32_t place) { return PlaceHash(place); });
}

// Every identity and view given out before becomes invalid, and numbering starts again with the
// empty text at 0.
void TStringPool::Clear() {
  Places.Clear();
  Slots.Clear();
  Blocks.clear();
  LongTexts.clear();
  // Marks the current block as full, so the Intern below opens a new one instead of writing to a
  // block that is gone.
  Used = kBlockSize;
  LongBytes = 0;
  EmptyId = Intern({});
}

}  // namespace morvanix
