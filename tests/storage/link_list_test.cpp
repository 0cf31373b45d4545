/*
 * Exercises an intrusive doubly linked list by reading the Prev and Next pointers of its elements
 * after construction, Link, Unlink and destruction. Most tests build a fresh three-element chain,
 * change one link, then check both sides of the joint.
 */
#include "storage/link_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/error.h"
#include "platform/text_1251.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;

// A chain A <- B <- C, linked in that order, each after the newest.
struct Chain {
  // Declaration order matters: each initializer takes the address of the member before it, and
  // destruction runs backwards, so every element goes before the one it was linked after.
  TLinkList A;
  TLinkList B{&A};
  TLinkList C{&B};
};

TEST(LinkList, ElementsLinkAfterTheNewest) {
  Chain chain;
  EXPECT_EQ(chain.A.Prev, nullptr);
  EXPECT_EQ(chain.A.Next, &chain.B);
  EXPECT_EQ(chain.B.Prev, &chain.A);
  EXPECT_EQ(chain.B.Next, &chain.C);
  EXPECT_EQ(chain.C.Prev, &chain.B);
  EXPECT_EQ(chain.C.Next, nullptr);
  TLinkList alone;
  EXPECT_FALSE(alone.IsLinked());
  EXPECT_EQ(alone.Link(nullptr), &alone);
  EXPECT_FALSE(alone.IsLinked());
}

TEST(LinkList, LinkingAfterAnInnerElementKeepsTheSuccessor) {
  Chain chain;
  TLinkList inserted(&chain.A);
  EXPECT_EQ(chain.A.Next, &inserted);
  EXPECT_EQ(inserted.Prev, &chain.A);
  EXPECT_EQ(inserted.Next, &chain.B);
  EXPECT_EQ(chain.B.Prev, &inserted);
}

TEST(LinkList, UnlinkingTheMiddleJoinsItsNeighbours) {
  Chain chain;
  chain.B.Unlink();
  EXPECT_EQ(chain.A.Next, &chain.C);
  EXPECT_EQ(chain.C.Prev, &chain.A);
  EXPECT_FALSE(chain.B.IsLinked());
  chain.C.Unlink();
  EXPECT_EQ(chain.A.Next, nullptr);
  // A loses its last neighbour here, so it counts as unlinked although Unlink was never called on
  // it.
  EXPECT_FALSE(chain.A.IsLinked());
}

TEST(LinkList, ALinkedElementCannotBeLinkedAgainUntilUnlinked) {
  Chain chain;
  TLinkList other;
  const std::string message("Элемент TLinkList уже завязан"_1251);
  // A has only a Next, C only a Prev and B both, so either pointer alone is enough to refuse.
  for (TLinkList* linked : {&chain.A, &chain.B, &chain.C}) {
    try {
      linked->Link(&other);
      ADD_FAILURE() << "linked twice";
    } catch (const EError& e) {
      EXPECT_EQ(e.Message(), message);
    }
  }
  EXPECT_EQ(chain.A.Next, &chain.B);  // nothing changed
  EXPECT_FALSE(other.IsLinked());
  chain.C.Unlink();
  chain.C.Link(&other);
  EXPECT_EQ(other.Next, &chain.C);
  EXPECT_EQ(chain.C.Prev, &other);
}

TEST(LinkList, DestroyingAnElementUnlinksIt) {
  TLinkList a;
  auto b = std::make_unique<TLinkList>(&a);
  // c follows b, so b is destroyed as a middle element and both neighbours must be rejoined.
  TLinkList c(b.get());
  b.reset();
  EXPECT_EQ(a.Next, &c);
  EXPECT_EQ(c.Prev, &a);
}

}  // namespace
}  // namespace morvanix
