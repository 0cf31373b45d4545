#include "storage/identity_registry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace morvanix {
namespace {

TEST(IdentityRegistry, IdentitiesIncreaseAndFindOnlyLiveEntries) {
  int a = 0, b = 0, c = 0;
  TIdentityRegistry<int> registry;
  const uint32_t first = registry.Add(&a);
  const uint32_t second = registry.Add(&b);
  EXPECT_NE(first, 0u);
  EXPECT_LT(first, second);
  EXPECT_EQ(registry.Find(second), &b);
  EXPECT_EQ(registry.Find(0), nullptr);
  EXPECT_EQ(registry.Find(second + 1), nullptr);

  registry.Remove(first);
  registry.Remove(first);       // gone already: nothing
  registry.Remove(second + 7);  // never handed out: nothing
  EXPECT_EQ(registry.Find(first), nullptr);
  const uint32_t third = registry.Add(&c);
  EXPECT_GT(third, second);  // an identity that went is not handed out again
  EXPECT_EQ(registry.All(), (std::vector<int*>{&b, &c}));
  EXPECT_EQ(registry.Count(), 2);
}

TEST(IdentityRegistry, TheCounterWrapsPastZero) {
  int entries[3] = {};
  TIdentityRegistry<int> registry(UINT32_MAX - 2);
  EXPECT_EQ(registry.Add(&entries[0]), UINT32_MAX - 1);
  EXPECT_EQ(registry.Add(&entries[1]), UINT32_MAX);
  EXPECT_EQ(registry.Add(&entries[2]), 1u);  // 0 names nothing
  EXPECT_EQ(registry.Find(0), nullptr);
  EXPECT_EQ(registry.Find(1), &entries[2]);
  // Listed by identity, so after a wrap the newest comes first.
  EXPECT_EQ(registry.All(), (std::vector<int*>{&entries[2], &entries[0], &entries[1]}));
}

}  // namespace
}  // namespace morvanix
