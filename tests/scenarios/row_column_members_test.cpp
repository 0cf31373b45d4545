// A script author builds and edits a table: lines, columns, cells by line and column or at the
// current line, renaming, copying and clearing, and the column properties that follow the columns.
// Every failure is one "!!!" line in the message window and a failed statement.

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/table_session.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using platform::TVariant;

// Edits a table object through its line, column and cell members and checks the returned
// positions, the resulting cells and the exact error texts. Int, Number, Text and Run work on the
// fixture's table member, so a test that needs several tables swaps a new one into it. Scripts
// count lines and columns from 1. The cursor НомерСтроки is state that the calls share: a new line
// moves it, deleting and clearing adjust it, and Установить and Получить work at it, so the order
// of statements within a test matters.
std::string S(std::string_view text) { return std::string(text); }

// Adds a one-line picture of the columns, so that a single comparison checks their names, types
// and order.
class RowColumnMembers : public testing::TTableSession {
 protected:
  // "Name:Type, ..." of every column, in order.
  std::string Columns() {
    std::string shape;
    // The columns are asked for by number from 1 to this count, and a table without columns gives
    // the empty text. Two columns read like "А:Строка, Б:Дата".
    const int32_t count = Int("КоличествоКолонок"_1251);
    for (int32_t i = 1; i <= count; ++i) {
      if (i > 1) shape += ", ";
      shape += Text("НазваниеКолонки"_1251, {i}) + ":" + Text("ТипКолонки"_1251, {i});
    }
    return shape;
  }
};

TEST_F(RowColumnMembers, NewLineAppendsOrInsertsAndBecomesTheCurrentLine) {
  EXPECT_EQ(Int("НоваяКолонка"_1251, {"Целое: Н"_1251}), 1);
  EXPECT_EQ(Int("НоваяСтрока"_1251), 1);
  EXPECT_EQ(LineNum(), 1);
  ASSERT_TRUE(table.Set("Н"_1251, 10).Ok());

  // Before line 1, then after the last line with -2.
  EXPECT_EQ(Int("НоваяСтрока"_1251, {1}), 1);
  ASSERT_TRUE(table.Set("Н"_1251, 20).Ok());
  // -2 asks for a line after the last one, and the answer is the number of the new line, 3 here.
  EXPECT_EQ(Int("НоваяСтрока"_1251, {-2}), 3);
  EXPECT_EQ(LineNum(), 3);
  ASSERT_TRUE(table.Set("Н"_1251, 30).Ok());
  // A text that holds a number works as a line number; the new line takes place 2 and the lines
  // from there on move down.
  EXPECT_EQ(Int("НоваяСтрока"_1251, {"2"_1251}), 2);
  EXPECT_EQ(Int("КоличествоСтрок"_1251), 4);

  // The column grows as 10, then 20 10, then 20 10 30, then 20 0 10 30. The 0 is the initial value
  // of the line inserted last, whose cell was never set.
  const int32_t expected[] = {20, 0, 10, 30};
  for (int32_t line = 1; line <= 4; ++line)
    EXPECT_EQ(Int("ПолучитьЗначение"_1251, {line, "Н"_1251}), expected[line - 1]) << line;
  ExpectNoMessages();

  ExpectFailure(table.Call("НоваяСтрока"_1251, {6}), "Неверный номер строки 6, допустимые 1..4"_1251);
  ExpectFailure(table.Call("НоваяСтрока"_1251, {0}), "Неверный номер строки 0, допустимые 1..4"_1251);
  EXPECT_EQ(Int("КоличествоСтрок"_1251), 4);
  // The refused calls moved nothing: the cursor is still on the line inserted last.
  EXPECT_EQ(LineNum(), 2);
}

// Lines exist independently of columns, so they can be added and counted before there is any cell
// to hold.
TEST_F(RowColumnMembers, NewLineOnATableWithoutColumnsCountsLines) {
  EXPECT_EQ(Int("НоваяСтрока"_1251), 1);
  EXPECT_EQ(Int("НоваяСтрока"_1251), 2);
  EXPECT_EQ(Int("КоличествоСтрок"_1251), 2);
  EXPECT_EQ(Int("КоличествоКолонок"_1251), 0);
  // A text that is no number counts as 0 and is refused as a line number; it is not treated as a
  // missing argument, which would append.
  ExpectFailure(table.Call("НоваяСтрока"_1251, {"НеЧисло"_1251}),
                "Неверный номер строки 0, допустимые 1..2"_1251);
}

TEST_F(RowColumnMembers, NewColumnReadsListsWithTypesCarriedOver) {
  struct Case {
    std::string_view List;
    std::string_view Type;  // empty: the stored default, "Объект"
    int32_t Result;         // 0: the statement fails with Error
    std::string_view Columns;
    std::string_view Error;
  };
  // A type given with an entry holds for the entries after it, and the second parameter covers
  // those before the first such type: with "А, Дата:Б, В" and "Строка", А is a string and both Б
  // and В are dates. Type names work in any letter case, and "3" is the code of Число. A comma at
  // the very end is accepted, but a blank after it counts as an entry without a name and fails.
  const Case cases[] = {
      {"Число: Сумма, Количество, Строка: Имя"_1251, {}, 1,
       "Сумма:Число, Количество:Число, Имя:Строка"_1251, {}},
      {"А"_1251, {}, 1, "А:Объект"_1251, {}},
      {"А, Дата:Б, В"_1251, "Строка"_1251, 1, "А:Строка, Б:Дата, В:Дата"_1251, {}},
      {" целое : А , б "_1251, {}, 1, "А:Целое, б:Целое"_1251, {}},
      {"А,"_1251, {}, 1, "А:Объект"_1251, {}},
      {"\tА\r\n,\nБ"_1251, "3"_1251, 1, "А:Число, Б:Число"_1251, {}},
      {""_1251, {}, -1, ""_1251, {}},
      {"   "_1251, {}, 0, ""_1251, "Неверный синтаксис колонки:    "_1251},
      {"А, "_1251, {}, 0, "А:Объект"_1251, "Неверный синтаксис колонки:  "_1251},
      {"А, 1Б"_1251, {}, 0, "А:Объект"_1251, "Неверный синтаксис колонки:  1Б"_1251},
      {"А Б, В"_1251, {}, 0, "А:Объект"_1251, "Пропущена запятая: Б, В"_1251},
      {"А: Б: В"_1251, {}, 0, ""_1251, "Неправильный тип колонки: А"_1251},
      {"А, Б"_1251, "Пусто"_1251, 0, ""_1251, "Неправильный тип колонки: Пусто"_1251},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.List));
    THostObject fresh = host.CreateObject("AddIn.Morvanix"_1251);
    // Each case needs a table where its names are still free. The swap puts the new table where
    // the helpers look and leaves the previous one in fresh until the iteration ends.
    std::swap(table, fresh);
    // A missing type parameter and an empty one are different calls: the missing one brings in the
    // default Объект, the empty one means no type at all. An empty Type therefore has to select
    // the call with one argument.
    TCallResult result = c.Type.empty() ? table.Call("НоваяКолонка"_1251, {c.List})
                                        : table.Call("НоваяКолонка"_1251, {c.List, c.Type});
    if (c.Result == 0) {
      ExpectFailure(result, c.Error);
    } else {
      EXPECT_TRUE(result.Ok()) << Errors();
      EXPECT_EQ(result.Value.Type(), VT_I4);
      EXPECT_EQ(result.Value.Get().lVal, c.Result);
      ExpectNoMessages();
    }
    // Checked after failures too, because a list is worked through from left to right: "А, 1Б"
    // fails at its second entry and keeps А. A wrong default type, as with "Пусто", is refused
    // before the first column.
    EXPECT_EQ(Columns(), S(c.Columns));
  }
}

TEST_F(RowColumnMembers, NewColumnWithoutAnyTypeCreatesNothingFromThatEntryOn) {
  // The entry brings its own type, so the empty default is not needed.
  EXPECT_EQ(Int("НоваяКолонка"_1251, {"Строка: А"_1251, ""_1251}), 1);
  // No type before the first entry and an empty default: nothing can be made.
  ExpectFailure(table.Call("НоваяКолонка"_1251, {"Б, В"_1251, ""_1251}),
                "Неопределен тип создаваемой колонки:  В"_1251);
  // Б was not made, and the column of the earlier call is untouched. The message quotes what
  // follows the entry without a type, here " В".
  EXPECT_EQ(Columns(), "А:Строка"_1251);
}

// Both parameters are taken as text whatever their kind; a null is the empty text here.
TEST_F(RowColumnMembers, NewColumnTakesANullAsTheEmptyText) {
  // Built by hand because a null differs from the empty variant that TVariant() gives; VT_NULL has
  // no data beside its type, so setting vt is enough.
  VARIANT raw;
  VariantInit(&raw);
  raw.vt = VT_NULL;
  const TVariant null = TVariant::Adopt(raw);
  // A null list behaves like the list "", which creates nothing and answers -1 without an error.
  EXPECT_EQ(Int("НоваяКолонка"_1251, {null}), -1);
  EXPECT_EQ(Int("НоваяКолонка"_1251, {null, null}), -1);
  // The null default is no obstacle here, since the entry names its type itself.
  EXPECT_EQ(Int("НоваяКолонка"_1251, {"Число: А"_1251, null}), 1);
  ExpectNoMessages();
  // Nothing follows Б in the list, so the message ends after its colon. The Число of the earlier
  // call does not carry over into this one.
  ExpectFailure(table.Call("НоваяКолонка"_1251, {"Б"_1251, null}),
                "Неопределен тип создаваемой колонки: "_1251);
  // Other kinds are their text: a number names the type by its code.
  EXPECT_EQ(Int("НоваяКолонка"_1251, {"В"_1251, 2}), 2);
  // Code 2 is Строка. В is the second column because the failed Б left none behind.
  EXPECT_EQ(Columns(), "А:Число, В:Строка"_1251);
}

TEST_F(RowColumnMembers, NewColumnAnswersTheFirstNewColumnAndGivesEveryLineItsInitialValue) {
  EXPECT_EQ(Int("НоваяКолонка"_1251, {"А, Б"_1251}), 1);
  EXPECT_EQ(Int("НоваяСтрока"_1251), 1);
  // Two columns are added after А and Б, and the answer is the place of the first of them.
  EXPECT_EQ(Int("НоваяКолонка"_1251, {"Число: В, Строка: Г"_1251}), 3);
  EXPECT_EQ(Number("ПолучитьЗначение"_1251, {1, "В"_1251}), 0.0);
  EXPECT_EQ(Text("Получить"_1251, {"Г"_1251}), "");
  // Columns are properties under their names, in any letter case.
  ASSERT_TRUE(table.Set("в"_1251, 2.5).Ok());
  // Column 3 is В, so the value written through the property "в" is read back from the same cell
  // by number.
  EXPECT_EQ(Number("Получить"_1251, {3}), 2.5);
  // A name taken by a column, in another letter case, stops the list there.
  ExpectFailure(table.Call("НоваяКолонка"_1251, {"Д, а"_1251}),
                "Колонка с указаным именем уже существует: а(существующие=А,Б,В,Г,Д)"_1251);
  // Д came before the refused name and stays, which makes five columns, and it has its property as
  // well.
  EXPECT_EQ(Int("КоличествоКолонок"_1251), 5);
  EXPECT_TRUE(table.Knows("Д"_1251));
}

TEST_F(RowColumnMembers, AColumnNamedLikeAnotherPropertyStaysInTheTableWithoutAProperty) {
  // The second column is added before its property is refused, so the list stops with НомерСтроки
  // already in the table and Б never reached.
  ExpectFailure(table.Call("НоваяКолонка"_1251, {"А, НомерСтроки, Б"_1251}),
                "Свойство уже существует: НомерСтроки"_1251);
  EXPECT_EQ(Columns(), "А:Объект, НомерСтроки:Объект"_1251);
  EXPECT_EQ(Int("НоваяСтрока"_1251), 1);
  // The property is still the cursor's; the column is reached by name through the members.
  EXPECT_EQ(LineNum(), 1);
  Run("Установить"_1251, {"НомерСтроки"_1251, "ячейка"_1251});
  EXPECT_EQ(Text("ПолучитьЗначение"_1251, {1, "НомерСтроки"_1251}), "ячейка"_1251);

  // Deleting, renaming or clearing such a column leaves the cursor's property alone.
  EXPECT_EQ(Int("УдалитьКолонку"_1251, {"НомерСтроки"_1251}), 2);
  EXPECT_EQ(LineNum(), 1);
  EXPECT_EQ(Int("НоваяКолонка"_1251, {"В"_1251}), 2);
  // The statement fails on the property, yet the column bears the new name afterwards, unlike
  // after a name refused as taken by another column or as malformed.
  ExpectFailure(table.Call("ПереименоватьКолонку"_1251, {"В"_1251, "НомерСтроки"_1251}),
                "Свойство уже существует: НомерСтроки"_1251);
  EXPECT_EQ(Text("НазваниеКолонки"_1251, {2}), "НомерСтроки"_1251);
  // The column has no property at this point; renaming it to a free name gives it one.
  Run("ПереименоватьКолонку"_1251, {2, "Г"_1251});
  EXPECT_TRUE(table.Knows("Г"_1251));
  ExpectFailure(table.Run("ПереименоватьКолонку"_1251, {"Г"_1251, "НомерСтроки"_1251}),
                "Свойство уже существует: НомерСтроки"_1251);
  // The column is once more named НомерСтроки when the table is cleared, so clearing must not take
  // the cursor's property along with the columns' own.
  Run("Очистить"_1251);
  EXPECT_TRUE(table.Knows("НомерСтроки"_1251));
  EXPECT_EQ(LineNum(), 0);
  // The cursor accepts -2 even though the table has no lines; whether it names a line is checked
  // only when a cell is used.
  ASSERT_TRUE(table.Set("НомерСтроки"_1251, -2).Ok());
  EXPECT_EQ(LineNum(), -2);
  ExpectNoMessages();
}

TEST_F(RowColumnMembers, DeleteColumnDeletesExactlyTheListedColumnsOnce) {
  // Result is the number of the first column the list names, as counted before deleting. Left is
  // collected from the properties and LeftCount from the table, so a column and its property must
  // disappear together.
  struct Case {
    TVariant Columns;
    int32_t Result;
    std::string_view Left;
    int32_t LeftCount;
  };
  // "Г, Б" answers 4 because Г is named first, although Б stands earlier in the table. Numbers
  // refer to the places before the call: in "1, А, 4, Г" 1 and 4 are А and Г again, and each is
  // deleted once. The fraction of 2.7 is cut off, the characters before "г" do not keep it from
  // naming Г, and an empty list deletes nothing and answers 0.
  const Case cases[] = {
      {TVariant("Г, Б"_1251), 4, "А, В"_1251, 2},
      {TVariant("б,+*г"_1251), 2, "А, В"_1251, 2},
      {TVariant(3), 3, "А, Б, Г"_1251, 3},
      {TVariant(2.7), 2, "А, В, Г"_1251, 3},
      {TVariant("А, А"_1251), 1, "Б, В, Г"_1251, 3},
      {TVariant("1, А, 4, Г"_1251), 1, "Б, В"_1251, 2},
      {TVariant(""_1251), 0, "А, Б, В, Г"_1251, 4},
  };
  for (const Case& c : cases) {
    THostObject fresh = host.CreateObject("AddIn.Morvanix"_1251);
    std::swap(table, fresh);
    ASSERT_EQ(Int("НоваяКолонка"_1251, {"Число: А, Б, В, Г"_1251}), 1);
    EXPECT_EQ(Int("НоваяСтрока"_1251), 1);
    EXPECT_EQ(Int("УдалитьКолонку"_1251, {c.Columns}), c.Result);
    std::string left;
    for (std::string_view name : {"А"_1251, "Б"_1251, "В"_1251, "Г"_1251}) {
      // Knows asks for the property, so a deleted column whose property remained would show up in
      // left.
      if (!table.Knows(name)) continue;
      if (!left.empty()) left += ", ";
      left += S(name);
    }
    EXPECT_EQ(left, S(c.Left)) << c.Result;
    EXPECT_EQ(Int("КоличествоКолонок"_1251), c.LeftCount);
    ExpectNoMessages();
  }
}

TEST_F(RowColumnMembers, DeleteColumnChecksTheWholeListBeforeDeletingAny) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"А, Б"_1251}), 1);
  // А is valid and comes first, yet it must survive because Х further on names no column.
  ExpectFailure(table.Call("УдалитьКолонку"_1251, {"А, Х"_1251}),
                "Неверное имя колонки: Х (существующие=А,Б)"_1251);
  // The message counts columns from 0, so the script's 5 appears as 4.
  ExpectFailure(table.Call("УдалитьКолонку"_1251, {5}),
                "Неправильный номер колонки: 4 (Count = 2)"_1251);
  EXPECT_EQ(Columns(), "А:Объект, Б:Объект"_1251);
  EXPECT_TRUE(table.Knows("А"_1251));
}

TEST_F(RowColumnMembers, DeleteLineKeepsTheCursorOnALine) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"Целое: Н"_1251}), 1);
  // The lines hold 10, 20 and 30, so the value at the cursor tells later which line is left.
  for (int32_t i = 1; i <= 3; ++i) {
    EXPECT_EQ(Int("НоваяСтрока"_1251), i);
    Run("Установить"_1251, {"Н"_1251, i * 10});
  }
  // The current line is the last one: deleting it moves the cursor to the new last line.
  EXPECT_EQ(Int("УдалитьСтроку"_1251), 3);
  EXPECT_EQ(LineNum(), 2);
  EXPECT_EQ(Int("УдалитьСтроку"_1251, {1}), 1);
  EXPECT_EQ(LineNum(), 1);
  EXPECT_EQ(Int("Получить"_1251, {"Н"_1251}), 20);
  // -2 stands for the end of the table only when a line is added; for deleting it names no line.
  ExpectFailure(table.Call("УдалитьСтроку"_1251, {-2}),
                "Неверный номер строки -2, допустимые 1..1"_1251);
  ExpectFailure(table.Call("УдалитьСтроку"_1251, {2}),
                "Неверный номер строки 2, допустимые 1..1"_1251);
  EXPECT_EQ(Int("УдалитьСтроку"_1251), 1);
  // The last line is gone, so the cursor has nowhere to stand and becomes 0.
  EXPECT_EQ(LineNum(), 0);
  EXPECT_EQ(Int("КоличествоСтрок"_1251), 0);
  // Without an argument the current line is deleted; the cursor is 0, so 0 is the number refused,
  // and an empty table shows its range as 1..0.
  ExpectFailure(table.Call("УдалитьСтроку"_1251), "Неверный номер строки 0, допустимые 1..0"_1251);
}

TEST_F(RowColumnMembers, DeleteLinesEmptiesTheTableAndTheCursor) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"А"_1251}), 1);
  Int("НоваяСтрока"_1251);
  Int("НоваяСтрока"_1251);
  Run("УдалитьСтроки"_1251);
  EXPECT_EQ(Int("КоличествоСтрок"_1251), 0);
  // Only the lines go; the column stays and keeps its property, as the read below shows.
  EXPECT_EQ(Int("КоличествоКолонок"_1251), 1);
  EXPECT_EQ(LineNum(), 0);
  // Reading a column through its property without a current line has its own message, which names
  // the column; Получить words the same situation differently.
  ExpectFailure(table.Get("А"_1251), "Не выбрана строка при чтении атрибута А"_1251);
}

TEST_F(RowColumnMembers, SetValueWritesARangeOfLines) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"Число: Ч, Строка: С"_1251}), 1);
  // On an empty table an empty first line does nothing; a given one has no line to name.
  Run("УстановитьЗначение"_1251, {TVariant(), "Ч"_1251, 1});
  ExpectFailure(table.Call("УстановитьЗначение"_1251, {1, "Ч"_1251, 1}),
                "Неверный номер строки 1, допустимые 1..0"_1251);
  for (int i = 0; i < 4; ++i) Int("НоваяСтрока"_1251);

  // Joins the four cells of С into one text, so each check also shows the lines that must not have
  // changed.
  auto strings = [&] {
    std::string cells;
    for (int32_t line = 1; line <= 4; ++line)
      cells += Text("ПолучитьЗначение"_1251, {line, "С"_1251}) + "|";
    return cells;
  };
  // An empty first line and no last line means the whole table.
  Run("УстановитьЗначение"_1251, {TVariant(), "С"_1251, "в"_1251});
  EXPECT_EQ(strings(), "в|в|в|в|"_1251);
  // A first line alone means just that line, not everything from it on.
  Run("УстановитьЗначение"_1251, {2, "С"_1251, "о"_1251});
  EXPECT_EQ(strings(), "в|о|в|в|"_1251);
  // With both lines given the range includes both ends, here 3 and 4.
  Run("УстановитьЗначение"_1251, {3, "С"_1251, "д"_1251, 4});
  EXPECT_EQ(strings(), "в|о|д|д|"_1251);
  Run("УстановитьЗначение"_1251, {TVariant(), "С"_1251, "н"_1251, 1});
  EXPECT_EQ(strings(), "н|о|д|д|"_1251);
  // Several columns at once, each converting the value to its own type.
  Run("УстановитьЗначение"_1251, {"2"_1251, "Ч, С"_1251, 7.25, 3.0});
  // The text "2" and the double 3.0 gave the range 2 to 3; С took 7.25 as text and Ч took it as a
  // number.
  EXPECT_EQ(strings(), "н|7.25|7.25|д|"_1251);
  EXPECT_EQ(Number("ПолучитьЗначение"_1251, {3, "Ч"_1251}), 7.25);
  EXPECT_EQ(Number("ПолучитьЗначение"_1251, {4, 1}), 0.0);
  ExpectNoMessages();

  // Both numbers exist as lines, but the range runs backwards, which has a message of its own.
  ExpectFailure(table.Call("УстановитьЗначение"_1251, {3, "С"_1251, "х"_1251, 2}),
                "Неверный интервал строк: 3 - 2"_1251);
  ExpectFailure(table.Call("УстановитьЗначение"_1251, {-2, "С"_1251, "х"_1251}),
                "Неверный номер строки -2, допустимые 1..4"_1251);
  ExpectFailure(table.Call("УстановитьЗначение"_1251, {1, "С"_1251, "х"_1251, 5}),
                "Неверный номер строки 5, допустимые 1..4"_1251);
  ExpectFailure(table.Call("УстановитьЗначение"_1251, {1, 3, "х"_1251}),
                "Неправильный номер колонки: 2 (Count = 2)"_1251);
  EXPECT_EQ(strings(), "н|7.25|7.25|д|"_1251);
}

TEST_F(RowColumnMembers, SetAndGetWorkOnTheCurrentLineOnly) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"Целое: А, Строка: Б"_1251}), 1);
  // A cursor of 0 is reported as no line chosen, while other cursor values that name no line are
  // reported by their number, as shown further down.
  ExpectFailure(table.Call("Получить"_1251, {"А"_1251}), "Не выбрана текущая строка"_1251);
  ExpectFailure(table.Run("Установить"_1251, {"А"_1251, 1}), "Не выбрана текущая строка"_1251);
  Int("НоваяСтрока"_1251);
  Int("НоваяСтрока"_1251);
  // One value goes into two columns: the integer column rounds 3.6 to 4, the string column keeps
  // "3.6".
  Run("Установить"_1251, {"А, Б"_1251, 3.6});
  EXPECT_EQ(Int("Получить"_1251, {"А"_1251}), 4);
  EXPECT_EQ(Text("Получить"_1251, {2}), "3.6"_1251);
  EXPECT_EQ(Int("ПолучитьЗначение"_1251, {1, "А"_1251}), 0);
  // Without a line the value is read from the current line.
  EXPECT_EQ(Int("ПолучитьЗначение"_1251, {TVariant(), "А"_1251}), 4);
  ExpectNoMessages();

  ExpectFailure(table.Call("Получить"_1251, {"Х"_1251}),
                "Неверное имя колонки: Х (существующие=А,Б)"_1251);
  ExpectFailure(table.Call("ПолучитьЗначение"_1251, {-2, "А"_1251}),
                "Неверный номер строки -2, допустимые 1..2"_1251);
  ExpectFailure(table.Call("ПолучитьЗначение"_1251, {3, "А"_1251}),
                "Неверный номер строки 3, допустимые 1..2"_1251);
  // A cursor of -2, or one past the last line after a selection walk, names no line.
  ASSERT_TRUE(table.Set("НомерСтроки"_1251, -2).Ok());
  ExpectFailure(table.Run("Установить"_1251, {"А"_1251, 1}),
                "Неверный номер строки -2, допустимые 1..2"_1251);
  ExpectFailure(table.Call("ПолучитьЗначение"_1251, {TVariant(), "А"_1251}),
                "Неверный номер строки -2, допустимые 1..2"_1251);
  EXPECT_EQ(Int("ВыбратьСтроки"_1251), 1);
  // The walk needs ВыбратьСтроки first; every call that answers 1 has moved to a line, and the
  // call that ends the loop leaves the cursor at 3, one past the two lines.
  while (Int("ПолучитьСтроку"_1251) == 1) {
  }
  EXPECT_EQ(LineNum(), 3);
  ExpectFailure(table.Call("Получить"_1251, {"А"_1251}),
                "Неверный номер строки 3, допустимые 1..2"_1251);
  // An explicit line does not depend on the cursor. The 4 also proves that the Установить refused
  // at cursor -2 wrote nothing.
  EXPECT_EQ(Int("ПолучитьЗначение"_1251, {2, 1}), 4);
}

TEST_F(RowColumnMembers, ColumnNumAnswersZeroForWhatNamesNoColumn) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"А, Б, В"_1251}), 1);
  struct Case {
    TVariant Column;
    int32_t Number;
  };
  // Spaces around a name are ignored, a text may hold a number, and 2.9 counts as 2. The value
  // 4294967298 is 2 to the power 32 plus 2: cut down to 32 bits it would become 2 and wrongly name
  // Б, so it has to answer 0.
  const Case cases[] = {
      {TVariant("Б"_1251), 2}, {TVariant("в"_1251), 3}, {TVariant(" В "_1251), 3},
      {TVariant(2), 2},        {TVariant(2.9), 2},      {TVariant("3"_1251), 3},
      {TVariant("Х"_1251), 0}, {TVariant(0), 0},        {TVariant(4), 0},
      {TVariant(-1), 0},       {TVariant(""_1251), 0},  {TVariant(), 0},
      // Doubles name the column whose name is the text of their whole part, however large.
      {TVariant(-2.5), 0},     {TVariant(1e10), 0},     {TVariant(-1e10), 0},
      {TVariant(4294967298.0), 0}, {TVariant(1e300), 0},
      {TVariant(std::numeric_limits<double>::quiet_NaN()), 0},
      {TVariant(std::numeric_limits<double>::infinity()), 0},
      {TVariant(-std::numeric_limits<double>::infinity()), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(Int("НомерКолонки"_1251, {c.Column}), c.Number);
  // A column that is not found is an ordinary answer here, so a script can use this member to test
  // for one.
  ExpectNoMessages();
}

// Wherever a member reads a 32-bit integer from a text (a cell of an integer column, a line
// number, a column number), the text of a number outside the range is refused with the message
// that number raises; inside the range the text reads as before: blanks and a sign first, then
// digits up to the first other character.
TEST_F(RowColumnMembers, ATextOfANumberOutsideTheIntegerRangeIsRefusedAsThatNumberIs) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"Целое: А, Б"_1251}), 1);
  for (int32_t line = 1; line <= 12; ++line) {
    Int("НоваяСтрока"_1251);
    ASSERT_TRUE(table.Set("А"_1251, line).Ok());
  }
  // The value a call answers, or the message it failed with.
  auto outcome = [&](const testhost::TCallResult& result) {
    if (result.Ok()) return std::to_string(result.Value.Get().lVal);
    const std::vector<std::string> errors = host.Errors();
    host.ClearMessages();
    return errors.size() == 1 ? errors[0] : Errors();
  };
  const std::string range = S("Число вне диапазона целых чисел: "_1251);
  const std::string noLine = S("Неверный номер строки "_1251);
  const std::string noColumn = S("Неверное имя колонки: "_1251);
  const std::string existing = S(" (существующие=А,Б)"_1251);
  struct Case {
    std::string_view Text;
    std::string Cell;    // Б of the current line after Б = Text (it held 5)
    std::string Line;    // ПолучитьЗначение(Text, "А")
    std::string Column;  // ПолучитьЗначение(1, Text)
  };
  const Case cases[] = {
      {"2147483647", "2147483647", noLine + S("2147483647, допустимые 1..12"_1251),
       noColumn + "2147483647" + existing},
      {"-2147483648", "-2147483648", noLine + S("-2147483648, допустимые 1..12"_1251),
       noColumn + "-2147483648" + existing},
      {"2147483648", range + "2147483648", range + "2147483648", range + "2147483648"},
      // A column is given by number only by a text that begins with a digit.
      {"-2147483649", range + "-2147483649", range + "-2147483649",
       noColumn + "-2147483649" + existing},
      {"12345678901", range + "12345678901", range + "12345678901", range + "12345678901"},
      {" +12кг"_1251, "12", "12", noColumn + S(" +12кг"_1251) + existing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(S(c.Text));
    ASSERT_TRUE(table.Set("Б"_1251, 5).Ok());
    const testhost::TCallResult written = table.Set("Б"_1251, TVariant(c.Text));
    EXPECT_EQ(written.Ok() ? outcome(table.Get("Б"_1251)) : outcome(written), c.Cell);
    if (!written.Ok()) {
      EXPECT_EQ(Int("Получить"_1251, {"Б"_1251}), 5);
    }
    EXPECT_EQ(outcome(table.Call("ПолучитьЗначение"_1251, {TVariant(c.Text), "А"_1251})), c.Line);
    EXPECT_EQ(outcome(table.Call("ПолучитьЗначение"_1251, {1, TVariant(c.Text)})), c.Column);
  }
  // A column list refuses such a number as a single column does; the column number of such a
  // text, like that of such a number, is 0.
  ExpectFailure(table.Run("Установить"_1251, {"А, 12345678901"_1251, 1}), range + "12345678901");
  EXPECT_EQ(Int("НомерКолонки"_1251, {"12345678901"_1251}), 0);
  ExpectNoMessages();
}

TEST_F(RowColumnMembers, ColumnNameAndTypeTakeANumberOrAName) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"Дата: Когда, Объект: Что"_1251}), 1);
  // The answer has the letter case the column was created with, not that of the argument.
  EXPECT_EQ(Text("НазваниеКолонки"_1251, {"когда"_1251}), "Когда"_1251);
  EXPECT_EQ(Text("ТипКолонки"_1251, {2.5}), "Объект"_1251);
  EXPECT_EQ(Text("ТипКолонки"_1251, {"Когда"_1251}), "Дата"_1251);
  // The number is again reported as counted from 0, so 0 appears as -1.
  ExpectFailure(table.Call("НазваниеКолонки"_1251, {0}),
                "Неправильный номер колонки: -1 (Count = 2)"_1251);
  // Unlike НомерКолонки, these two members fail when the name is unknown.
  ExpectFailure(table.Call("ТипКолонки"_1251, {"Где"_1251}),
                "Неверное имя колонки: Где (существующие=Когда,Что)"_1251);
}

TEST_F(RowColumnMembers, ClearLeavesNeitherColumnsNorTheirProperties) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"А, Б"_1251}), 1);
  Int("НоваяСтрока"_1251);
  // Opens a selection walk so that clearing has one to close.
  EXPECT_EQ(Int("ВыбратьСтроки"_1251), 1);
  Run("Очистить"_1251);
  EXPECT_EQ(Int("КоличествоКолонок"_1251), 0);
  EXPECT_EQ(Int("КоличествоСтрок"_1251), 0);
  EXPECT_EQ(LineNum(), 0);
  EXPECT_FALSE(table.Knows("А"_1251));
  EXPECT_FALSE(table.Knows("Б"_1251));
  // The selection walk is closed too.
  ExpectFailure(table.Call("ПолучитьСтроку"_1251), "Выборка не открыта"_1251);
  // The names are free again.
  EXPECT_EQ(Int("НоваяКолонка"_1251, {"Б, А"_1251}), 1);
  // Creating the columns again registers their properties anew, which would fail if clearing had
  // left the old ones behind.
  EXPECT_TRUE(table.Knows("А"_1251));
  ExpectNoMessages();
}

TEST_F(RowColumnMembers, RenameColumnMovesThePropertyToTheNewName) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"Строка: А, В"_1251}), 1);
  Int("НоваяСтрока"_1251);
  // The value is written under the old name and read under the new one, which shows that the cell
  // stays and only its name changes.
  ASSERT_TRUE(table.Set("А"_1251, "значение"_1251).Ok());
  Run("ПереименоватьКолонку"_1251, {"А"_1251, "Б"_1251});
  EXPECT_FALSE(table.Knows("А"_1251));
  EXPECT_EQ(table.Get("Б"_1251).Text(), "значение"_1251);
  EXPECT_EQ(Text("НазваниеКолонки"_1251, {1}), "Б"_1251);
  ExpectNoMessages();

  // A refused name leaves the column and its property as they were.
  ExpectFailure(table.Run("ПереименоватьКолонку"_1251, {"Б"_1251, "в"_1251}),
                "Колонка с указаным именем уже существует: в(существующие=Б,В)"_1251);
  // A column name cannot begin with a digit, the same rule that stops "1Б" in a list of new
  // columns.
  ExpectFailure(table.Run("ПереименоватьКолонку"_1251, {1, "1Б"_1251}),
                "Неправильное имя для новой колонки: 1Б"_1251);
  // The new name has to be a text; a number is refused here, whereas НоваяКолонка takes its
  // parameters as text whatever their kind.
  ExpectFailure(table.Run("ПереименоватьКолонку"_1251, {1, 5}),
                "Неверный тип параметра нового названия"_1251);
  EXPECT_EQ(table.Get("Б"_1251).Text(), "значение"_1251);
  EXPECT_EQ(Columns(), "Б:Строка, В:Строка"_1251);
  // The column's own name in another case is taken too.
  ExpectFailure(table.Run("ПереименоватьКолонку"_1251, {"Б"_1251, "б"_1251}),
                "Колонка с указаным именем уже существует: б(существующие=Б,В)"_1251);
  EXPECT_TRUE(table.Knows("Б"_1251));
}

TEST_F(RowColumnMembers, CopyColumnConvertsEveryLineToTheTargetType) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"Строка: С, Число: Ч, Целое: Ц, Объект: О"_1251}), 1);
  // The last text is no number and becomes 0 in the number column without an error.
  const char* texts[] = {"12.5", "-3.75", "x"};
  for (const char* text : texts) {
    Int("НоваяСтрока"_1251);
    ASSERT_TRUE(table.Set("С"_1251, text).Ok());
  }
  // The target comes first and the source second. This copy has to run before the next one, which
  // reads Ч.
  Run("КопиКолонку"_1251, {"Ч"_1251, "С"_1251});
  // Columns given by number: 2 is Ч and 3 is Ц. Copying a number into an integer column cuts the
  // fraction off towards zero, so 12.5 gives 12 and -3.75 gives -3, whereas Установить rounds 3.6
  // to 4.
  Run("КопиКолонку"_1251, {3, 2});
  Run("КопиКолонку"_1251, {"О"_1251, "С"_1251});
  const double numbers[] = {12.5, -3.75, 0.0};
  const int32_t integers[] = {12, -3, 0};
  for (int32_t line = 1; line <= 3; ++line) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Number("ПолучитьЗначение"_1251, {line, "Ч"_1251}), numbers[line - 1]);
    EXPECT_EQ(Int("ПолучитьЗначение"_1251, {line, "Ц"_1251}), integers[line - 1]);
    EXPECT_EQ(Text("ПолучитьЗначение"_1251, {line, "О"_1251}), texts[line - 1]);
  }
  // And back: numbers become their text.
  Run("КопиКолонку"_1251, {"С"_1251, "Ц"_1251});
  EXPECT_EQ(Text("ПолучитьЗначение"_1251, {2, "С"_1251}), "-3");
  ExpectNoMessages();
  // The existing names are listed in alphabetical order, not in the order of the columns, which is
  // С, Ч, Ц, О.
  ExpectFailure(table.Run("КопиКолонку"_1251, {"С"_1251, "Х"_1251}),
                "Неверное имя колонки: Х (существующие=О,С,Ц,Ч)"_1251);
}

TEST_F(RowColumnMembers, CopyColumnKeepsTheLinesCopiedBeforeAFailingOne) {
  ASSERT_EQ(Int("НоваяКолонка"_1251, {"Строка: С, Дата: Д"_1251}), 1);
  // The unreadable date stands between two good ones, so the test can tell lines copied before the
  // failure from lines never reached.
  for (std::string_view text : {"01.02.2003"_1251, "не дата"_1251, "05.06.2007"_1251}) {
    Int("НоваяСтрока"_1251);
    ASSERT_TRUE(table.Set("С"_1251, text).Ok());
  }
  ExpectFailure(table.Run("КопиКолонку"_1251, {"Д"_1251, "С"_1251}),
                "Неверный формат даты: не дата"_1251);
  EXPECT_EQ(Text("ТипКолонки"_1251, {"Д"_1251}), "Дата"_1251);
  TCallResult first = table.Call("ПолучитьЗначение"_1251, {1, "Д"_1251});
  ASSERT_EQ(first.Value.Type(), VT_DATE);
  EXPECT_NE(first.Value.Get().date, 0.0);
  TCallResult last = table.Call("ПолучитьЗначение"_1251, {3, "Д"_1251});
  ASSERT_EQ(last.Value.Type(), VT_DATE);
  EXPECT_EQ(last.Value.Get().date, 0.0);
}

}  // namespace
}  // namespace morvanix::testhost
