#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "storage/base_list.h"

namespace morvanix {

// A node of a search tree. Owners derive their own node classes to hang a payload on it; the tree
// makes them default-constructed and frees them through this virtual destructor.
class TSearchItem {
 public:
  TSearchItem() = default;
  TSearchItem(const TSearchItem&) = delete;
  TSearchItem& operator=(const TSearchItem&) = delete;
  virtual ~TSearchItem() = default;

  TSearchItem* Left = nullptr;   // subtree of smaller keys
  TSearchItem* Right = nullptr;  // subtree of greater keys
  uint8_t Key[16] = {};          // only the tree's KeySize first bytes are used
};

// A node of a string tree: the string as first given (a case-insensitive tree keeps the first
// spelling it sees).
class TSearchString : public TSearchItem {
 public:
  std::string Text;
};

// Makes one default-constructed node of the owner's class.
using TNodeFactory = TSearchItem* (*)();

template <class TNode>
TSearchItem* MakeNode() {
  return new TNode();
}

// The factory of a node class, e.g. NodeFactory<TSearchIndex>().
template <class TNode>
constexpr TNodeFactory NodeFactory() {
  static_assert(std::is_base_of_v<TSearchItem, TNode>, "nodes derive from TSearchItem");
  return &MakeNode<TNode>;
}

// Unbalanced binary search tree of fixed-size byte keys (compared byte by byte as signed bytes, the
// first difference deciding). Nodes are never removed one by one: the tree grows until Clear or
// destruction, and node addresses stay valid until then. Lookups allocate nothing.
class TBaseFastSearch {
 public:
  // keySize: bytes of key compared and stored, 1 .. 16; else raises
  // "Неверный размер ключа дерева поиска".
  TBaseFastSearch(TNodeFactory nodeClass, int32_t keySize);
  TBaseFastSearch(const TBaseFastSearch&) = delete;
  TBaseFastSearch& operator=(const TBaseFastSearch&) = delete;
  virtual ~TBaseFastSearch();

  int32_t GetKeySize() const { return KeySize; }
  // Nodes made since the tree was created or last cleared.
  int32_t GetCount() const { return Count; }
  TSearchItem* GetRoot() const { return Root; }

  // -2 and node null for an empty tree; 0 and the node holding key; else -1 or +1 and the node
  // under whose Left (-1) or Right (+1) a node with key belongs.
  int32_t Locate(const void* key, TSearchItem*& node) const;
  // Makes a node with key and hangs it at Root (parent null), else at parent's Left when side < 0,
  // at its Right otherwise. The caller has found the place with Locate.
  TSearchItem* NewNode(const void* key, TSearchItem* parent, int32_t side);
  // The node holding key; when there is none, a new node if addIfMissing, else null.
  TSearchItem* Find(const void* key, bool addIfMissing);
  // True and a new node when key was absent; false and the existing node when present.
  bool AddKey(const void* key, TSearchItem*& node);
  // Find with the MD5 digest of the len bytes at data. Raises
  // "GetItemMD5: приминение возможно только для объектов с размером элементов = 16" unless
  // KeySize is 16.
  TSearchItem* GetItemMD5(const void* data, int32_t len, bool addIfMissing);
  // Empties list and appends the address of every node in pre-order (a node, its left subtree, its
  // right subtree). list must have elements of kPointerSize bytes, else raises
  // "Для составления списка элементов необходим список с размером элемента = 4 байта".
  void ToList(TBaseList& list) const;
  // Frees every node (post-order: left subtree, right subtree, node); Root null, Count 0.
  void Clear();

 protected:
  // Negative, zero or positive as key a sorts before, with or after key b.
  int Compare(const uint8_t* a, const uint8_t* b) const;

 private:
  int32_t KeySize;
  TSearchItem* Root = nullptr;
  TNodeFactory NodeClass;
  int32_t Count = 0;
};

// A tree with nodes of the owner's class and keys of the owner's size.
class TFastSearch : public TBaseFastSearch {
 public:
  TFastSearch(TNodeFactory nodeClass, int32_t keySize) : TBaseFastSearch(nodeClass, keySize) {}
};

// The factory of a string-node class for TFastSearchString, e.g. StringNodeFactory<TMyString>().
struct TStringNodeFactory {
  TNodeFactory Make;
};

template <class TNode>
constexpr TStringNodeFactory StringNodeFactory() {
  static_assert(std::is_base_of_v<TSearchString, TNode>, "string nodes derive from TSearchString");
  return {&MakeNode<TNode>};
}

// A tree of strings keyed by the 16-byte MD5 of the string, or of its lower-case form (the 1251
// case table) when not case-sensitive.
class TFastSearchString : public TBaseFastSearch {
 public:
  explicit TFastSearchString(bool caseSensitive,
                             TStringNodeFactory nodeClass = StringNodeFactory<TSearchString>());

  bool IsCaseSensitive() const { return CaseSensitive; }
  // The node of s; when absent, a new node whose Text is s unchanged if addIfMissing, else null.
  TSearchString* FindString(std::string_view s, bool addIfMissing);

 private:
  bool CaseSensitive;
};

}  // namespace morvanix
