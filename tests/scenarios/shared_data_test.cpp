// A hostile script author works on tables that share data: subsets of every kind (SelectByValue,
// GetSet, GetSetByFilter, GetSubset) and totals tables, while their owner and each other change
// the columns and the lines beneath them, save them to files and let them go in every order.
// Every statement works on the data the owner has now or fails with a clear message.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host_collections.h"
#include "host_session.h"
#include "platform/file_system.h"
#include "platform/text_1251.h"
#include "support/table_session.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using platform::TVariant;

class SharedData : public testing::TTableSession {
 protected:
  // The owner: columns Имя (string), Н (number), О (object), Г (integer); lines 1..5 hold a..e,
  // 1..5, the texts o1..o5 and the groups 1 2 2 2 3.
  void SetUp() override {
    TTableSession::SetUp();
    ASSERT_TRUE(
        table.Call("НоваяКолонка"_1251, {"Строка: Имя, Число: Н, Объект: О, Целое: Г"_1251}).Ok());
    for (int32_t n = 1; n <= 5; ++n) AddLine(std::string(1, static_cast<char>('a' + n - 1)), n);
  }
  void TearDown() override {
    for (const std::string& name : {File(), File() + ".bak"}) platform::RemoveFile(name);
  }

  void AddLine(const std::string& name, int32_t n) {
    ASSERT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
    ASSERT_TRUE(table.Set("Имя"_1251, TVariant(std::string_view(name))).Ok());
    ASSERT_TRUE(table.Set("Н"_1251, n).Ok());
    ASSERT_TRUE(table.Set("О"_1251, TVariant(std::string_view("o" + std::to_string(n)))).Ok());
    ASSERT_TRUE(table.Set("Г"_1251, n == 1 ? 1 : n == 5 ? 3 : 2).Ok());
  }

  // A file of this test's own.
  static std::string File() {
    return std::string("Подмножества_"_1251) +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".mvx";
  }

  // The subsets of the owner's lines 2..4, one of each kind, in the order of the names below.
  std::vector<THostObject> Subsets() {
    THostObject values = THostObject::Adopt(MakeValueList());
    for (int32_t n = 2; n <= 4; ++n) EXPECT_TRUE(values.Run("ДобавитьЗначение"_1251, {n}).Ok());
    THostObject notFirst = Object(table, "ПолучитьМножествоПоФильтру"_1251, {"Н"_1251, 1, 1});
    THostObject totals = Object(table, "ПолучитьИтоги"_1251, {"Г"_1251, "Н"_1251});
    return {Object(table, "ВыбратьПоЗначению"_1251, {"Н"_1251, values.Dispatch()}),
            Object(table, "Множество"_1251, {2, 4}),
            Object(notFirst, "ПолучитьМножествоПоФильтру"_1251, {"Н"_1251, 5, 1}),
            Object(totals, "ПолучитьПодмножество"_1251, {2})};
  }
  // What a table that does not own its data answers when asked to clear its columns.
  static constexpr std::string_view kNotOwner =
      "Таблица не является владельцем данных, добавлять строки невозможно (в основном "
      "владельцем данных являются главная таблица или таблицы итогов)"_1251;
  static constexpr const char* kKinds[] = {"SelectByValue", "GetSet", "GetSetByFilter",
                                           "GetSubset"};
};

TEST_F(SharedData, ColumnsChangedThroughASubsetAreTheOwnersForEveryObject) {
  for (size_t kind = 0; kind < std::size(kKinds); ++kind) {
    SCOPED_TRACE(kKinds[kind]);
    SetUp();
    std::vector<THostObject> subsets = Subsets();
    const THostObject& subset = subsets[kind];
    const THostObject& other = subsets[(kind + 1) % subsets.size()];
    THostObject totals = Object(table, "ПолучитьИтоги"_1251, {"Г"_1251, "Н"_1251});
    ASSERT_EQ(Int(table, "Первая"_1251), 1);

    // A deleted column loses its property on every object that shows the columns; the others
    // and the totals' own stay.
    EXPECT_EQ(Int(subset, "УдалитьКолонку"_1251, {"Н"_1251}), 2);
    for (const THostObject& object : {subset, table, other}) EXPECT_FALSE(object.Knows("Н"_1251));
    EXPECT_EQ(totals.Get("Н"_1251).Value.Get().dblVal, 1.0);
    EXPECT_EQ(Column(other, "Имя"_1251), "b c d");
    EXPECT_EQ(table.Get("Имя"_1251).Text(), "a");
    EXPECT_EQ(Column(totals, "Н"_1251), "1.0 9.0 5.0");

    // A new column has a cell for every storage row of the owner and a property on every object
    // that shows the columns.
    EXPECT_EQ(Int(subset, "НоваяКолонка"_1251, {"Целое: К"_1251}), 4);
    EXPECT_EQ(Column(table, "К"_1251), "0 0 0 0 0");
    EXPECT_TRUE(other.Set("К"_1251, 8).Ok()) << Errors();
    EXPECT_TRUE(table.Set("К"_1251, 7).Ok()) << Errors();
    EXPECT_EQ(Column(table, "К"_1251), "7 8 0 0 0");
    EXPECT_EQ(subset.Get("К"_1251).Value.Get().lVal, 8);
    EXPECT_FALSE(totals.Knows("К"_1251));
    ExpectFailure(table.Call("НоваяКолонка"_1251, {"К"_1251}),
                  "Колонка с указаным именем уже существует: К(существующие=Г,Имя,К,О)"_1251);

    // A renamed column answers under its new name on every object, and under the old one on none.
    EXPECT_TRUE(subset.Run("ПереименоватьКолонку"_1251, {"Г"_1251, "Город"_1251}).Ok()) << Errors();
    for (const THostObject& object : {subset, table, other}) EXPECT_FALSE(object.Knows("Г"_1251));
    EXPECT_EQ(table.Get("Город"_1251).Value.Get().lVal, 1);
    EXPECT_EQ(other.Get("Город"_1251).Value.Get().lVal, 2);
    EXPECT_TRUE(table.Set("Город"_1251, 4).Ok()) << Errors();
    EXPECT_EQ(Column(table, "Город"_1251), "4 2 2 2 3");
    EXPECT_EQ(subset.Get("Город"_1251).Value.Get().lVal, 2);
    EXPECT_EQ(totals.Get("Г"_1251).Value.Get().lVal, 1);  // the totals' own column keeps its name
    // A refused name leaves the column and its property under the old name on every object.
    ExpectFailure(subset.Run("ПереименоватьКолонку"_1251, {"Город"_1251, "имя"_1251}),
                  "Колонка с указаным именем уже существует: имя(существующие=Город,Имя,К,О)"_1251);
    for (const THostObject& object : {subset, table, other}) EXPECT_TRUE(object.Knows("Город"_1251));
    EXPECT_EQ(other.Get("Город"_1251).Value.Get().lVal, 2);

    // Clear through the subset is refused: the columns it would take are the owner's.
    ExpectFailure(subset.Run("Очистить"_1251), kNotOwner);
    EXPECT_EQ(Int(subset, "КоличествоСтрок"_1251), 3);
    EXPECT_EQ(Int(table, "КоличествоКолонок"_1251), 4);
    EXPECT_EQ(Column(table, "Имя"_1251), "a b c d e");
    EXPECT_EQ(other.Get("Город"_1251).Value.Get().lVal, 2);
    EXPECT_EQ(Column(totals, "Н"_1251), "1.0 9.0 5.0");
    ExpectNoMessages();
  }
}

// The owner's column changes show on every subset's object, whatever member makes them: the
// members on columns, Clear, loads from a file, a host value table and a table object, and an
// unload into the owner. A totals table's subsets follow the totals, not the table they came from.
TEST_F(SharedData, EverySubsetFollowsTheColumnChangesOfItsOwner) {
  ASSERT_TRUE(table.Call("Выгрузить"_1251, {TVariant(std::string_view(File()))}).Ok()) << Errors();
  std::vector<THostObject> subsets = Subsets();
  // Every subset shows the lines b c d and stands on its first line.
  auto expectEverywhere = [&](std::string_view name, bool known) {
    SCOPED_TRACE(std::string(name));
    for (const THostObject& subset : subsets) EXPECT_EQ(subset.Knows(name), known);
    EXPECT_EQ(table.Knows(name), known);
  };

  Run("ПереименоватьКолонку"_1251, {"Имя"_1251, "Название"_1251});
  expectEverywhere("Имя"_1251, false);
  for (const THostObject& subset : subsets) EXPECT_EQ(subset.Get("Название"_1251).Text(), "b");
  EXPECT_EQ(Int("НоваяКолонка"_1251, {"Строка: Улица"_1251}), 5);
  for (const THostObject& subset : subsets) EXPECT_TRUE(subset.Set("Улица"_1251, "x"_1251).Ok());
  EXPECT_EQ(Column(table, "Улица"_1251), " x   ");
  EXPECT_EQ(Int("УдалитьКолонку"_1251, {"Улица, Н"_1251}), 5);
  expectEverywhere("Улица"_1251, false);
  expectEverywhere("Н"_1251, false);

  // Cleared, the owner leaves no column property on any object; loaded, it gives them all.
  Run("Очистить"_1251);
  for (std::string_view name : {"Название"_1251, "О"_1251, "Г"_1251}) expectEverywhere(name, false);
  Run("Загрузить"_1251, {TVariant(std::string_view(File()))});
  for (std::string_view name : {"Имя"_1251, "Н"_1251, "О"_1251, "Г"_1251})
    expectEverywhere(name, true);
  THostObject hostTable = THostObject::Adopt(MakeValueTable());
  ASSERT_TRUE(hostTable.Run("НоваяКолонка"_1251, {"Телефон"_1251}).Ok());
  Run("Загрузить"_1251, {TVariant(hostTable.Dispatch())});
  expectEverywhere("Имя"_1251, false);
  expectEverywhere("Телефон"_1251, true);
  THostObject other = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(other.Call("НоваяКолонка"_1251, {"Дата: День"_1251}).Ok());
  Run("Загрузить"_1251, {TVariant(other.Dispatch()), "", 1});
  expectEverywhere("День"_1251, true);
  ASSERT_TRUE(other.Call("Выгрузить"_1251, {TVariant(table.Dispatch())}).Ok()) << Errors();
  expectEverywhere("Телефон"_1251, false);
  expectEverywhere("День"_1251, true);

  // A column added through a subset by a load or an unload with flag 1 (and no lines, which a
  // subset cannot take) is a property of the owner and of the other subsets too.
  THostObject more = THostObject::Adopt(MakeValueTable());
  ASSERT_TRUE(more.Run("НоваяКолонка"_1251, {"Код"_1251}).Ok());
  ASSERT_TRUE(subsets[0].Run("Загрузить"_1251, {TVariant(more.Dispatch()), "", 1}).Ok())
      << Errors();
  expectEverywhere("Код"_1251, true);
  ASSERT_TRUE(other.Call("НоваяКолонка"_1251, {"Число: Вес"_1251}).Ok());
  ASSERT_TRUE(other.Call("Выгрузить"_1251, {TVariant(subsets[1].Dispatch()), "Вес"_1251, 1}).Ok())
      << Errors();
  expectEverywhere("Вес"_1251, true);

  // A subset of a totals table shows the totals' columns: it follows them, and the table the
  // totals came from follows neither.
  EXPECT_EQ(Int("НоваяСтрока"_1251), 1);
  THostObject totals = Object(table, "ПолучитьИтоги"_1251, {"День"_1251, "Вес"_1251});
  THostObject ofTotals = Object(totals, "Множество"_1251, {1, 1});
  EXPECT_TRUE(ofTotals.Knows("Вес"_1251));
  EXPECT_EQ(Int(totals, "НоваяКолонка"_1251, {"Целое: Итого"_1251}), 3);
  EXPECT_TRUE(ofTotals.Knows("Итого"_1251));
  EXPECT_TRUE(ofTotals.Run("ПереименоватьКолонку"_1251, {"Вес"_1251, "Масса"_1251}).Ok());
  EXPECT_TRUE(totals.Knows("Масса"_1251));
  EXPECT_FALSE(totals.Knows("Вес"_1251));
  expectEverywhere("Вес"_1251, true);
  expectEverywhere("Итого"_1251, false);
  ExpectNoMessages();
}

// A subset's object held only by a cell of its owner goes while the owner changes its columns;
// the subsets that stay follow, and nothing touches the one that went.
TEST_F(SharedData, ASubsetLetGoByACellWhileTheColumnsChangeIsPassedOver) {
  ASSERT_TRUE(table.Call("Выгрузить"_1251, {TVariant(std::string_view(File()))}).Ok()) << Errors();
  struct Case {
    const char* Name;
    std::function<TCallResult()> Run;
    std::string_view Gone;  // a column whose property the staying subset no longer has
  };
  const std::vector<Case> cases = {
      {"DeleteColumn", [&] { return table.Call("УдалитьКолонку"_1251, {"О, Имя"_1251}); },
       "Имя"_1251},
      {"Clear", [&] { return table.Run("Очистить"_1251); }, "Имя"_1251},
      {"Load of a file",
       [&] { return table.Run("Загрузить"_1251, {TVariant(std::string_view(File()))}); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    SetUp();
    THostObject staying = Object(table, "Множество"_1251, {2, 4});
    Run("УстановитьЗначение"_1251, {1, "О"_1251, Object(table, "Множество"_1251, {1, 2}).Dispatch()});
    EXPECT_TRUE(c.Run().Ok()) << Errors();
    if (!c.Gone.empty()) {
      EXPECT_FALSE(staying.Knows(c.Gone));
    }
    EXPECT_EQ(staying.Knows("Г"_1251), Int("КоличествоКолонок"_1251) > 0);
  }
  ExpectNoMessages();
}

TEST_F(SharedData, AfterTheOwnerClearsItsLinesEveryReadThroughASubsetIsChecked) {
  // The text dump goes into a folder of this test's own, never the current one.
  const std::string folder = File() + ".dump";
  const std::string dump = folder + "/" + std::string("дамп.txt"_1251);
  platform::RemoveFile(dump);
  platform::RemoveFolder(folder);
  ASSERT_TRUE(platform::CreateFolder(folder));
  std::vector<THostObject> subsets = Subsets();
  THostObject totals = Object(table, "ПолучитьИтоги"_1251, {"Г"_1251, "Н"_1251});
  Run("УдалитьСтроки"_1251);

  const std::string_view bad = "Неправильный индекс списка"_1251;
  struct Case {
    std::string_view Member;
    std::vector<TVariant> Args;
  };
  const std::vector<Case> cases = {
      {"ПолучитьЗначение"_1251, {2, "О"_1251}},
      {"УстановитьЗначение"_1251, {1, "О"_1251, "x"_1251}},
      {"Сортировать"_1251, {"Имя, -Н"_1251}},
      {"Сортировать"_1251, {"О"_1251}},
      {"ПолучитьИтоги"_1251, {"Г"_1251, "Н"_1251}},
      {"Итог"_1251, {"Н"_1251}},
      {"Макс"_1251, {"Г"_1251}},
      {"НайтиЗначение"_1251, {"О"_1251, "o3"_1251}},
      {"ПолучитьМножествоПоФильтру"_1251, {"Имя"_1251, "b"_1251}},
      {"УдалитьПоЗначению"_1251, {"Г"_1251, 2}},
      {"Копия"_1251, {}},
      {"Выгрузить"_1251, {}},
      {"Выгрузить"_1251, {TVariant(std::string_view(File()))}},
      {"OutDebug"_1251, {TVariant(std::string_view(dump))}},
  };
  for (const THostObject& subset : subsets) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.Member));
      TCallResult result = c.Args.size() == 0   ? subset.Call(c.Member)
                           : c.Args.size() == 1 ? subset.Call(c.Member, {c.Args[0]})
                           : c.Args.size() == 2 ? subset.Call(c.Member, {c.Args[0], c.Args[1]})
                                                : subset.Call(c.Member, {c.Args[0], c.Args[1], c.Args[2]});
      ExpectFailure(result, bad);
    }
    // The cursor walks the lines the subset shows; their cells are refused.
    EXPECT_EQ(Int(subset, "Первая"_1251), 1);
    ExpectFailure(subset.Get("Имя"_1251), bad);
    ExpectFailure(subset.Set("Н"_1251, 1), bad);
  }
  EXPECT_FALSE(platform::FileExists(File()));
  // The totals keep their lines; the lines behind them are rows the owner no longer has.
  THostObject group = Object(totals, "ПолучитьПодмножество"_1251, {2});
  EXPECT_EQ(Int(group, "КоличествоСтрок"_1251), 3);
  ExpectFailure(group.Call("ПолучитьЗначение"_1251, {1, "Имя"_1251}), bad);

  // New lines of the owner take those rows again, and every subset shows them.
  for (int32_t n = 6; n <= 10; ++n) AddLine(std::string(1, static_cast<char>('a' + n - 1)), n);
  subsets.push_back(group);
  for (const THostObject& subset : subsets) {
    EXPECT_EQ(Column(subset, "Имя"_1251), "g h i");
    EXPECT_EQ(Column(subset, "О"_1251), "o7 o8 o9");
  }
  ExpectNoMessages();
  platform::RemoveFile(dump);
  EXPECT_TRUE(platform::RemoveFolder(folder));
}

TEST_F(SharedData, ASubsetShowsTheRowsOfDeletedLinesUntilTheOwnerReusesThem) {
  std::vector<THostObject> subsets = Subsets();
  EXPECT_EQ(Int("Индекс"_1251, {"О"_1251, 1}), 0);
  EXPECT_EQ(Int("УдалитьСтроку"_1251, {3}), 3);
  EXPECT_EQ(Int("УдалитьПоЗначению"_1251, {"Г"_1251, 3}), 1);
  // The cells of a deleted line keep their values; a write there shows in every subset of it but
  // the owner's index never answers the row.
  for (const THostObject& subset : subsets) EXPECT_EQ(Column(subset, "О"_1251), "o2 o3 o4");
  EXPECT_TRUE(subsets[0].Run("УстановитьЗначение"_1251, {2, "О"_1251, "x"_1251}).Ok()) << Errors();
  for (const THostObject& subset : subsets) EXPECT_EQ(Column(subset, "О"_1251), "o2 x o4");
  EXPECT_EQ(Int("НайтиЗначение"_1251, {"О"_1251, "x"_1251}), 0);

  // The last freed row goes first (the old line 5), then the old line 3's.
  for (int32_t n = 6; n <= 7; ++n) AddLine(std::string(1, static_cast<char>('a' + n - 1)), n);
  for (const THostObject& subset : subsets) {
    EXPECT_EQ(Column(subset, "Имя"_1251), "b g d");
    EXPECT_EQ(Column(subset, "О"_1251), "o2 o7 o4");
  }
  EXPECT_EQ(Int("НайтиЗначение"_1251, {"О"_1251, "x"_1251}), 0);
  EXPECT_EQ(Int("НайтиЗначение"_1251, {"О"_1251, "o7"_1251}), 5);
  ExpectNoMessages();
}

TEST_F(SharedData, LoadingAFileIntoASubsetOrTotalsRefusesBeforeAnythingIsEmptied) {
  ASSERT_TRUE(table.Call("Выгрузить"_1251, {TVariant(std::string_view(File()))}).Ok()) << Errors();
  std::vector<THostObject> targets = Subsets();
  targets.push_back(Object(table, "ПолучитьИтоги"_1251, {"Г"_1251, "Н"_1251}));
  for (const THostObject& target : targets) {
    const int32_t columns = Int(target, "КоличествоКолонок"_1251);
    const std::string names = Column(target, "Г"_1251);
    const int32_t current = target.Get("Г"_1251).Value.Get().lVal;
    ExpectFailure(target.Run("Загрузить"_1251, {TVariant(std::string_view(File()))}),
                  "Загрузка может осуществляться только в основную таблицу"_1251);
    EXPECT_EQ(Int(target, "КоличествоКолонок"_1251), columns);
    EXPECT_EQ(Column(target, "Г"_1251), names);
    EXPECT_EQ(target.Get("Г"_1251).Value.Get().lVal, current);
  }
  EXPECT_EQ(Column(table, "Имя"_1251), "a b c d e");
  ExpectNoMessages();
}

TEST_F(SharedData, NestedTablesInCellsOfASubsetGoToAFileAndComeBack) {
  std::vector<THostObject> subsets = Subsets();
  THostObject nested = Object(table, "Копия"_1251);
  EXPECT_EQ(Int(nested, "УдалитьСтроку"_1251, {1}), 1);
  Run("УстановитьЗначение"_1251, {3, "О"_1251, nested.Dispatch()});
  Run("УстановитьЗначение"_1251, {1, "О"_1251, subsets[1].Dispatch()});  // outside its lines
  for (const THostObject& subset : subsets) {
    ASSERT_TRUE(subset.Call("Выгрузить"_1251, {TVariant(std::string_view(File()))}).Ok())
        << Errors();
    THostObject loaded = host.CreateObject("AddIn.Morvanix"_1251);
    ASSERT_TRUE(loaded.Run("Загрузить"_1251, {TVariant(std::string_view(File()))}).Ok())
        << Errors();
    EXPECT_EQ(Column(loaded, "Имя"_1251), "b c d");
    TCallResult cell = loaded.Call("ПолучитьЗначение"_1251, {2, "О"_1251});
    ASSERT_EQ(cell.Value.Type(), VT_DISPATCH);
    THostObject inner = THostObject::Adopt(cell.Value.Detach().pdispVal);
    EXPECT_EQ(Column(inner, "Имя"_1251), "b c d e");
  }
  // The owner holds a subset that holds itself: refused, whoever writes it.
  Run("УстановитьЗначение"_1251, {2, "О"_1251, subsets[1].Dispatch()});
  for (const THostObject& writer : {table, subsets[1], subsets[0]}) {
    ExpectFailure(writer.Call("Выгрузить"_1251, {TVariant(std::string_view(File()))}),
                  "Таблица содержит саму себя, записать ее невозможно"_1251);
  }
  ExpectNoMessages();
}

// Every member that would clear the columns of a table that does not own its data, with every
// kind of source, refuses before anything changes: a subset's columns are its owner's, and
// clearing them took the owner's columns and cells (a source without lines too). A table
// identity as the source is checked where the identity can be had (exchange/load_identity_test).
TEST_F(SharedData, EveryMemberThatWouldClearASubsetsColumnsRefusesBeforeAnythingChanges) {
  ASSERT_TRUE(table.Call("Выгрузить"_1251, {TVariant(std::string_view(File()))}).Ok()) << Errors();
  THostObject other = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(other.Call("НоваяКолонка"_1251, {"Строка: Имя, Целое: Х"_1251}).Ok());
  ASSERT_TRUE(other.Call("НоваяСтрока"_1251).Ok());
  THostObject empty = host.CreateObject("AddIn.Morvanix"_1251);
  THostObject hostTable = THostObject::Adopt(table.Call("Выгрузить"_1251).Value.Detach().pdispVal);
  THostObject emptyHostTable = THostObject::Adopt(MakeValueTable());
  ASSERT_TRUE(emptyHostTable.Run("НоваяКолонка"_1251, {"Имя"_1251}).Ok());
  THostObject list = THostObject::Adopt(MakeValueList());
  ASSERT_TRUE(list.Run("ДобавитьЗначение"_1251, {7}).Ok());
  THostObject emptyList = THostObject::Adopt(MakeValueList());
  const std::vector<std::string> fields = {std::string("Имя"_1251)};
  THostObject query = THostObject::Adopt(MakeQueryResultWith(fields, {{TVariant("q"_1251)}}));
  THostObject emptyQuery = THostObject::Adopt(MakeQueryResultWith(fields, {}));

  struct Case {
    const char* Name;
    std::function<TCallResult(const THostObject& subset)> Run;
    std::string_view Message;
  };
  const TVariant zero(0);
  const std::vector<Case> cases = {
      {"Clear", [&](const THostObject& s) { return s.Run("Очистить"_1251); }, kNotOwner},
      {"Unload into itself",
       [&](const THostObject& s) { return s.Call("Выгрузить"_1251, {TVariant(s.Dispatch())}); },
       kNotOwner},
      {"Unload of the owner into it",
       [&](const THostObject& s) {
         return table.Call("Выгрузить"_1251, {TVariant(s.Dispatch()), "", zero});
       },
       kNotOwner},
      {"Unload of another object into it",
       [&](const THostObject& s) { return other.Call("Выгрузить"_1251, {TVariant(s.Dispatch())}); },
       kNotOwner},
      {"Unload of an empty object into it",
       [&](const THostObject& s) { return empty.Call("Выгрузить"_1251, {TVariant(s.Dispatch())}); },
       kNotOwner},
      {"Load of itself",
       [&](const THostObject& s) { return s.Run("Загрузить"_1251, {TVariant(s.Dispatch())}); },
       kNotOwner},
      {"Load of the owner",
       [&](const THostObject& s) { return s.Run("Загрузить"_1251, {TVariant(table.Dispatch())}); },
       kNotOwner},
      {"Load of another object",
       [&](const THostObject& s) {
         return s.Run("Загрузить"_1251, {TVariant(other.Dispatch()), "", zero});
       },
       kNotOwner},
      {"Load of an empty object",
       [&](const THostObject& s) { return s.Run("Загрузить"_1251, {TVariant(empty.Dispatch())}); },
       kNotOwner},
      {"Load of a host value table",
       [&](const THostObject& s) {
         return s.Run("Загрузить"_1251, {TVariant(hostTable.Dispatch())});
       },
       kNotOwner},
      {"Load of a host value table without rows",
       [&](const THostObject& s) {
         return s.Run("Загрузить"_1251, {TVariant(emptyHostTable.Dispatch()), "", zero});
       },
       kNotOwner},
      {"Load of a value list",
       [&](const THostObject& s) { return s.Run("Загрузить"_1251, {TVariant(list.Dispatch())}); },
       kNotOwner},
      {"Load of an empty value list",
       [&](const THostObject& s) {
         return s.Run("Загрузить"_1251, {TVariant(emptyList.Dispatch())});
       },
       kNotOwner},
      {"Load of a query",
       [&](const THostObject& s) { return s.Run("Загрузить"_1251, {TVariant(query.Dispatch())}); },
       kNotOwner},
      {"Load of a query without records",
       [&](const THostObject& s) {
         return s.Run("Загрузить"_1251, {TVariant(emptyQuery.Dispatch())});
       },
       kNotOwner},
      {"Load of a file",
       [&](const THostObject& s) {
         return s.Run("Загрузить"_1251, {TVariant(std::string_view(File()))});
       },
       "Загрузка может осуществляться только в основную таблицу"_1251},
  };

  // Each case on a fresh owner and each kind of subset, the last a subset of a totals table.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (size_t kind = 0; kind <= std::size(kKinds); ++kind) {
      SCOPED_TRACE(kind < std::size(kKinds) ? kKinds[kind] : "GetSet of totals");
      SetUp();
      THostObject owner = table;
      THostObject subset;
      if (kind < std::size(kKinds)) {
        subset = Subsets()[kind];
      } else {
        owner = Object(table, "ПолучитьИтоги"_1251, {"Г"_1251, "Н"_1251});
        subset = Object(owner, "Множество"_1251, {1, 2});
      }
      const std::string ownerBefore = TableText(owner);
      const std::string subsetBefore = TableText(subset);
      ExpectFailure(c.Run(subset), c.Message);
      EXPECT_EQ(TableText(owner), ownerBefore);
      EXPECT_EQ(TableText(subset), subsetBefore);
      EXPECT_TRUE(owner.Get("Г"_1251).Ok()) << Errors();
      EXPECT_TRUE(subset.Get("Г"_1251).Ok()) << Errors();
      ExpectNoMessages();
      host.ClearMessages();
    }
  }
}

TEST_F(SharedData, TheFamilyLivesWhileAnyObjectShowsATableOfItInEveryOrderOfRelease) {
  std::vector<size_t> order = {0, 1, 2, 3, 4};
  do {
    SetUp();
    THostObject totals = Object(table, "ПолучитьИтоги"_1251, {"Г"_1251, "Н"_1251});
    THostObject range = Object(table, "Множество"_1251, {2, 4});
    std::vector<THostObject> objects = {
        table, totals, Object(totals, "ПолучитьПодмножество"_1251, {2}), range,
        Object(range, "ПолучитьМножествоПоФильтру"_1251, {"Г"_1251, 2})};
    const std::vector<std::string> shown = {"a b c d e", "1 2 3", "b c d", "b c d", "b c d"};
    table = totals = range = THostObject();
    for (size_t i = 0; i < order.size(); ++i) {
      objects[order[i]] = THostObject();
      for (size_t k = i + 1; k < order.size(); ++k) {
        const THostObject& left = objects[order[k]];
        EXPECT_EQ(Column(left, order[k] == 1 ? "Г"_1251 : "Имя"_1251), shown[order[k]]);
        EXPECT_EQ(Int(left, "Первая"_1251), 1);
        EXPECT_TRUE(left.Get("Г"_1251).Ok());
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
  ExpectNoMessages();
}

}  // namespace
}  // namespace morvanix::testhost
