/*
 * Checks a map from text names to int32 values: lookup without regard to letter case, the first
 * value kept on a repeated add, clearing and growth.
 */
#include "storage/name_map.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_1251.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;

TEST(NameMap, FindsNamesWithoutRegardToLetterCaseAndKeepsTheFirstValue) {
  TNameMap map;
  EXPECT_EQ(map.Find("a"), nullptr);
  EXPECT_EQ(map.FindOrAdd("Сумма"_1251, 1), 1);
  EXPECT_EQ(map.FindOrAdd("СУММА"_1251, 2), 1);
  EXPECT_EQ(map.FindOrAdd("Ёж"_1251, 3), 3);
  ASSERT_NE(map.Find("ёЖ"_1251), nullptr);
  EXPECT_EQ(*map.Find("ёЖ"_1251), 3);
  // Texts that differ only in letters the hash may fold alike stay apart.
  EXPECT_EQ(map.FindOrAdd("«»"_1251, 4), 4);
  EXPECT_EQ(map.FindOrAdd("№—"_1251, 5), 5);
  EXPECT_EQ(map.Find("сумм"_1251), nullptr);
  // Find points at the stored value itself, so this raises it from 1 to 2 for later lookups.
  ++*map.Find("сумма"_1251);
  EXPECT_EQ(*map.Find("Сумма"_1251), 2);
  // The repeated add and the failed lookups created no entries.
  EXPECT_EQ(map.Count(), 4);
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.Find("сумма"_1251), nullptr);
  EXPECT_EQ(map.FindOrAdd("сумма"_1251, 7), 7);
}

TEST(NameMap, ValuesSurviveGrowth) {
  TNameMap map;
  for (int32_t i = 0; i < 20000; ++i) EXPECT_EQ(map.FindOrAdd("name" + std::to_string(i), i), i);
  // Lookups start only after the last insertion, so an entry lost in any earlier growth shows
  // here.
  for (int32_t i = 19999; i >= 0; --i) {
    const int32_t* value = map.Find("NAME" + std::to_string(i));
    ASSERT_NE(value, nullptr) << i;
    EXPECT_EQ(*value, i);
  }
  EXPECT_EQ(map.Count(), 20000);
}

}  // namespace
}  // namespace morvanix
