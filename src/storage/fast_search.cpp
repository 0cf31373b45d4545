#include "storage/fast_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <utility>

#include "platform/case_1251.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "storage/md5.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// Eight key bytes as one number whose unsigned order is the signed-byte order of the bytes: read
// big-endian, then flip each byte's sign bit.
inline uint64_t OrderedWord(const uint8_t* p) {
  uint64_t word;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word ^ 0x8080808080808080ull;
}

inline uint32_t OrderedWord32(const uint8_t* p) {
  uint32_t word;
  std::memcpy(&word, p, 4);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
  return word ^ 0x80808080u;
}

template <class T>
inline int Order(T a, T b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

TBaseFastSearch::TBaseFastSearch(TNodeFactory nodeClass, int32_t keySize)
    : KeySize(keySize), NodeClass(nodeClass) {
  if (keySize < 1 || keySize > 16) throw EError("Неверный размер ключа дерева поиска"_1251);
}

TBaseFastSearch::~TBaseFastSearch() { Clear(); }

int TBaseFastSearch::Compare(const uint8_t* a, const uint8_t* b) const {
  if (KeySize == 16) {
    uint64_t x = OrderedWord(a), y = OrderedWord(b);
    if (x != y) return Order(x, y);
    return Order(OrderedWord(a + 8), OrderedWord(b + 8));
  }
  if (KeySize == 4) return Order(OrderedWord32(a), OrderedWord32(b));
  for (int32_t i = 0; i < KeySize; ++i) {
    int x = static_cast<int8_t>(a[i]), y = static_cast<int8_t>(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

int32_t TBaseFastSearch::Locate(const void* key, TSearchItem*& node) const {
  const uint8_t* k = static_cast<const uint8_t*>(key);
  TSearchItem* at = Root;
  if (at == nullptr) {
    node = nullptr;
    return -2;
  }
  for (;;) {
    int order = Compare(k, at->Key);
    if (order == 0) {
      node = at;
      return 0;
    }
    TSearchItem* next = order < 0 ? at->Left : at->Right;
    if (next == nullptr) {
      node = at;
      return order < 0 ? -1 : 1;
    }
    at = next;
  }
}

TSearchItem* TBaseFastSearch::NewNode(const void* key, TSearchItem* parent, int32_t side) {
  TSearchItem* node;
  try {
    node = NodeClass();
  } catch (const std::bad_alloc&) {
    throw EError("Недостаточно памяти для дерева поиска"_1251);
  }
  node->Left = nullptr;
  node->Right = nullptr;
  std::memcpy(node->Key, key, KeySize);
  if (parent == nullptr)
    Root = node;
  else if (side < 0)
    parent->Left = node;
  else
    parent->Right = node;
  ++Count;
  return node;
}

TSearchItem* TBaseFastSearch::Find(const void* key, bool addIfMissing) {
  TSearchItem* node;
  int32_t side = Locate(key, node);
  if (side == 0) return node;
  return addIfMissing ? NewNode(key, node, side) : nullptr;
}

bool TBaseFastSearch::AddKey(const void* key, TSearchItem*& node) {
  TSearchItem* at;
  int32_t side = Locate(key, at);
  if (side == 0) {
    node = at;
    return false;
  }
  node = NewNode(key, at, side);
  return true;
}

TSearchItem* TBaseFastSearch::GetItemMD5(const void* data, int32_t len, bool addIfMissing) {
  if (KeySize != 16)
    throw EError(
        "GetItemMD5: приминение возможно только для объектов с размером элементов = 16"_1251);
  uint8_t digest[kMD5Size];
  MD5Buffer(data, len, digest);
  return Find(digest, addIfMissing);
}

// Pre-order with an explicit stack on the heap, since an unbalanced tree may be as deep as it is
// large: the right child waits below the left one.
void TBaseFastSearch::ToList(TBaseList& list) const {
  if (list.GetElementSize() != kPointerSize)
    throw EError(
        "Для составления списка элементов необходим список с размером элемента = 4 байта"_1251);
  list.Clear();
  if (Root == nullptr) return;
  TBaseList pending(kPointerSize);
  pending.Add(&Root);
  while (pending.GetCount() != 0) {
    uint32_t top = pending.GetCount() - 1;
    auto* node = static_cast<TSearchItem*>(pending.GetObject(top));
    pending.Delete(top);
    list.Add(&node);
    if (node->Right != nullptr) pending.Add(&node->Right);
    if (node->Left != nullptr) pending.Add(&node->Left);
  }
}

// Post-order without recursion and without allocation: the nodes waiting for their right subtree
// form a stack threaded through their Left links, which are no longer needed once the left subtree
// is gone; a right subtree is unhooked from its parent when the walk enters it.
void TBaseFastSearch::Clear() {
  TSearchItem* waiting = nullptr;  // top of the threaded stack
  TSearchItem* node = Root;
  for (;;) {
    while (node != nullptr) {
      TSearchItem* left = node->Left;
      node->Left = waiting;
      waiting = node;
      node = left;
    }
    if (waiting == nullptr) break;
    if (waiting->Right != nullptr) {
      node = waiting->Right;
      waiting->Right = nullptr;
      continue;
    }
    TSearchItem* done = waiting;
    waiting = done->Left;
    delete done;
  }
  Root = nullptr;
  Count = 0;
}

TFastSearchString::TFastSearchString(bool caseSensitive, TStringNodeFactory nodeClass)
    : TBaseFastSearch(nodeClass.Make, kMD5Size), CaseSensitive(caseSensitive) {}

TSearchString* TFastSearchString::FindString(std::string_view s, bool addIfMissing) {
  uint8_t digest[kMD5Size];
  if (CaseSensitive) {
    MD5String(s, digest);
  } else {
    // Folded in pieces on the stack, so that a lookup allocates nothing.
    const uint8_t* lower = platform::LowerTable();
    TMD5 context;
    uint8_t piece[256];
    for (size_t at = 0; at < s.size(); at += sizeof(piece)) {
      size_t n = std::min(sizeof(piece), s.size() - at);
      for (size_t i = 0; i < n; ++i) piece[i] = lower[static_cast<uint8_t>(s[at + i])];
      context.Update(piece, n);
    }
    context.Final(digest);
  }
  TSearchItem* node;
  int32_t side = Locate(digest, node);
  if (side == 0) return static_cast<TSearchString*>(node);
  if (!addIfMissing) return nullptr;
  std::string text(s);  // copied first, so that a failed copy hangs no node without its text
  auto* added = static_cast<TSearchString*>(NewNode(digest, node, side));
  added->Text = std::move(text);
  return added;
}

}  // namespace morvanix
