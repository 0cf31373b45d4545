// The member table of the table object: every method in registration order, with its names, its
// parameter count, its stored defaults and its handler. A member without a handler is not
// available yet; its HasResult still says whether it is a function.
//
// Stored defaults: none for a member without an optional or valued parameter; otherwise one per
// parameter up to the last that has one, Empty standing for a parameter that must be given and
// Null for one that may be left out.

#include "extension/my_object.h"
#include "platform/text_1251.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

using TDefault = TMyObject::TDefault;
using TKind = TDefault::TKind;

constexpr TDefault E{TKind::Empty, 0, {}};
constexpr TDefault N{TKind::Null, 0, {}};
constexpr TDefault Integer(int32_t number) { return {TKind::Integer, number, {}}; }
constexpr TDefault Text(std::string_view text) { return {TKind::Text, 0, text}; }

}  // namespace

const std::vector<TMyObject::TMethodEntry>& TMyObject::MethodTable() {
  using M = TMyObject;
  constexpr TFunction kNoFunction = nullptr;
  constexpr TProcedure kNoProcedure = nullptr;
  static const std::vector<TMethodEntry> table = {
      // Cursor and selection walk.
      {"First"_1251, "Первая"_1251, 0, {}, &M::First, kNoProcedure, true},
      {"Next"_1251, "Следующая"_1251, 0, {}, &M::Next, kNoProcedure, true},
      {"Last"_1251, "Последняя"_1251, 0, {}, &M::Last, kNoProcedure, true},
      {"Prev"_1251, "Предыдущая"_1251, 0, {}, &M::Prev, kNoProcedure, true},
      {"SelectLines"_1251, "ВыбратьСтроки"_1251, 0, {}, &M::SelectLines, kNoProcedure, true},
      {"GetLine"_1251, "ПолучитьСтроку"_1251, 0, {}, &M::GetLine, kNoProcedure, true},
      // Rows, columns and values.
      {"ColumnCount"_1251, "КоличествоКолонок"_1251, 0, {}, &M::ColumnCount, kNoProcedure, true},
      {"LinesCnt"_1251, "КоличествоСтрок"_1251, 0, {}, &M::LinesCnt, kNoProcedure, true},
      {"NewLine"_1251, "НоваяСтрока"_1251, 1, {N}, &M::NewLine, kNoProcedure, true},
      {"NewColumn"_1251, "НоваяКолонка"_1251, 2, {E, Text("Объект"_1251)}, &M::NewColumn, kNoProcedure,
       true},
      {"GetLineByNumber"_1251, "ПолучитьСтрокуПоНомеру"_1251, 1, {}, kNoFunction, &M::GetLineByNumber,
       false},
      {"DeleteLines"_1251, "УдалитьСтроки"_1251, 0, {}, kNoFunction, &M::DeleteLines, false},
      {"DeleteLine"_1251, "УдалитьСтроку"_1251, 1, {N}, &M::DeleteLine, kNoProcedure, true},
      {"DeleteColumn"_1251, "УдалитьКолонку"_1251, 1, {}, &M::DeleteColumn, kNoProcedure, true},
      {"ColumnName"_1251, "НазваниеКолонки"_1251, 1, {}, &M::ColumnName, kNoProcedure, true},
      {"ColumnType"_1251, "ТипКолонки"_1251, 1, {}, &M::ColumnType, kNoProcedure, true},
      {"ColumnNum"_1251, "НомерКолонки"_1251, 1, {}, &M::ColumnNum, kNoProcedure, true},
      {"SetValue"_1251, "УстановитьЗначение"_1251, 4, {E, E, E, N}, kNoFunction, &M::SetValue, false},
      {"GetValue"_1251, "ПолучитьЗначение"_1251, 2, {}, &M::GetValue, kNoProcedure, true},
      {"Set"_1251, "Установить"_1251, 2, {}, kNoFunction, &M::Set, false},
      {"Get"_1251, "Получить"_1251, 1, {}, &M::Get, kNoProcedure, true},
      // Totals, subsets and sorting.
      {"Total"_1251, "Итог"_1251, 5, {E, N, N, N, N}, kNoFunction, kNoProcedure, true},
      {"Max"_1251, "Макс"_1251, 1, {}, kNoFunction, kNoProcedure, true},
      {"Min"_1251, "Мин"_1251, 1, {}, kNoFunction, kNoProcedure, true},
      {"GetTotals"_1251, "ПолучитьИтоги"_1251, 3, {E, E, N}, kNoFunction, kNoProcedure, true},
      {"GetSubset"_1251, "ПолучитьПодмножество"_1251, 1, {N}, kNoFunction, kNoProcedure, true},
      {"GetSetByFilter"_1251, "ПолучитьМножествоПоФильтру"_1251, 3, {E, E, Integer(0)}, kNoFunction,
       kNoProcedure, true},
      {"LinesCntInSubset"_1251, "КоличествоСтрокВПодмножестве"_1251, 1, {N}, kNoFunction, kNoProcedure,
       true},
      {"Clear"_1251, "Очистить"_1251, 0, {}, kNoFunction, &M::Clear, false},
      {"Sort"_1251, "Сортировать"_1251, 1, {}, kNoFunction, kNoProcedure, false},
      // Exchange with host collections and files.
      {"Unload"_1251, "Выгрузить"_1251, 3, {N, Text(""_1251), Integer(0)}, kNoFunction, kNoProcedure, true},
      {"Load"_1251, "Загрузить"_1251, 3, {N, Text(""_1251), Integer(0)}, kNoFunction, kNoProcedure, false},
      // Copies, sets, indexes and search by value.
      {"Copy"_1251, "Копия"_1251, 0, {}, kNoFunction, kNoProcedure, true},
      {"GetSet"_1251, "Множество"_1251, 2, {N, N}, kNoFunction, kNoProcedure, true},
      {"Index"_1251, "Индекс"_1251, 2, {E, N}, kNoFunction, kNoProcedure, true},
      {"GetByValue"_1251, "ПолучитьПоЗначению"_1251, 5, {E, E, E, N, N}, kNoFunction, kNoProcedure,
       true},
      {"SetByValue"_1251, "УстановитьПоЗначению"_1251, 4, {}, kNoFunction, kNoProcedure, true},
      {"SelectByValue"_1251, "ВыбратьПоЗначению"_1251, 4, {E, E, N, N}, kNoFunction, kNoProcedure,
       true},
      {"FindValue"_1251, "НайтиЗначение"_1251, 4, {E, E, N, N}, kNoFunction, kNoProcedure, true},
      {"DeleteByValue"_1251, "УдалитьПоЗначению"_1251, 4, {E, E, N, N}, kNoFunction, kNoProcedure,
       true},
      {"RenameColumn"_1251, "ПереименоватьКолонку"_1251, 2, {}, kNoFunction, &M::RenameColumn, false},
      {"Show"_1251, "Показать"_1251, 1, {Integer(0)}, kNoFunction, kNoProcedure, true},
      {"CopyColumn"_1251, "КопиКолонку"_1251, 2, {}, kNoFunction, &M::CopyColumn, false},
      // Identity, version and diagnostics.
      {"GetSelf"_1251, {}, 0, {}, &M::GetSelf, kNoProcedure, true},
      {"Debug"_1251, {}, 1, {Integer(-1)}, &M::Debug, kNoProcedure, true},
      {"Version"_1251, "Версия"_1251, 0, {}, &M::Version, kNoProcedure, true},
      {"OutDebug"_1251, {}, 1, {Integer(-1)}, kNoFunction, kNoProcedure, true},
      {"test"_1251, {}, 1, {}, &M::Test, kNoProcedure, true},
  };
  return table;
}

}  // namespace morvanix
