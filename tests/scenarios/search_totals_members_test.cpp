// A script author searches, sorts, totals and takes subsets of a table of sales, with host value
// lists and value tables as filter values, and uses the new table objects these members hand back:
// reads them, passes them back in, and lets them go in every order.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "host_collections.h"
#include "host_session.h"
#include "platform/text_1251.h"
#include "support/table_session.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using platform::TVariant;

std::string S(std::string_view text) { return std::string(text); }

// Кол holds a line's original number, 1 to 6, so expected texts such as "6 1 3 5 2 4" tell which
// source lines a member kept and in what order. Changing the six sales in SetUp shifts nearly all
// the numbers expected below.
class SearchTotalsMembers : public testing::TTableSession {
 protected:
  // The base SetUp must run first, since it supplies the table used here. A failed ASSERT in SetUp
  // keeps the test body from running on a half-filled table.
  void SetUp() override {
    TTableSession::SetUp();
    ASSERT_TRUE(
        table.Call("НоваяКолонка"_1251, {"Строка: Город, Целое: Кол, Число: Сумма"_1251}).Ok());
    // Lines 1..6.
    const std::pair<std::string_view, double> sales[] = {{"Москва"_1251, 10}, {"Омск"_1251, 2.5},
                                                         {"москва"_1251, 5},  {"Тверь"_1251, 1},
                                                         {"Омск"_1251, 4},    {"Казань"_1251, 7}};
    int32_t count = 0;
    for (const auto& [city, sum] : sales) {
      ++count;
      ASSERT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
      ASSERT_TRUE(table.Set("Город"_1251, city).Ok());
      ASSERT_TRUE(table.Set("Кол"_1251, count).Ok());
      ASSERT_TRUE(table.Set("Сумма"_1251, sum).Ok());
    }
  }

  // A host value list / value table (one column) holding values.
  THostObject List(std::initializer_list<TVariant> values) {
    // Adopt takes over the reference that MakeValueList returns. The checks in this helper and the
    // next are EXPECT because ASSERT needs a function returning void.
    THostObject list = THostObject::Adopt(MakeValueList());
    for (const TVariant& value : values)
      EXPECT_TRUE(list.Run("ДобавитьЗначение"_1251, {value}).Ok());
    return list;
  }
  THostObject ValueTable(std::initializer_list<TVariant> values) {
    THostObject valueTable = THostObject::Adopt(MakeValueTable());
    EXPECT_TRUE(valueTable.Run("НоваяКолонка"_1251, {"Значение"_1251}).Ok());
    for (const TVariant& value : values) {
      // НоваяСтрока answers the number of the added row; it is passed on as the row to write,
      // together with column number 1.
      TCallResult row = valueTable.Call("НоваяСтрока"_1251);
      EXPECT_TRUE(valueTable.Run("УстановитьЗначение"_1251, {row.Value, 1, value}).Ok());
    }
    return valueTable;
  }
};

TEST_F(SearchTotalsMembers, SortOrdersLinesByKeysWithoutRegardToCase) {
  table.Run("Сортировать"_1251, {"Город, -Сумма"_1251});
  EXPECT_TRUE(host.Errors().empty()) << Errors();
  EXPECT_EQ(Column(table, "Кол"_1251), "6 1 3 5 2 4");
  ExpectFailure(table.Run("Сортировать"_1251, {"Город,,Сумма"_1251}),
                "Задано пустое поле сортировки"_1251);
  ExpectFailure(table.Run("Сортировать"_1251, {"Цена"_1251}),
                "Неверное имя колонки: Цена (существующие=Город,Кол,Сумма)"_1251);
  // Both refused sorts leave the earlier order untouched, so the keys are checked before lines
  // move.
  EXPECT_EQ(Column(table, "Кол"_1251), "6 1 3 5 2 4");

  // A new table has no columns and no lines. There the sort succeeds even with an unknown name, an
  // empty field and a bare minus, which a filled table would refuse in part, as the calls above
  // show.
  THostObject one = host.CreateObject("AddIn.Morvanix"_1251);
  EXPECT_TRUE(one.Run("Сортировать"_1251, {"что угодно, , -"_1251}).Ok());
}

TEST_F(SearchTotalsMembers, TotalsMaximaAndMinima) {
  EXPECT_EQ(Number(table, "Итог"_1251, {"Сумма"_1251}), 29.5);
  EXPECT_EQ(Number(table, "Итог"_1251, {"Кол"_1251, "Город"_1251, "МОСКВА"_1251}), 4.0);
  EXPECT_EQ(Number(table, "Итог"_1251, {"Сумма"_1251, "Город, Кол"_1251, "Омск"_1251, 5}), 4.0);
  // A total over no lines is 0.0, not an empty value or a failure.
  EXPECT_EQ(Number(table, "Итог"_1251, {"Сумма"_1251, "Город"_1251, "Рим"_1251}), 0.0);
  EXPECT_EQ(Number(table, "Макс"_1251, {"Сумма"_1251}), 10.0);
  // The column is given by number, counted from 1, so 3 is Сумма.
  EXPECT_EQ(Number(table, "Мин"_1251, {3}), 1.0);
  ExpectFailure(table.Call("Итог"_1251, {"Город"_1251}),
                "Недопустимый тип колонки для взятия итогов"_1251);
  ExpectFailure(table.Call("Макс"_1251, {"Город"_1251}),
                "Недопустимый тип колонки для получения максимума/минимума"_1251);
  // Four filter names are refused by their count, before the missing filter values matter.
  ExpectFailure(table.Call("Итог"_1251, {"Сумма"_1251, "Город,Кол,Сумма,Город"_1251}),
                "неверное количество фильтров: 4"_1251);
}

TEST_F(SearchTotalsMembers, FindGetAndSetByValue) {
  EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"Город, Сумма"_1251, "омск"_1251, 4}), 5);
  EXPECT_EQ(LineNum(), 5);
  EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"Город"_1251, "Рим"_1251}), 0);
  EXPECT_EQ(LineNum(), 0);
  // dblVal is read straight from the variant, which is right only while a cell of a Число column
  // comes back as a double. With no match the answer is VT_EMPTY, so a script can tell a miss from
  // a stored 0.
  EXPECT_EQ(Answer(table, "ПолучитьПоЗначению"_1251, {"Сумма"_1251, "Город"_1251, "Тверь"_1251})
                .Value.Get()
                .dblVal,
            1.0);
  EXPECT_EQ(Answer(table, "ПолучитьПоЗначению"_1251, {"Сумма"_1251, "Город"_1251, "Рим"_1251})
                .Value.Type(),
            VT_EMPTY);

  // Every matching line is set; a key nothing matches gets a new line holding it.
  EXPECT_EQ(Int(table, "УстановитьПоЗначению"_1251, {"Город"_1251, "Омск"_1251, "Сумма"_1251, 9.5}),
            2);
  EXPECT_EQ(Column(table, "Сумма"_1251), "10.0 9.5 5.0 1.0 9.5 7.0");
  // With no match the answer is the number of the added line, 7, rather than a count of lines set.
  EXPECT_EQ(Int(table, "УстановитьПоЗначению"_1251, {"Город"_1251, "Рим"_1251, "Кол"_1251, 70}), 7);
  EXPECT_EQ(Column(table, "Город"_1251), S("Москва Омск Москва Тверь Омск Казань Рим"_1251));
  EXPECT_EQ(Column(table, "Кол"_1251), "1 2 3 4 5 6 70");
  // A host value list as the key that matches nothing changes nothing.
  EXPECT_EQ(Int(table, "УстановитьПоЗначению"_1251,
                {"Город"_1251, List({"Пермь"_1251}).Dispatch(), "Кол"_1251, 0}),
            0);
  // Unlike the single value Рим, a list gives no one value to store in a new line, so the table
  // stays at 7 lines.
  EXPECT_EQ(Int(table, "КоличествоСтрок"_1251), 7);
}

TEST_F(SearchTotalsMembers, FiltersNamingTheSameTextCallAfterCallFollowColumnChanges) {
  EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"Сумма"_1251, 5.0}), 3);
  EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"Сумма"_1251, 5.0}), 3);
  // Too many filters are refused each time, not only when first named.
  for (int i = 0; i < 2; ++i)
    ExpectFailure(table.Call("НайтиЗначение"_1251, {"Сумма,Кол,Город,Кол"_1251, 1, 2, 3}),
                  "неверное количество фильтров: 4"_1251);
  EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"Город,Кол"_1251, "Омск"_1251, 5}), 5);

  // The same text on another table names that table's column.
  THostObject other = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(other.Call("НоваяКолонка"_1251, {"Число: Сумма"_1251}).Ok());
  ASSERT_TRUE(other.Call("НоваяСтрока"_1251).Ok());
  ASSERT_TRUE(other.Set("Сумма"_1251, 5.0).Ok());
  // Сумма is column 1 in this table and column 3 in the first one. A column number remembered
  // under the filter text alone would be wrong for one of them, so the first table is asked again
  // afterwards.
  EXPECT_EQ(Int(other, "НайтиЗначение"_1251, {"Сумма"_1251, 5.0}), 1);
  EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"Сумма"_1251, 5.0}), 3);

  // Once a column goes, the same text is resolved against the columns that stay.
  ASSERT_TRUE(table.Call("УдалитьКолонку"_1251, {"Город"_1251}).Ok());
  // Without Город, Сумма moves from column 3 to column 2. A position resolved before the deletion
  // would now be out of range.
  EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"Сумма"_1251, 5.0}), 3);
  ExpectFailure(table.Call("НайтиЗначение"_1251, {"Город,Кол"_1251, "Омск"_1251, 5}),
                "Неверное имя колонки: Город (существующие=Кол,Сумма)"_1251);
}

TEST_F(SearchTotalsMembers, HostValueListsAndValueTablesMatchAnyOfTheirValues) {
  // The list and the value table hold the same three values, with Омск repeated in another letter
  // case, and must behave alike. The range expression keeps both objects alive for the whole loop.
  for (const THostObject& values : {List({"Омск"_1251, "Казань"_1251, "омск"_1251}),
                                    ValueTable({"Омск"_1251, "Казань"_1251, "омск"_1251})}) {
    THostObject found = Object(table, "ВыбратьПоЗначению"_1251, {"Город"_1251, values.Dispatch()});
    std::string lines = Column(found, "Кол"_1251);
    EXPECT_EQ(lines, "6 2 5");  // each line once, at its last occurrence
    EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"Город"_1251, values.Dispatch()}), 2);
    EXPECT_EQ(Number(table, "Итог"_1251,
                     {"Сумма"_1251, "Город, Кол"_1251, values.Dispatch(), List({5, 6}).Dispatch()}),
              11.0);
  }
  // An empty list matches nothing; it does not mean that the filter is absent.
  EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"Город"_1251, List({}).Dispatch()}), 0);
}

// Every other kind of host object the component tells apart is one value to search for, not a set
// of values: it finds the line whose object cell holds it.
TEST_F(SearchTotalsMembers, AnObjectOfAnyOtherKindIsOneValueToFind) {
  ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {"Объект: О"_1251}).Ok());
  for (EProbeKind kind : kAllProbeKinds) {
    // These two kinds are taken as sets of values, so the one-value rule checked here does not
    // hold for them.
    if (kind == EProbeKind::ValueTable || kind == EProbeKind::ValueList) continue;
    SCOPED_TRACE(static_cast<int>(kind));
    THostObject object = host.MakeProbe(kind);
    ASSERT_TRUE(table.Set("НомерСтроки"_1251, 4).Ok());
    ASSERT_TRUE(table.Set("О"_1251, TVariant(object.Dispatch())).Ok()) << Errors();
    EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"О"_1251, object.Dispatch()}), 4);
    ASSERT_TRUE(table.Set("О"_1251, TVariant()).Ok());
    EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"О"_1251, object.Dispatch()}), 0);
  }
  ExpectNoMessages();
}

TEST_F(SearchTotalsMembers, DeleteByValueKeepsTheOtherLinesInOrder) {
  EXPECT_EQ(Int(table, "УдалитьПоЗначению"_1251, {"Кол"_1251, List({5, 2}).Dispatch()}), 2);
  EXPECT_EQ(Column(table, "Кол"_1251), "1 3 4 6");
  EXPECT_EQ(Int(table, "НоваяСтрока"_1251), 5);  // a freed row is reused
  // The new line shows 0 in Кол, so a reused row must not bring back the 5 or 2 it held before
  // deletion.
  EXPECT_EQ(Column(table, "Кол"_1251), "1 3 4 6 0");
  EXPECT_EQ(Int(table, "УдалитьПоЗначению"_1251, {"Кол"_1251, 99}), 0);
}

TEST_F(SearchTotalsMembers, DeleteByValueMovesACursorItLeavesBeyondTheLastLineToTheLastLine) {
  // A cursor still on a line keeps its number.
  Run("ПолучитьСтрокуПоНомеру"_1251, {2});
  EXPECT_EQ(Int(table, "УдалитьПоЗначению"_1251, {"Кол"_1251, 5}), 1);
  EXPECT_EQ(LineNum(), 2);
  // Lines 5 and 6 (Кол 4 and 6) go from under a cursor on line 5: it shows the last line.
  Run("ПолучитьСтрокуПоНомеру"_1251, {5});
  EXPECT_EQ(Int(table, "УдалитьПоЗначению"_1251, {"Кол"_1251, List({4, 6}).Dispatch()}), 2);
  EXPECT_EQ(LineNum(), 3);
  EXPECT_EQ(Int(table, "Получить"_1251, {"Кол"_1251}), 3);
  EXPECT_EQ(Int(table, "Предыдущая"_1251), 1);
  EXPECT_EQ(LineNum(), 2);
  // Nothing deleted: a cursor one past the last line after a walk stays there.
  Run("ВыбратьСтроки"_1251);
  // The walk ends when the answer is no longer 1, which leaves the cursor at 4 with three lines in
  // the table. The deletion that matches nothing must not pull it back to 3.
  while (Int(table, "ПолучитьСтроку"_1251) == 1) {
  }
  EXPECT_EQ(Int(table, "УдалитьПоЗначению"_1251, {"Кол"_1251, 99}), 0);
  EXPECT_EQ(LineNum(), 4);
  // Every line deleted: no current line.
  EXPECT_EQ(Int(table, "УдалитьПоЗначению"_1251, {"Кол"_1251, List({1, 2, 3}).Dispatch()}), 3);
  EXPECT_EQ(LineNum(), 0);
  ExpectNoMessages();
}

// Called without a state the member only reports; with 1 or 0 it switches the index and answers
// what was there before. That is why the call that creates the index still answers 0.
TEST_F(SearchTotalsMembers, IndexSwitchAnswersTheStateBefore) {
  EXPECT_EQ(Int(table, "Индекс"_1251, {"Город"_1251}), 0);
  EXPECT_EQ(Int(table, "Индекс"_1251, {"Город"_1251, 1}), 0);
  EXPECT_EQ(Int(table, "Индекс"_1251, {"Город"_1251}), 1);
  EXPECT_EQ(Int(table, "НайтиЗначение"_1251, {"Город"_1251, "Москва"_1251}), 3);  // newest first
  EXPECT_EQ(Int(table, "Индекс"_1251, {"Город"_1251, 0}), 1);
  // The index went with the previous call, so dropping it again is an error, not a call without
  // effect.
  ExpectFailure(table.Call("Индекс"_1251, {"Город"_1251, 0}),
                "Для колонки Город индекс не существует"_1251);
  // Without arguments Множество gives an object over the lines of this table. It does not own the
  // data, so it cannot be given an index.
  THostObject view = Object(table, "Множество"_1251);
  ExpectFailure(view.Call("Индекс"_1251, {"Город"_1251, 1}),
                "Индексы могут быть созданы только для таблиц-владельцев данных"_1251);
}

TEST_F(SearchTotalsMembers, SetsRangesAndFilters) {
  THostObject range = Object(table, "Множество"_1251, {2, 3});
  EXPECT_EQ(Column(range, "Кол"_1251), "2 3");
  EXPECT_EQ(LineNum(range), 1);
  EXPECT_EQ(Column(Object(table, "Множество"_1251, {5}), "Кол"_1251), "5");
  EXPECT_EQ(Column(Object(table, "Множество"_1251, {TVariant(), 2}), "Кол"_1251), "1 2");
  ExpectFailure(table.Call("Множество"_1251, {3, 2}), "Неверный интервал строк: 3 - 2"_1251);
  ExpectFailure(table.Call("Множество"_1251, {7}), "Неверный номер строки 7, допустимые 1..6"_1251);

  EXPECT_EQ(Column(Object(table, "ПолучитьМножествоПоФильтру"_1251, {"Город"_1251, "МОСКВА"_1251}),
                   "Кол"_1251),
            "1 3");
  EXPECT_EQ(
      Column(Object(table, "ПолучитьМножествоПоФильтру"_1251, {"Город"_1251, "Москва"_1251, 1}),
             "Кол"_1251),
      "2 4 5 6");

  THostObject empty = host.CreateObject("AddIn.Morvanix"_1251);
  // With no lines there is no object to hand back: the answer is an empty value without an error,
  // while naming a line explicitly still fails.
  EXPECT_EQ(Answer(empty, "Множество"_1251).Value.Type(), VT_EMPTY);
  ExpectFailure(empty.Call("Множество"_1251, {1}), "Неверный номер строки 1, допустимые 1..0"_1251);
}

// GetSetByFilter's exclusion flag is converted to an integer as every other flag is.
TEST_F(SearchTotalsMembers, TheExclusionFlagOfAFilterIsAnyValueThatConvertsToOne) {
  const std::string kept = "1 3";
  const std::string excluded = "2 4 5 6";
  struct Case {
    TVariant Flag;
    std::string Lines;  // empty: refused with Message
    std::string Message;
  };
  // The converted number is compared with 1 and not tested for being nonzero: 1.4 becomes 1 and
  // excludes, while 2 keeps the matching lines just as 0 does. A text that is no number is refused
  // instead of being read as 0.
  const Case cases[] = {
      {TVariant(1), excluded, ""},
      {TVariant(1.0), excluded, ""},
      {TVariant("1"), excluded, ""},
      {TVariant(" 1 "), excluded, ""},
      {TVariant(1.4), excluded, ""},
      {TVariant(0), kept, ""},
      {TVariant("0"), kept, ""},
      {TVariant(2), kept, ""},
      {TVariant(0.5), kept, ""},
      {TVariant(), kept, ""},
      {TVariant("да"_1251), "", std::string("Неверное число: да"_1251)},
  };
  for (const Case& c : cases) {
    // The trace shows the index of the case, since several cases share the same expected lines.
    SCOPED_TRACE(&c - cases);
    const std::initializer_list<TVariant> args = {"Город"_1251, "Москва"_1251, c.Flag};
    if (c.Lines.empty()) {
      ExpectFailure(table.Call("ПолучитьМножествоПоФильтру"_1251, args), c.Message);
      continue;
    }
    EXPECT_EQ(Column(Object(table, "ПолучитьМножествоПоФильтру"_1251, args), "Кол"_1251), c.Lines);
  }
}

TEST_F(SearchTotalsMembers, GroupedTotalsAndTheLinesBehindThem) {
  // Groups stand in the order their cities first appear, and Кол is summed per group: 1 + 3, 2 +
  // 5, 4 and 6.
  THostObject totals = Object(table, "ПолучитьИтоги"_1251, {"Город"_1251, "Кол, Сумма"_1251});
  EXPECT_EQ(Column(totals, "Город"_1251), S("Москва Омск Тверь Казань"_1251));
  EXPECT_EQ(Column(totals, "Кол"_1251), "4 7 4 6");
  EXPECT_EQ(totals.Get("Город"_1251).Text(), S("Москва"_1251));  // line 1 is current
  EXPECT_EQ(Int(totals, "КоличествоСтрокВПодмножестве"_1251, {2}), 2);
  THostObject omsk = Object(totals, "ПолучитьПодмножество"_1251, {2});
  EXPECT_EQ(Column(omsk, "Сумма"_1251), "2.5 4.0");

  // Result objects passed back in as fixed sets of groups: a totals object, and totals of a subset.
  THostObject byTotals =
      Object(omsk, "ПолучитьИтоги"_1251, {"Город"_1251, "Сумма"_1251, totals.Dispatch()});
  EXPECT_EQ(Column(byTotals, "Город"_1251), S("Москва Омск Тверь Казань"_1251));
  EXPECT_EQ(Column(byTotals, "Сумма"_1251), "0.0 6.5 0.0 0.0");
  // An empty list of totals is allowed and leaves just the groups, here the single city Омск. The
  // full table also has lines of other cities, which fit none of these groups, so the next call
  // fails.
  THostObject fixed = Object(omsk, "ПолучитьИтоги"_1251, {"Город"_1251, ""});
  ExpectFailure(table.Call("ПолучитьИтоги"_1251, {"Город"_1251, "Сумма"_1251, fixed.Dispatch()}),
                "Неверные группы итогов"_1251);
  THostObject omskOnly =
      Object(table, "ПолучитьМножествоПоФильтру"_1251, {"Город"_1251, "Омск"_1251});
  // The same fixed set works once the source has no line outside it. Groups without lines are
  // accepted, as above, but lines without a group are not.
  EXPECT_EQ(
      Column(Object(omskOnly, "ПолучитьИтоги"_1251, {"Город"_1251, "Сумма"_1251, fixed.Dispatch()}),
             "Сумма"_1251),
      "6.5");
  // The fixed set's column is matched by its name and must also have the group column's type. Here
  // Город is Число, while the sales table has it as Строка.
  THostObject numbered = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(numbered.Call("НоваяКолонка"_1251, {"Число: Город"_1251}).Ok());
  ASSERT_TRUE(numbered.Call("НоваяСтрока"_1251).Ok());
  ExpectFailure(
      table.Call("ПолучитьИтоги"_1251, {"Город"_1251, "Сумма"_1251, numbered.Dispatch()}),
      "Тип колонки фиксированного множества не совпадает с типом колонки группы: Город"_1251);

  ExpectFailure(table.Call("ПолучитьПодмножество"_1251, {1}), "Таблица не имеет подмножества"_1251);
  ExpectFailure(table.Call("КоличествоСтрокВПодмножестве"_1251, {1}),
                "Таблица не имеет подмножества"_1251);
  // A number in this place is read as a table's identity, and 0 names no table. A host value list,
  // though good as a filter value, is not accepted as a table.
  ExpectFailure(table.Call("ПолучитьИтоги"_1251, {"Город"_1251, "Сумма"_1251, 0}),
                "Передан неверный ид таблицы"_1251);
  ExpectFailure(table.Call("ПолучитьИтоги"_1251, {"Город"_1251, "Сумма"_1251, List({}).Dispatch()}),
                "Попытка получить таблицу из неподдерживаемого типа: СписокЗначений"_1251);
  ExpectFailure(table.Call("ПолучитьИтоги"_1251, {"Город"_1251, "Город"_1251}),
                "Дублирование колонок групп или итогов"_1251);
}

TEST_F(SearchTotalsMembers, ResultObjectsOutliveOrPrecedeTheirSourceInEveryOrder) {
  const size_t kinds = 5;
  std::vector<size_t> order(kinds + 1);  // kinds of result object, and kinds = the source itself
  // The order must start ascending, because next_permutation goes on from the current arrangement
  // and stops after the last one.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  int32_t permutation = 0;
  do {
    // The counter goes from 0 to 719, so 20 orders are tried. In a do loop continue jumps to the
    // condition, so a skipped order still moves on to the next one.
    if (permutation++ % 37 != 0) continue;  // a spread of the 720 orders
    THostObject source = host.CreateObject("AddIn.Morvanix"_1251);
    ASSERT_TRUE(source.Call("НоваяКолонка"_1251, {"Число: Н, Объект: О"_1251}).Ok());
    for (int32_t n = 1; n <= 3; ++n) {
      ASSERT_TRUE(source.Call("НоваяСтрока"_1251).Ok());
      ASSERT_TRUE(source.Set("Н"_1251, n).Ok());
    }
    THostObject totals = Object(source, "ПолучитьИтоги"_1251, {"Н"_1251, ""});
    // The positions match the numbers in order: 0 to 4 are the result objects and 5 is the source.
    std::vector<THostObject> objects = {
        totals,
        Object(totals, "ПолучитьПодмножество"_1251, {2}),
        Object(source, "ВыбратьПоЗначению"_1251, {"Н"_1251, List({1, 3}).Dispatch()}),
        Object(source, "Множество"_1251, {2}),
        Object(source, "ПолучитьМножествоПоФильтру"_1251, {"Н"_1251, 2, 1}),
        source,
    };
    // A result object held in a cell of its source's current (last) line, and found there.
    ASSERT_TRUE(source.Set("О"_1251, objects[2].Dispatch()).Ok());
    EXPECT_EQ(Int(source, "НайтиЗначение"_1251, {"О"_1251, objects[2].Dispatch()}), 3);
    // The named handles are dropped so that the vector's entries decide when an object goes;
    // otherwise these two would outlive the whole order being tested.
    totals = THostObject();
    source = THostObject();
    for (size_t i = 0; i < order.size(); ++i) {
      objects[order[i]] = THostObject();
      // Whatever is left still reads its lines.
      for (size_t k = i + 1; k < order.size(); ++k) {
        const THostObject& left = objects[order[k]];
        const int32_t lines = Int(left, "КоличествоСтрок"_1251);
        // Н exists in the source and in all five results, including the totals grouped by it.
        // Reading the last line touches data that may have come from an object already released.
        if (lines > 0) Answer(left, "ПолучитьЗначение"_1251, {lines, "Н"_1251});
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
  // Messages are not cleared between orders, so one check at the end covers all the orders tried.
  EXPECT_TRUE(host.Errors().empty()) << Errors();
}

}  // namespace
}  // namespace morvanix::testhost
