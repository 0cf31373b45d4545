// Load / Загрузить as a script author uses it: from host value tables, queries, value lists and
// table objects, with the flags 0 and 1, the types of new columns found from the first values,
// and the messages for what cannot be loaded. Round trips through the host's collections keep
// every column type and value.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "exchange_session.h"
#include "host_collections.h"
#include "probe_objects.h"

namespace morvanix::testhost {
namespace {

// Loads one object into another with Загрузить and compares the receiver as text: column names and
// types first, then its lines. HostTable builds a source whose columns carry no declared types;
// the tests hand a source over by its dispatch pointer, optionally followed by a column list and a
// flag. Successful statements go through Ok, which also expects an empty message window, so the
// message of a refused load must be gone before the next Ok. The two refusal tests that loop over
// cases take the receiver's text first and expect it unchanged after every case.
class Load : public ExchangeSession {
 protected:
  // A host value table with columns А (a text), Б (a number), В (a date), Г (nothing) and two rows.
  THostObject HostTable() const {
    THostObject source = host.CreateObject("ТаблицаЗначений"_1251);
    // Columns get a name only, so the types a load gives them can come only from the cell values
    // or from the column list.
    for (std::string_view name : {"А"_1251, "Б"_1251, "В"_1251, "Г"_1251})
      Ok(source.Call("НоваяКолонка"_1251, {name}));
    Ok(source.Call("НоваяСтрока"_1251));
    Ok(source.Call("УстановитьЗначение"_1251, {1, "А"_1251, "т"_1251}));
    Ok(source.Call("УстановитьЗначение"_1251, {1, "Б"_1251, 1.5}));
    Ok(source.Call("УстановитьЗначение"_1251, {1, "В"_1251, testing::DateVariant(kNewYear2000)}));
    Ok(source.Call("НоваяСтрока"_1251));
    // Row 2 differs from row 1 on purpose: А holds a number under a text, and Б, В and Г stay
    // unset. Unset cells then show the default of the type taken from row 1: 0 for Б, 30.12.1899
    // (automation date zero) for В, and an empty value for Г.
    Ok(source.Call("УстановитьЗначение"_1251, {2, "А"_1251, 3}));
    return source;
  }
};

TEST_F(Load, AHostValueTableGivesNewColumnsTheTypesOfItsFirstRow) {
  table = NewTable();
  THostObject source = HostTable();
  Ok(table.Run("Загрузить"_1251, {TVariant(source.Dispatch())}));
  // A text makes an object column, not a string column.
  EXPECT_EQ(TableText(table),
            "А:Объект|Б:Число|В:Дата|Г:Объект|\n"
            "'т'|1.5|#01.01.2000#|<>|\n"
            "3|0|#30.12.1899#|<>|"_1251);
  // A load that replaces the contents leaves no current line, although two lines came in.
  EXPECT_EQ(IntOf(table.Get("НомерСтроки"_1251)), 0);

  // Without rows every new column is an object column.
  THostObject empty = host.CreateObject("ТаблицаЗначений"_1251);
  Ok(empty.Call("НоваяКолонка"_1251, {"Д"_1251}));
  // Flag 1 keeps the two lines loaded above, and a source without rows adds none, so the count
  // stays 2 while column Д still joins the table.
  Ok(table.Run("Загрузить"_1251, {TVariant(empty.Dispatch()), "", 1}));
  EXPECT_EQ(IntOf(table.Call("КоличествоСтрок"_1251)), 2);
  EXPECT_EQ(table.Call("ТипКолонки"_1251, {"Д"_1251}).Text(), "Объект"_1251);
}

TEST_F(Load, FlagOneKeepsTheLinesAndTheCursorAndChecksTheTypes) {
  table = NewTable();
  Ok(table.Call("НоваяКолонка"_1251, {"Строка: Б"_1251}));
  Ok(table.Call("НоваяСтрока"_1251));
  Ok(table.Set("Б"_1251, "было"_1251));
  THostObject source = HostTable();
  // The conflict comes from the type named in the list. Б is already Строка here, so asking for
  // Число is refused before any column or line is added.
  ExpectFailure(table.Run("Загрузить"_1251, {TVariant(source.Dispatch()), "Б: Число"_1251, 1}),
                "Для колонки Б не совпадают типы, существующий = Строка, загружаемый = Число"_1251);
  EXPECT_EQ(TableText(table), "Б:Строка|\n'было'|"_1251);

  // Without a type in the list, Б keeps its existing Строка, so 1.5 arrives as '1.5' and the unset
  // cell of row 2 as ''. The line that was already there gets '' in the new column Имя.
  Ok(table.Run("Загрузить"_1251, {TVariant(source.Dispatch()), "Б, А: Строка как Имя"_1251, 1}));
  EXPECT_EQ(TableText(table), "Б:Строка|Имя:Строка|\n'было'|''|\n'1.5'|'т'|\n''|'3'|"_1251);
  EXPECT_EQ(IntOf(table.Get("НомерСтроки"_1251)), 1);
}

TEST_F(Load, AValueListGivesAValueColumnAndAStringPresentationColumn) {
  table = NewTable();
  THostObject list = host.CreateObject("СписокЗначений"_1251);
  Ok(list.Call("ДобавитьЗначение"_1251, {5, "пять"_1251}));
  // The first value, 5, makes the column Число, so this text cannot be kept and loads as 0. The
  // missing presentation loads as an empty string.
  Ok(list.Call("ДобавитьЗначение"_1251, {"т"_1251}));
  Ok(table.Run("Загрузить"_1251, {TVariant(list.Dispatch())}));
  EXPECT_EQ(TableText(table), "Значение:Число|Представление:Строка|\n5|'пять'|\n0|''|"_1251);

  THostObject empty = host.CreateObject("СписокЗначений"_1251);
  // With no first value to look at, the value column falls back to Объект, while Представление is
  // Строка regardless. No flag is passed, so the columns of the previous load are replaced.
  Ok(table.Run("Загрузить"_1251,
               {TVariant(empty.Dispatch()), "Значение как З, Представление"_1251}));
  EXPECT_EQ(TableText(table), "З:Объект|Представление:Строка|"_1251);
}

TEST_F(Load, AQueryIsReadFromItsFirstRecordWhereverAScriptLeftIt) {
  THostObject query = THostObject::Adopt(MakeQueryResultWith(
      {std::string("Товар"_1251), std::string("Цена"_1251), std::string("Когда"_1251)},
      {{TVariant("чай"_1251), TVariant(10.5), testing::DateVariant(kNewYear2000)},
       {TVariant("сахар"_1251), TVariant(20), testing::DateVariant(kNewYear2000 + 1)}}));
  // Two successful steps leave the query on its second and last record; a load that went on from
  // there would miss 'чай'.
  EXPECT_EQ(IntOf(query.Call("Группировка"_1251)), 1);
  EXPECT_EQ(IntOf(query.Call("Группировка"_1251)), 1);
  table = NewTable();
  // Товар needs its type spelled out, since a text as first value would make it Объект. Цена and
  // Когда take theirs from the first record.
  Ok(table.Run("Загрузить"_1251, {TVariant(query.Dispatch()), "Товар: Строка, Цена, Когда"_1251}));
  EXPECT_EQ(TableText(table),
            "Товар:Строка|Цена:Число|Когда:Дата|\n"
            "'чай'|10.5|#01.01.2000#|\n'сахар'|20|#02.01.2000#|"_1251);
}

TEST_F(Load, FromTableObjectsItselfIncluded) {
  table = Sample();
  THostObject other = NewTable();
  Ok(other.Run("Загрузить"_1251, {TVariant(table.Dispatch()), "Имя как Название, Номер"_1251}));
  EXPECT_EQ(TableText(other), "Название:Строка|Номер:Целое|\n'первая'|1|\n'вторая'|2|"_1251);

  // The lines being added are not read as source again: two lines become 4 and the load ends.
  Ok(other.Run("Загрузить"_1251, {TVariant(other.Dispatch()), "", 1}));
  EXPECT_EQ(IntOf(other.Call("КоличествоСтрок"_1251)), 4);
  // Without a flag the object is emptied before its lines are read, so neither lines nor columns
  // remain.
  Ok(other.Run("Загрузить"_1251, {TVariant(other.Dispatch())}));
  EXPECT_EQ(TableText(other), "");
}

TEST_F(Load, WithFlagZeroARefusedColumnListLeavesTheObjectAsItWas) {
  THostObject hostTable = HostTable();
  THostObject list = host.CreateObject("СписокЗначений"_1251);
  Ok(list.Call("ДобавитьЗначение"_1251, {5, "пять"_1251}));
  THostObject query = THostObject::Adopt(
      MakeQueryResultWith({std::string("Товар"_1251)}, {{TVariant("чай"_1251)}}));
  THostObject object = Sample();
  Ok(table.Call("НоваяКолонка"_1251, {"Целое: Было"_1251}));
  Ok(table.Call("НоваяСтрока"_1251));
  Ok(table.Set("Было"_1251, 5));
  const std::string before = TableText(table);
  struct Case {
    TVariant Source;
    std::string_view Columns;
    std::string_view Message;
  };
  // The cases fail at different steps. Нет is not among the source's columns; 2 gets past that
  // lookup but cannot name a new column; Ёрш is refused as a new name; LineNum collides with a
  // property the object already has.
  const Case cases[] = {
      {TVariant(hostTable.Dispatch()), "А, Нет"_1251,
       "Колонка не найдена: Нет (существующие=А,Б,В,Г)"_1251},
      {TVariant(hostTable.Dispatch()), "2"_1251, "Неправильное имя для новой колонки: 2"_1251},
      {TVariant(list.Dispatch()), "Значение, Нет"_1251,
       "Колонка не найдена: Нет (существующие=Значение,Представление)"_1251},
      {TVariant(query.Dispatch()), "Товар как Ёрш"_1251,
       "Неправильное имя для новой колонки: Ёрш"_1251},
      {TVariant(object.Dispatch()), "Имя, Нет"_1251,
       "Колонка не найдена: Нет (существующие=Номер,Сумма,Имя,День,Что)"_1251},
      {TVariant(object.Dispatch()), "Имя как LineNum"_1251,
       "Свойство уже существует: LineNum"_1251},
      // The object itself as the source: refused before it is emptied.
      {TVariant(table.Dispatch()), "Нет"_1251, "Колонка не найдена: Нет (существующие=Было)"_1251},
  };
  // The table is not rebuilt between cases, so a case that altered it would also fail the ones
  // after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Message));
    ExpectFailure(table.Run("Загрузить"_1251, {c.Source, c.Columns, 0}), c.Message);
    EXPECT_EQ(TableText(table), before);
    // Reading through the property shows more than the text does: the cursor is still on the line
    // and Было still works as a property.
    EXPECT_EQ(IntOf(table.Get("Было"_1251)), 5);
  }
  // Loaded from itself with flag 0 it ends empty whatever columns the list names.
  Ok(table.Run("Загрузить"_1251, {TVariant(table.Dispatch()), "Было"_1251, 0}));
  EXPECT_EQ(TableText(table), "");
}

TEST_F(Load, WhatCannotBeLoadedIsRefusedAndTheObjectStaysAsItWas) {
  struct Case {
    TVariant Source;
    std::string_view Message;
  };
  THostObject catalog = host.MakeProbe(EProbeKind::Catalog);
  // The kind of source decides the message: a number is taken as a reference to an existing table,
  // whether whole or fractional, a string as a file name, and other unsupported values are named
  // by their type.
  const Case cases[] = {
      {TVariant(123456), "Числовым параметром должна указываеться существующая таблица"_1251},
      {TVariant(-1.5), "Числовым параметром должна указываеться существующая таблица"_1251},
      {testing::DateVariant(kNewYear2000),
       "Попытка загрузить таблицу из неподдерживаемого типа: Дата"_1251},
      {TVariant(catalog.Dispatch()),
       "Попытка загрузить таблицу из неподдерживаемого типа: Справочник"_1251},
      {TVariant("нет такого файла.mvx"_1251),
       "Файл для загрузки не найден: нет такого файла.mvx"_1251},
  };
  table = Sample();
  const std::string before = TableText(table);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Message));
    ExpectFailure(table.Run("Загрузить"_1251, {c.Source}), c.Message);
    EXPECT_EQ(TableText(table), before);
  }
  // Without a source.
  ExpectFailure(table.Run("Загрузить"_1251),
                "Попытка загрузить таблицу из неподдерживаемого типа: Неопределенный"_1251);
}

TEST_F(Load, RoundTripsThroughAHostValueTableAndAValueListKeepEveryTypeAndValue) {
  table = Sample();
  const std::string sample = TableText(table);
  // The types are spelled out because values alone would not restore them: the texts in Имя would
  // give an Объект column.
  const std::string_view typed =
      "Номер: Целое, Сумма: Число, Имя: Строка, День: Дата, Что: Объект"_1251;

  TVariant hostTable = Ok(table.Call("Выгрузить"_1251, {"тз"_1251}));
  THostObject back = NewTable();
  Ok(back.Run("Загрузить"_1251, {hostTable, typed}));
  EXPECT_EQ(TableText(back), sample);

  // A value list holds one column as values: each column goes out and comes back in turn.
  THostObject columns = NewTable();
  // Each entry is split at its colon into name and type, so it must contain no spaces around it.
  for (std::string_view column : {"Номер:Целое"_1251, "Сумма:Число"_1251, "Имя:Строка"_1251,
                                  "День:Дата"_1251, "Что:Объект"_1251}) {
    const std::string name(column.substr(0, column.find(':')));
    const std::string type(column.substr(column.find(':') + 1));
    TVariant list = Ok(table.Call("Выгрузить"_1251, {"сз"_1251, TVariant(std::string_view(name))}));
    // For Номер the list reads "Значение: Целое как Номер". Flag 1 lets the five loads gather in
    // one object, each adding a column and two lines.
    Ok(columns.Run("Загрузить"_1251,
                   {list,
                    TVariant(std::string_view(std::string("Значение: "_1251) + type +
                                              std::string(" как "_1251) + name)),
                    1}));
  }
  // Each load added its own lines; the values sit in the lines of their own load.
  EXPECT_EQ(IntOf(columns.Call("КоличествоСтрок"_1251)), 10);
  for (int32_t c = 1; c <= 5; ++c) {
    for (int32_t line = 1; line <= 2; ++line) {
      EXPECT_EQ(Shown(columns.Call("ПолучитьЗначение"_1251, {(c - 1) * 2 + line, c}).Value.Get()),
                Shown(table.Call("ПолучитьЗначение"_1251, {line, c}).Value.Get()));
    }
  }
  // Only the header is compared, up to the first line break, because the gathered object has 10
  // lines against the sample's 2.
  EXPECT_EQ(TableText(columns).substr(0, TableText(columns).find('\n')),
            sample.substr(0, sample.find('\n')));
}

}  // namespace
}  // namespace morvanix::testhost
