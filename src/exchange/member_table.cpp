// The member table of the table object: every method in registration order, with its names, its
// parameter count, its stored defaults and its handler, and the fixed property.
//
// The table names the handlers of every subject, so it lives at the top level, where all of them
// are visible; its shape is declared in extension/member_table.h, beside the object that
// registers its members from it.
//
// Stored defaults: none for a member without an optional or valued parameter; otherwise one per
// parameter up to the last that has one, Empty standing for a parameter that must be given and
// Null for one that may be left out.

#include "exchange/member_table.h"

#include "exchange/exchange_members.h"
#include "extension/copy_member.h"
#include "extension/cursor_members.h"
#include "extension/diagnostic_members.h"
#include "extension/result_objects.h"
#include "extension/row_column_members.h"
#include "extension/search_members.h"
#include "extension/totals_members.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

using TKind = TDefault::TKind;

constexpr TDefault E{TKind::Empty, 0, {}};
constexpr TDefault N{TKind::Null, 0, {}};
constexpr TDefault Integer(int32_t number) { return {TKind::Integer, number, {}}; }
constexpr TDefault Text(std::string_view text) { return {TKind::Text, 0, text}; }

constexpr TMethodHandler Function(TMemberFunction function) { return {function, nullptr, true}; }
constexpr TMethodHandler Procedure(TMemberProcedure procedure) {
  return {nullptr, procedure, false};
}

namespace cursor = cursor_members;
namespace rows = row_column_members;
namespace diagnostic = diagnostic_members;
namespace results = result_members;
namespace exchange = exchange_members;
namespace search = search_members;
namespace totals = totals_members;

}  // namespace

const TMemberTable& MemberTable() {
  static const TMemberTable table = {.Methods = {
      // Cursor and selection walk.
      {"First"_1251, "Первая"_1251, 0, {}, Function(cursor::First)},
      {"Next"_1251, "Следующая"_1251, 0, {}, Function(cursor::Next)},
      {"Last"_1251, "Последняя"_1251, 0, {}, Function(cursor::Last)},
      {"Prev"_1251, "Предыдущая"_1251, 0, {}, Function(cursor::Prev)},
      {"SelectLines"_1251, "ВыбратьСтроки"_1251, 0, {}, Function(cursor::SelectLines)},
      {"GetLine"_1251, "ПолучитьСтроку"_1251, 0, {}, Function(cursor::GetLine)},
      // Rows, columns and values.
      {"ColumnCount"_1251, "КоличествоКолонок"_1251, 0, {}, Function(rows::ColumnCount)},
      {"LinesCnt"_1251, "КоличествоСтрок"_1251, 0, {}, Function(rows::LinesCnt)},
      {"NewLine"_1251, "НоваяСтрока"_1251, 1, {N}, Function(rows::NewLine)},
      {"NewColumn"_1251, "НоваяКолонка"_1251, 2, {E, Text("Объект"_1251)},
       Function(rows::NewColumn)},
      {"GetLineByNumber"_1251, "ПолучитьСтрокуПоНомеру"_1251, 1, {},
       Procedure(cursor::GetLineByNumber)},
      {"DeleteLines"_1251, "УдалитьСтроки"_1251, 0, {}, Procedure(rows::DeleteLines)},
      {"DeleteLine"_1251, "УдалитьСтроку"_1251, 1, {N}, Function(rows::DeleteLine)},
      {"DeleteColumn"_1251, "УдалитьКолонку"_1251, 1, {}, Function(rows::DeleteColumn)},
      {"ColumnName"_1251, "НазваниеКолонки"_1251, 1, {}, Function(rows::ColumnName)},
      {"ColumnType"_1251, "ТипКолонки"_1251, 1, {}, Function(rows::ColumnType)},
      {"ColumnNum"_1251, "НомерКолонки"_1251, 1, {}, Function(rows::ColumnNum)},
      {"SetValue"_1251, "УстановитьЗначение"_1251, 4, {E, E, E, N}, Procedure(rows::SetValue)},
      {"GetValue"_1251, "ПолучитьЗначение"_1251, 2, {}, Function(rows::GetValue)},
      {"Set"_1251, "Установить"_1251, 2, {}, Procedure(rows::Set)},
      {"Get"_1251, "Получить"_1251, 1, {}, Function(rows::Get)},
      // Totals, subsets and sorting.
      {"Total"_1251, "Итог"_1251, 5, {E, N, N, N, N}, Function(totals::Total)},
      {"Max"_1251, "Макс"_1251, 1, {}, Function(totals::Max)},
      {"Min"_1251, "Мин"_1251, 1, {}, Function(totals::Min)},
      {"GetTotals"_1251, "ПолучитьИтоги"_1251, 3, {E, E, N}, Function(totals::GetTotals)},
      {"GetSubset"_1251, "ПолучитьПодмножество"_1251, 1, {N}, Function(totals::GetSubset)},
      {"GetSetByFilter"_1251, "ПолучитьМножествоПоФильтру"_1251, 3, {E, E, Integer(0)},
       Function(totals::GetSetByFilter)},
      {"LinesCntInSubset"_1251, "КоличествоСтрокВПодмножестве"_1251, 1, {N},
       Function(totals::LinesCntInSubset)},
      {"Clear"_1251, "Очистить"_1251, 0, {}, Procedure(rows::Clear)},
      {"Sort"_1251, "Сортировать"_1251, 1, {}, Procedure(totals::Sort)},
      // Exchange with host collections and files.
      {"Unload"_1251, "Выгрузить"_1251, 3, {N, Text(""_1251), Integer(0)},
       Function(exchange::Unload)},
      {"Load"_1251, "Загрузить"_1251, 3, {N, Text(""_1251), Integer(0)},
       Procedure(exchange::Load)},
      // Copies, sets, indexes and search by value.
      {"Copy"_1251, "Копия"_1251, 0, {}, Function(copy_member::Copy)},
      {"GetSet"_1251, "Множество"_1251, 2, {N, N}, Function(totals::GetSet)},
      {"Index"_1251, "Индекс"_1251, 2, {E, N}, Function(search::Index)},
      {"GetByValue"_1251, "ПолучитьПоЗначению"_1251, 5, {E, E, E, N, N},
       Function(search::GetByValue)},
      {"SetByValue"_1251, "УстановитьПоЗначению"_1251, 4, {}, Function(search::SetByValue)},
      {"SelectByValue"_1251, "ВыбратьПоЗначению"_1251, 4, {E, E, N, N},
       Function(search::SelectByValue)},
      {"FindValue"_1251, "НайтиЗначение"_1251, 4, {E, E, N, N}, Function(search::FindValue)},
      {"DeleteByValue"_1251, "УдалитьПоЗначению"_1251, 4, {E, E, N, N},
       Function(search::DeleteByValue)},
      {"RenameColumn"_1251, "ПереименоватьКолонку"_1251, 2, {}, Procedure(rows::RenameColumn)},
      {"Show"_1251, "Показать"_1251, 1, {Integer(0)}, Function(exchange::Show)},
      {"CopyColumn"_1251, "КопиКолонку"_1251, 2, {}, Procedure(rows::CopyColumn)},
      // Identity, version and diagnostics.
      {"GetSelf"_1251, {}, 0, {}, Function(results::GetSelf)},
      {"Debug"_1251, {}, 1, {Integer(-1)}, Function(diagnostic::Debug)},
      {"Version"_1251, "Версия"_1251, 0, {}, Function(diagnostic::Version)},
      {"OutDebug"_1251, {}, 1, {Integer(-1)}, Function(exchange::OutDebug)},
      {"test"_1251, {}, 1, {}, Function(diagnostic::Test)},
  }, .Properties = {
      {"LineNum"_1251, "НомерСтроки"_1251, true, cursor::ReadLineNum, cursor::WriteLineNum},
  }};
  return table;
}

}  // namespace morvanix
