#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/collation.h"
#include "platform/lookup_count.h"

namespace morvanix::platform {

// A list of strings, each with an object pointer, compared without regard to case by the
// component's collation (or with case when asked). A sorted list keeps its entries in order and
// finds them by a search on that order; an unsorted one keeps the order of addition. The list owns
// neither the objects nor anything they point to.
//
// Entries are addressed by position. They are kept in a balanced tree that counts the entries
// under each node, so that adding, deleting, finding and reaching an entry by its position each
// cost the logarithm of the count: lists of many thousand names (the columns of a table, the
// members of an object) fill and empty in time proportional to their length. A position outside
// 0..Count - 1 raises std::out_of_range.
template <typename T = void>
class TStringList {
 public:
  explicit TStringList(bool sorted = true, bool caseSensitive = false)
      : Sorted(sorted), CaseSensitive(caseSensitive) {}
  TStringList(const TStringList&) = delete;
  TStringList& operator=(const TStringList&) = delete;

  int32_t Count() const { return SizeOf(Root.get()); }
  bool Empty() const { return Root == nullptr; }
  const std::string& String(int32_t index) const { return At(index).Text; }
  T* Object(int32_t index) const { return At(index).Object; }
  void SetString(int32_t index, std::string_view text) { At(index).Text = text; }
  void SetObject(int32_t index, T* object) { At(index).Object = object; }

  // Sorted: inserts at the place Find gives (before any equal entry); unsorted: appends. Answers
  // the entry's position. A failed allocation leaves the list as it was.
  int32_t Add(std::string_view text, T* object = nullptr) {
    int32_t index = Count();
    if (Sorted) Find(text, index);
    auto node = std::make_unique<TNode>(text, object, NextPriority());
    std::unique_ptr<TNode> left;
    std::unique_ptr<TNode> right;
    Split(std::move(Root), index, left, right);
    Root = Merge(Merge(std::move(left), std::move(node)), std::move(right));
    return index;
  }

  // Sorted lists: true with the position of text, or false with the position it would take.
  // Unsorted lists: a linear search; false leaves index at Count().
  bool Find(std::string_view text, int32_t& index) const {
    if (!Sorted) {
      index = IndexOf(text);
      if (index >= 0) return true;
      index = Count();
      return false;
    }
    // The number of entries before text, and whether one on the way equals it.
    int32_t before = 0;
    bool found = false;
    for (const TNode* node = Root.get(); node != nullptr;) {
      const int c = Compare(node->Text, text);
      if (c < 0) {
        before += SizeOf(node->Left.get()) + 1;
        node = node->Right.get();
      } else {
        if (c == 0) found = true;
        node = node->Left.get();
      }
    }
    index = before;
    return found;
  }

  // Position of text, or -1.
  int32_t IndexOf(std::string_view text) const {
    if (Sorted) {
      int32_t index = 0;
      return Find(text, index) ? index : -1;
    }
    int32_t position = 0;
    int32_t found = -1;
    VisitInOrder(Root.get(), [&](const TNode& node) {
      if (found < 0 && Compare(node.Text, text) == 0) found = position;
      ++position;
    });
    return found;
  }

  bool Contains(std::string_view text) const { return IndexOf(text) >= 0; }

  void Delete(int32_t index) {
    At(index);  // checks the position
    std::unique_ptr<TNode> left;
    std::unique_ptr<TNode> rest;
    std::unique_ptr<TNode> gone;
    std::unique_ptr<TNode> right;
    Split(std::move(Root), index, left, rest);
    Split(std::move(rest), 1, gone, right);
    Root = Merge(std::move(left), std::move(right));
  }

  // Deletes every entry whose object which answers true for, keeping the others in their order,
  // in one pass.
  template <typename TPredicate>
  void DeleteWhere(TPredicate which) {
    std::vector<std::unique_ptr<TNode>> nodes;
    nodes.reserve(static_cast<size_t>(Count()));
    TakeInOrder(std::move(Root), nodes);
    for (std::unique_ptr<TNode>& node : nodes) {
      if (!which(node->Object)) Root = Merge(std::move(Root), std::move(node));
    }
  }

  void Clear() { Root.reset(); }

  int Compare(std::string_view a, std::string_view b) const {
    CountLookUpComparison();
    return CaseSensitive ? CompareTextCase(a, b) : CompareTextNoCase(a, b);
  }

 private:
  // A tree node: an entry, the entries before it (Left) and after it (Right) in list order. The
  // tree is a heap by Priority, drawn at random, which keeps its depth logarithmic.
  struct TNode {
    TNode(std::string_view text, T* object, uint32_t priority)
        : Text(text), Object(object), Priority(priority) {}

    std::string Text;
    T* Object;
    uint32_t Priority;
    int32_t Size = 1;  // entries in this subtree
    std::unique_ptr<TNode> Left;
    std::unique_ptr<TNode> Right;

    void Recount() { Size = 1 + SizeOf(Left.get()) + SizeOf(Right.get()); }
  };

  static int32_t SizeOf(const TNode* node) { return node == nullptr ? 0 : node->Size; }

  TNode& At(int32_t index) const {
    if (index < 0 || index >= Count()) throw std::out_of_range("TStringList position");
    TNode* node = Root.get();
    for (;;) {
      const int32_t before = SizeOf(node->Left.get());
      if (index == before) return *node;
      if (index < before) {
        node = node->Left.get();
      } else {
        index -= before + 1;
        node = node->Right.get();
      }
    }
  }

  // The first count entries of tree into left, the others into right.
  static void Split(std::unique_ptr<TNode> tree, int32_t count, std::unique_ptr<TNode>& left,
                    std::unique_ptr<TNode>& right) {
    if (tree == nullptr) {
      left.reset();
      right.reset();
      return;
    }
    const int32_t before = SizeOf(tree->Left.get());
    if (count <= before) {
      Split(std::move(tree->Left), count, left, tree->Left);
      tree->Recount();
      right = std::move(tree);
    } else {
      Split(std::move(tree->Right), count - before - 1, tree->Right, right);
      tree->Recount();
      left = std::move(tree);
    }
  }

  // The entries of left followed by those of right.
  static std::unique_ptr<TNode> Merge(std::unique_ptr<TNode> left, std::unique_ptr<TNode> right) {
    if (left == nullptr) return right;
    if (right == nullptr) return left;
    if (left->Priority > right->Priority) {
      left->Right = Merge(std::move(left->Right), std::move(right));
      left->Recount();
      return left;
    }
    right->Left = Merge(std::move(left), std::move(right->Left));
    right->Recount();
    return right;
  }

  // Every node of tree in list order, each cut loose from its children.
  static void TakeInOrder(std::unique_ptr<TNode> tree, std::vector<std::unique_ptr<TNode>>& nodes) {
    if (tree == nullptr) return;
    TakeInOrder(std::move(tree->Left), nodes);
    std::unique_ptr<TNode> right = std::move(tree->Right);
    tree->Size = 1;
    nodes.push_back(std::move(tree));
    TakeInOrder(std::move(right), nodes);
  }

  template <typename TVisit>
  static void VisitInOrder(const TNode* node, const TVisit& visit) {
    if (node == nullptr) return;
    VisitInOrder(node->Left.get(), visit);
    visit(*node);
    VisitInOrder(node->Right.get(), visit);
  }

  // A fixed sequence (xorshift), so that both builds shape their trees alike.
  uint32_t NextPriority() {
    Seed ^= Seed << 13;
    Seed ^= Seed >> 17;
    Seed ^= Seed << 5;
    return Seed;
  }

  std::unique_ptr<TNode> Root;
  bool Sorted;
  bool CaseSensitive;
  uint32_t Seed = 2463534242u;
};

}  // namespace morvanix::platform
