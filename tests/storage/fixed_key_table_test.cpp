#include "storage/fixed_key_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace morvanix {
namespace {

TEST(FixedKeyTable, OrdinalsInOrderOfFirstAdditionByExactBytes) {
  TFixedKeyTable table(8);
  std::vector<uint8_t> key(8);
  bool added = false;
  // Many keys that differ in one byte only, so probes run into each other and the table grows.
  for (int32_t n = 0; n < 5000; ++n) {
    std::memcpy(key.data() + 3, &n, sizeof(n));
    EXPECT_EQ(table.FindOrAdd(key.data(), added), n);
    EXPECT_TRUE(added);
  }
  for (int32_t n = 4999; n >= 0; --n) {
    std::memcpy(key.data() + 3, &n, sizeof(n));
    ASSERT_EQ(table.FindOrAdd(key.data(), added), n);
    EXPECT_FALSE(added);
    EXPECT_EQ(std::memcmp(table.Key(n), key.data(), 8), 0);
  }
  key[0] = 1;
  EXPECT_EQ(table.Find(key.data()), -1);
  EXPECT_EQ(table.Count(), 5000);
}

TEST(FixedKeyTable, AZeroLengthKeyIsOneKey) {
  TFixedKeyTable table(0);
  bool added = false;
  EXPECT_EQ(table.FindOrAdd(nullptr, added), 0);
  EXPECT_TRUE(added);
  EXPECT_EQ(table.FindOrAdd(nullptr, added), 0);
  EXPECT_FALSE(added);
}

}  // namespace
}  // namespace morvanix
