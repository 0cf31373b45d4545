#pragma once

#include <cstdint>
#include <string_view>

namespace morvanix {

// The column type codes a column stores.
enum EColumnType : uint8_t {
  COLUMN_INT = 0,
  COLUMN_NUMBER = 1,
  COLUMN_STRING = 2,
  COLUMN_OBJECT = 3,
  COLUMN_DATE = 4,
};

// The type of a column-list entry that names no type.
inline constexpr uint8_t kNoColumnType = 255;

// The code of a type word, in any letter case: "int"/"целое"/"4", "number"/"число"/"3",
// "string"/"строка"/"1" and "stringci"/"строкабр"/"2" (both string), "object"/"объект"/"5",
// "date"/"дата"/"6". Blanks are not removed. Throws "Неправильный тип колонки: " + text (text as
// given) for any other word.
uint8_t ColumnTypeCode(std::string_view text);

// "Целое", "Число", "Строка", "Объект" or "Дата" for the codes 0..4; the empty text for any other.
std::string_view ColumnTypeName(uint8_t code);

}  // namespace morvanix
