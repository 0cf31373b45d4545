/*
 * Exercises the binary search trees TFastSearch, with raw byte keys, and TFastSearchString, which
 * keys its nodes by the MD5 digest of a text. Locate reports where a key is or would hang, NewNode
 * attaches a node at a given place, and Find and FindString return a match or add one on request.
 * Nodes come from a factory passed to the tree, which later frees them, so node pointers are good
 * only until Clear or the destructor. PreOrder turns a tree into key values, which lets the tests
 * compare shapes as plain number lists.
 */
#include "storage/fast_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/case_1251.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "storage/md5.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

// A 4-byte big-endian key, so that the numeric order of small values is the key order.
struct Key4 {
  uint8_t Bytes[4];
  // The most significant byte goes first because the tree decides at the first differing byte.
  // Bytes compare as signed, so numeric order holds for certain only while the bytes stay below
  // 0x80.
  explicit Key4(uint32_t v)
      : Bytes{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)} {}
};

uint32_t KeyValue(const TSearchItem* node) {
  return static_cast<uint32_t>(node->Key[0]) << 24 | static_cast<uint32_t>(node->Key[1]) << 16 |
         static_cast<uint32_t>(node->Key[2]) << 8 | node->Key[3];
}

// A node that records its destruction, to see that the tree frees nodes of the owner's class.
struct TCountedNode : TSearchItem {
  // Shared by all nodes of this class; null switches recording off. A test that points it at a
  // local vector must reset it before that vector goes away.
  static inline std::vector<uint32_t>* Freed = nullptr;
  int Payload = 42;
  // The tree holds its nodes as TSearchItem, so this runs only through a virtual destructor. The
  // key can still be read, because the base part is destroyed afterwards.
  ~TCountedNode() override {
    if (Freed != nullptr) Freed->push_back(KeyValue(this));
  }
};

// The list receives pointers to nodes that still belong to the tree, so the keys are read out
// while the tree is alive.
std::vector<uint32_t> PreOrder(const TBaseFastSearch& tree) {
  TBaseList list(kPointerSize);
  tree.ToList(list);
  std::vector<uint32_t> keys;
  for (uint32_t i = 0; i < list.GetCount(); ++i)
    keys.push_back(KeyValue(static_cast<TSearchItem*>(list.GetObject(i))));
  return keys;
}

using V = std::vector<uint32_t>;

TEST(FastSearch, AnEmptyTreeFindsNothingUntilAskedToAdd) {
  TFastSearch tree(NodeFactory<TSearchItem>(), 4);
  TSearchItem sentinel;
  TSearchItem* node = &sentinel;
  Key4 key(7);
  // An empty tree has no node to compare with, so the result is -2, apart from the usual -1, 0 and
  // 1. The node argument is overwritten with null even though it held a pointer.
  EXPECT_EQ(tree.Locate(key.Bytes, node), -2);
  EXPECT_EQ(node, nullptr);
  EXPECT_EQ(tree.Find(key.Bytes, false), nullptr);
  EXPECT_EQ(tree.GetCount(), 0);
  TSearchItem* root = tree.Find(key.Bytes, true);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(tree.GetRoot(), root);
  EXPECT_EQ(tree.GetCount(), 1);
  EXPECT_EQ(KeyValue(root), 7u);
}

TEST(FastSearch, AKeyIsAddedOnce) {
  TFastSearch tree(NodeFactory<TSearchItem>(), 4);
  Key4 key(5);
  TSearchItem* first = tree.Find(key.Bytes, true);
  EXPECT_EQ(tree.Find(key.Bytes, true), first);
  EXPECT_EQ(tree.GetCount(), 1);

  Key4 other(9);
  TSearchItem* added = nullptr;
  // AddKey returns whether it created a node, and in both cases hands back the node that holds the
  // key.
  EXPECT_TRUE(tree.AddKey(other.Bytes, added));
  TSearchItem* again = nullptr;
  EXPECT_FALSE(tree.AddKey(other.Bytes, again));
  EXPECT_EQ(again, added);
  EXPECT_NE(added, first);
  EXPECT_EQ(tree.GetCount(), 2);
}

TEST(FastSearch, KeyBytesCompareAsSignedNumbers) {
  TFastSearch tree(NodeFactory<TSearchItem>(), 1);
  // As signed bytes 0x90 is -112 and goes left of 16, while 0x20 is 32 and goes right.
  const uint8_t k10 = 0x10, k90 = 0x90, k20 = 0x20;
  TSearchItem* root = tree.Find(&k10, true);
  TSearchItem* n90 = tree.Find(&k90, true);
  TSearchItem* n20 = tree.Find(&k20, true);
  EXPECT_EQ(root->Left, n90);
  EXPECT_EQ(root->Right, n20);

  TSearchItem* parent = nullptr;
  const uint8_t kFF = 0xFF, k7F = 0x7F;
  // 0xFF is -1, below the root's 16, so the search moves left and would hang the key to the right
  // of -112. Read as unsigned it would have gone to the other side of the root.
  EXPECT_EQ(tree.Locate(&kFF, parent), 1);  // -1 sorts above -112
  EXPECT_EQ(parent, n90);
  EXPECT_EQ(tree.Locate(&k7F, parent), 1);
  EXPECT_EQ(parent, n20);
  EXPECT_EQ(tree.Locate(&k90, parent), 0);
  EXPECT_EQ(parent, n90);
}

// Two keys of each size: the second is put into a tree whose root is the first, and must land on the
// side its signed-byte order says, whichever byte differs first.
TEST(FastSearch, TheFirstDifferingByteDecidesForEveryKeySize) {
  struct Case {
    int32_t keySize;
    int differingByte;
    uint8_t rootByte, otherByte;
    int32_t side;  // where the other key belongs under the root
  };
  // Bytes 7 and 8 lie on either side of an 8-byte boundary, and sizes 3 and 7 are no power of two,
  // so a comparison working in words is tested at its seams. For example 0x7F against 0x80 is 127
  // against -128, which puts the second key left.
  const Case cases[] = {
      {16, 0, 0x00, 0x80, -1}, {16, 7, 0x7F, 0x80, -1}, {16, 8, 0x01, 0x02, 1},
      {16, 15, 0xFF, 0x00, 1}, {16, 15, 0x00, 0xFF, -1}, {4, 0, 0x81, 0x80, -1},
      {4, 3, 0x7F, 0x80, -1},  {4, 2, 0xFE, 0xFF, 1},    {3, 2, 0x80, 0x7F, 1},
      {1, 0, 0x00, 0x01, 1},   {7, 6, 0xC0, 0x40, 1},
  };
  for (const Case& c : cases) {
    uint8_t root[16], other[16];
    for (int i = 0; i < 16; ++i) root[i] = other[i] = static_cast<uint8_t>(0x30 + i);
    root[c.differingByte] = c.rootByte;
    other[c.differingByte] = c.otherByte;
    TFastSearch tree(NodeFactory<TSearchItem>(), c.keySize);
    TSearchItem* rootNode = tree.Find(root, true);
    TSearchItem* parent = nullptr;
    EXPECT_EQ(tree.Locate(other, parent), c.side)
        << "key size " << c.keySize << ", byte " << c.differingByte;
    EXPECT_EQ(parent, rootNode);
  }
}

TEST(FastSearch, OnlyKeySizeBytesAreComparedAndStored) {
  TFastSearch tree(NodeFactory<TSearchItem>(), 4);
  // Both keys share their first four bytes and differ after that. The stored key must be zero from
  // byte 4 on, although the input has 5 and 6 there.
  uint8_t a[16] = {1, 2, 3, 4, 5, 6};
  uint8_t b[16] = {1, 2, 3, 4, 9, 9, 9};
  TSearchItem* node = tree.Find(a, true);
  EXPECT_EQ(tree.Find(b, false), node);
  for (int i = 4; i < 16; ++i) EXPECT_EQ(node->Key[i], 0) << i;
}

TEST(FastSearch, NewNodeHangsWhereItIsTold) {
  TFastSearch tree(NodeFactory<TSearchItem>(), 4);
  Key4 k1(1), k2(2), k3(3);
  // A null parent makes the node the root; otherwise -1 hangs it on the left and 1 on the right.
  // No search takes place, so keeping the order is up to the caller.
  TSearchItem* root = tree.NewNode(k2.Bytes, nullptr, 0);
  TSearchItem* left = tree.NewNode(k1.Bytes, root, -1);
  TSearchItem* right = tree.NewNode(k3.Bytes, root, 1);
  EXPECT_EQ(tree.GetRoot(), root);
  EXPECT_EQ(root->Left, left);
  EXPECT_EQ(root->Right, right);
  EXPECT_EQ(left->Left, nullptr);
  EXPECT_EQ(left->Right, nullptr);
  EXPECT_EQ(tree.GetCount(), 3);
}

TEST(FastSearch, ToListVisitsNodesInPreOrder) {
  struct Case {
    V inserted;
    V listed;
  };
  // In the fourth case 2 and 6 hang under 4, with 1 and 3 under 2 and 5 and 7 under 6. Each node
  // comes before its left subtree and then its right one, which gives 4, 2, 1, 3, 6, 5, 7.
  const Case cases[] = {
      {{2, 1, 3}, {2, 1, 3}},
      {{1, 2, 3}, {1, 2, 3}},
      {{3, 2, 1}, {3, 2, 1}},
      {{4, 6, 2, 7, 1, 3, 5}, {4, 2, 1, 3, 6, 5, 7}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    TFastSearch tree(NodeFactory<TSearchItem>(), 4);
    for (uint32_t v : c.inserted) tree.Find(Key4(v).Bytes, true);
    EXPECT_EQ(PreOrder(tree), c.listed);
  }
}

TEST(FastSearch, ToListEmptiesTheListAndNeedsPointerSizedElements) {
  TFastSearch tree(NodeFactory<TSearchItem>(), 4);
  tree.Find(Key4(1).Bytes, true);
  TBaseList list(kPointerSize);
  // The five slots must be gone afterwards, leaving just the root.
  list.SetCount(5);
  tree.ToList(list);
  EXPECT_EQ(list.GetCount(), 1u);
  EXPECT_EQ(list.GetObject(0), tree.GetRoot());

  // The element size is checked before the list is emptied, so the refused list keeps its 2
  // elements.
  TBaseList wrong(kPointerSize + 1);
  wrong.SetCount(2);
  EXPECT_EQ(MessageOf([&] { tree.ToList(wrong); }),
            std::string(
                "Для составления списка элементов необходим список с размером элемента = 4 байта"_1251));
  EXPECT_EQ(wrong.GetCount(), 2u);
}

TEST(FastSearch, ClearFreesEveryNodeThroughItsOwnClassInPostOrder) {
  std::vector<uint32_t> freed;
  TCountedNode::Freed = &freed;
  {
    TFastSearch tree(NodeFactory<TCountedNode>(), 4);
    for (uint32_t v : {4, 6, 2, 7, 1, 3, 5})
      EXPECT_EQ(static_cast<TCountedNode*>(tree.Find(Key4(v).Bytes, true))->Payload, 42);
    tree.Clear();
    // Children are freed before their parent, left subtree first, so no node is read after it has
    // been freed.
    EXPECT_EQ(freed, V({1, 3, 2, 5, 7, 6, 4}));
    EXPECT_EQ(tree.GetRoot(), nullptr);
    EXPECT_EQ(tree.GetCount(), 0);
    EXPECT_EQ(tree.Find(Key4(4).Bytes, false), nullptr);

    freed.clear();
    tree.Find(Key4(8).Bytes, true);
    tree.Find(Key4(9).Bytes, true);
    EXPECT_EQ(tree.GetCount(), 2);
  }
  // The inner scope has ended, so the destructor has run: 9 was the right child of 8 and goes
  // first.
  EXPECT_EQ(freed, V({9, 8}));  // the destructor clears
  TCountedNode::Freed = nullptr;
}

// Keys inserted in ascending order make a chain as deep as the tree is large: listing, clearing and
// destroying it must not recurse to that depth.
TEST(FastSearch, ADeepChainIsListedClearedAndDestroyedWithoutRecursion) {
  const uint32_t n = 200000;
  auto tree = std::make_unique<TFastSearch>(NodeFactory<TSearchItem>(), 4);
  TSearchItem* last = nullptr;
  for (uint32_t v = 0; v < n; ++v) {
    Key4 key(v);
    // Using NewNode avoids a search from the root for each key, which on a chain would take time
    // quadratic in n.
    last = tree->NewNode(key.Bytes, last, 1);  // ascending: always to the right of the last
  }
  TSearchItem* parent = nullptr;
  // 200000 has the bytes 00 03 0D 40 and is larger than every chain key at the first byte where
  // they differ, so the search goes right at each node down to the last.
  EXPECT_EQ(tree->Locate(Key4(n).Bytes, parent), 1);  // the chain really is ordered
  EXPECT_EQ(parent, last);
  std::vector<uint32_t> listed = PreOrder(*tree);
  ASSERT_EQ(listed.size(), n);
  for (uint32_t v = 0; v < n; ++v) ASSERT_EQ(listed[v], v);
  tree->Clear();
  EXPECT_EQ(tree->GetCount(), 0);

  last = nullptr;
  for (uint32_t v = n; v > 0; --v) last = tree->NewNode(Key4(v).Bytes, last, -1);
  EXPECT_EQ(tree->GetCount(), static_cast<int32_t>(n));
  // The second chain leans left and is still full here, so the destructor has to take down all
  // 200000 nodes itself.
  tree.reset();
}

TEST(FastSearch, GetItemMD5FindsByTheDigestOfTheBytes) {
  TFastSearch tree(NodeFactory<TSearchItem>(), 16);
  const char data[] = "value bytes";
  // The length is 11 and leaves out the terminating zero. Ten bytes give another digest and find
  // nothing, and zero bytes have a digest of their own and so get a node.
  TSearchItem* node = tree.GetItemMD5(data, 11, true);
  uint8_t digest[kMD5Size];
  MD5Buffer(data, 11, digest);
  EXPECT_EQ(std::memcmp(node->Key, digest, 16), 0);
  EXPECT_EQ(tree.GetItemMD5(data, 11, false), node);
  EXPECT_EQ(tree.GetItemMD5(data, 10, false), nullptr);
  EXPECT_NE(tree.GetItemMD5(data, 0, true), node);
  EXPECT_EQ(tree.GetCount(), 2);
}

TEST(FastSearch, GetItemMD5NeedsSixteenByteKeys) {
  TFastSearch tree(NodeFactory<TSearchItem>(), 4);
  const std::string message(
      "GetItemMD5: приминение возможно только для объектов с размером элементов = 16"_1251);
  // The key size is checked for lookups as well as additions, and a refused addition leaves the
  // tree empty.
  EXPECT_EQ(MessageOf([&] { tree.GetItemMD5("abc", 3, false); }), message);
  EXPECT_EQ(MessageOf([&] { tree.GetItemMD5("abc", 3, true); }), message);
  EXPECT_EQ(tree.GetCount(), 0);
}

TEST(FastSearch, KeySizesOutsideOneToSixteenAreRefused) {
  for (int32_t size : {0, -1, 17}) {
    EXPECT_EQ(MessageOf([&] { TFastSearch tree(NodeFactory<TSearchItem>(), size); }),
              std::string("Неверный размер ключа дерева поиска"_1251))
        << size;
  }
}

TEST(FastSearchString, ACaseInsensitiveTreeKeepsTheFirstSpelling) {
  TFastSearchString tree(false);
  TSearchString* node = tree.FindString("Abc", true);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(tree.FindString("aBC", false), node);
  EXPECT_EQ(tree.FindString("ABC", true), node);
  // Later spellings find the same node without changing its text.
  EXPECT_EQ(node->Text, "Abc");
  EXPECT_EQ(tree.GetCount(), 1);

  TSearchString* cyrillic = tree.FindString("Ёлка ПРИВЕТ"_1251, true);
  EXPECT_EQ(tree.FindString("ёЛКА привет"_1251, false), cyrillic);
  EXPECT_EQ(cyrillic->Text, std::string("Ёлка ПРИВЕТ"_1251));
  EXPECT_EQ(tree.FindString("Елка привет"_1251, false), nullptr);  // Ё is not Е
}

TEST(FastSearchString, ACaseSensitiveTreeTellsSpellingsApart) {
  TFastSearchString tree(true);
  TSearchString* node = tree.FindString("Abc", true);
  EXPECT_EQ(tree.FindString("aBC", false), nullptr);
  EXPECT_EQ(tree.FindString("Abc", false), node);
  EXPECT_NE(tree.FindString("aBC", true), node);
  EXPECT_EQ(tree.GetCount(), 2);
}

TEST(FastSearchString, TheKeyIsTheDigestOfTheFoldedText) {
  // Longer than the folding buffer, so that the text is digested in pieces.
  std::string text;
  // In Windows-1251 these seven characters take one byte each, so indexes 0 to 6 pick whole
  // characters.
  for (int i = 0; i < 700; ++i) text += static_cast<char>("AzЖщЁ7 "_1251[static_cast<size_t>(i % 7)]);
  uint8_t folded[kMD5Size], exact[kMD5Size];
  MD5String(platform::LowerText(text), folded);
  MD5String(text, exact);
  TFastSearchString insensitive(false), sensitive(true);
  EXPECT_EQ(std::memcmp(insensitive.FindString(text, true)->Key, folded, 16), 0);
  EXPECT_EQ(std::memcmp(sensitive.FindString(text, true)->Key, exact, 16), 0);
  // The upper-case text folds to the same digest, yet the node returns the text as it was first
  // added.
  EXPECT_EQ(insensitive.FindString(platform::UpperText(text), false)->Text, text);
}

struct TTaggedString : TSearchString {
  int Uses = 0;
};

TEST(FastSearchString, NodesAreOfTheOwnersClass) {
  TFastSearchString tree(false, StringNodeFactory<TTaggedString>());
  // This cast is valid only because the factory passed to the tree builds TTaggedString nodes.
  auto* node = static_cast<TTaggedString*>(tree.FindString("x", true));
  EXPECT_EQ(node->Uses, 0);
  node->Uses = 3;
  EXPECT_EQ(static_cast<TTaggedString*>(tree.FindString("X", false))->Uses, 3);
  EXPECT_EQ(tree.GetKeySize(), 16);
}

}  // namespace
}  // namespace morvanix
