/*
 * Translates between the words a column list may use for a type and the one-byte codes columns
 * store, through two constant tables: one searched word by word, the other indexed by code. The
 * two directions are not inverse, since several words share a code.
 */
#include "columns/column_type.h"

#include <iterator>
#include <string>

#include "platform/case_1251.h"
#include "platform/error.h"
#include "platform/text_1251.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

struct TTypeWord {
  std::string_view Word;  // lower case
  // Differs from the digit accepted as a word: "3" yields COLUMN_NUMBER, which is 1.
  uint8_t Code;
};

// In the order they are compared: string, string without case, number, integer, date, object.
constexpr TTypeWord kTypeWords[] = {
    {"string"_1251, COLUMN_STRING},   {"строка"_1251, COLUMN_STRING}, {"1"_1251, COLUMN_STRING},
    {"stringci"_1251, COLUMN_STRING}, {"строкабр"_1251, COLUMN_STRING}, {"2"_1251, COLUMN_STRING},
    {"number"_1251, COLUMN_NUMBER},   {"число"_1251, COLUMN_NUMBER},  {"3"_1251, COLUMN_NUMBER},
    {"int"_1251, COLUMN_INT},         {"целое"_1251, COLUMN_INT},     {"4"_1251, COLUMN_INT},
    {"date"_1251, COLUMN_DATE},       {"дата"_1251, COLUMN_DATE},     {"6"_1251, COLUMN_DATE},
    {"object"_1251, COLUMN_OBJECT},   {"объект"_1251, COLUMN_OBJECT}, {"5"_1251, COLUMN_OBJECT},
};

// Indexed by type code, so the order must follow EColumnType and not kTypeWords: COLUMN_STRING is
// 2 and picks "Строка".
constexpr std::string_view kTypeNames[] = {"Целое"_1251, "Число"_1251, "Строка"_1251, "Объект"_1251,
                                           "Дата"_1251};

}  // namespace

uint8_t ColumnTypeCode(std::string_view text) {
  const std::string lower = platform::LowerText(text);
  for (const TTypeWord& w : kTypeWords)
    if (lower == w.Word) return w.Code;
  throw EError(std::string("Неправильный тип колонки: "_1251) + std::string(text));
}

std::string_view ColumnTypeName(uint8_t code) {
  return code < std::size(kTypeNames) ? kTypeNames[code] : std::string_view();
}

}  // namespace morvanix
