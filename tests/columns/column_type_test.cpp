/*
 * Checks the mapping of type words to the column codes 0 to 4, the refusal of other words by an
 * EError that quotes them, and the way back from code to Russian name, where an unknown code gives
 * an empty text instead of an error.
 */
#include "columns/column_type.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/text_1251.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;

TEST(ColumnType, TypeWordsInAnyCaseGiveTheirCodes) {
  struct Case {
    std::string_view Word;
    uint8_t Code;
  };
  // The digit words are a numbering of their own, not the codes: "4" gives 0 and "1" gives 2.
  // StringCI shares code 2 with String, so the code alone cannot tell them apart.
  const Case cases[] = {
      {"int", 0},          {"ЦЕЛОЕ"_1251, 0},  {"4", 0},         {"Number", 1},
      {"число"_1251, 1},   {"3", 1},           {"STRING", 2},    {"СТРОКА"_1251, 2},
      {"1", 2},            {"StringCI", 2},    {"СтрокаБр"_1251, 2}, {"2", 2},
      {"object", 3},       {"Объект"_1251, 3}, {"5", 3},         {"DATE", 4},
      {"дата"_1251, 4},    {"6", 4},
  };
  for (const Case& c : cases) EXPECT_EQ(ColumnTypeCode(c.Word), c.Code) << c.Word;
}

TEST(ColumnType, OtherWordsAreRefusedQuotedAsGiven) {
  const std::string_view words[] = {"Foo", " int", "int ", "", "0", "7", "Строк"_1251};
  for (std::string_view word : words) {
    try {
      ColumnTypeCode(word);
      ADD_FAILURE() << word;
    } catch (const EError& e) {
      EXPECT_EQ(e.Message(), std::string("Неправильный тип колонки: "_1251) + std::string(word));
    }
  }
}

TEST(ColumnType, CodesGiveTheirRussianNames) {
  EXPECT_EQ(ColumnTypeName(0), "Целое"_1251);
  EXPECT_EQ(ColumnTypeName(1), "Число"_1251);
  EXPECT_EQ(ColumnTypeName(2), "Строка"_1251);
  EXPECT_EQ(ColumnTypeName(3), "Объект"_1251);
  EXPECT_EQ(ColumnTypeName(4), "Дата"_1251);
  EXPECT_EQ(ColumnTypeName(5), "");
  EXPECT_EQ(ColumnTypeName(255), "");
  for (uint8_t code = 0; code < 5; ++code) EXPECT_EQ(ColumnTypeCode(ColumnTypeName(code)), code);
}

}  // namespace
}  // namespace morvanix
