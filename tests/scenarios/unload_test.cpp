// Unload / Выгрузить as a script author uses it: into new and existing host value tables, value
// lists and table objects, named by keywords or given as objects, with the flags 0 and 1 and
// column lists with aliases and types.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "exchange_session.h"

namespace morvanix::testhost {
namespace {

class Unload : public ExchangeSession {
 protected:
  // The sample as a host value table shows it.
  static std::string SampleRows() {
    return std::string("Номер|Сумма|Имя|День|Что|\n"_1251) +
           std::string("1|12.5|'первая'|#01.01.2000#|'икс'|\n"_1251) +
           std::string("2|-0.25|'вторая'|#30.12.1899#|7|"_1251);
  }
};

TEST_F(Unload, WithoutArgumentsItMakesAHostValueTableOfEveryColumnAndLine) {
  table = Sample();
  const std::string before = TableText(table);
  THostObject result = THostObject::Adopt(Ok(table.Call("Выгрузить"_1251)).Detach().pdispVal);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result.Knows("Свернуть"_1251));
  EXPECT_EQ(HostTableText(result), SampleRows());
  // The source stays as it was.
  EXPECT_EQ(TableText(table), before);
}

TEST_F(Unload, KeywordsInAnyCaseWithBlanksMakeANewDestination) {
  struct Case {
    std::string_view Keyword;
    std::string_view Member;  // the new object knows it
  };
  const Case cases[] = {
      {"  ТЗ "_1251, "Свернуть"_1251},
      {"ValueTable", "Свернуть"_1251},
      {"таблицаЗНАЧЕНИЙ"_1251, "Свернуть"_1251},
      {"", "Свернуть"_1251},
      {" сз\t"_1251, "РазмерСписка"_1251},
      {"VALUELIST", "РазмерСписка"_1251},
      {"СписокЗначений "_1251, "РазмерСписка"_1251},
      {"AddIn.Morvanix", "GetSelf"},
      {" addin.MORVANIX ", "GetSelf"},
  };
  table = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Keyword));
    TVariant value = Ok(table.Call("Выгрузить"_1251, {c.Keyword, "Номер, Имя"_1251}));
    ASSERT_EQ(value.Type(), VT_DISPATCH);
    THostObject result(THostObject::Adopt(value.Detach().pdispVal));
    EXPECT_TRUE(result.Knows(c.Member));
    if (c.Member == "GetSelf") {
      EXPECT_EQ(TableText(result), "Номер:Целое|Имя:Строка|\n1|'первая'|\n2|'вторая'|"_1251);
    } else if (c.Member == "Свернуть"_1251) {
      EXPECT_EQ(HostTableText(result), "Номер|Имя|\n1|'первая'|\n2|'вторая'|"_1251);
    } else {
      EXPECT_EQ(ListText(result), "1/'первая'\n2/'вторая'"_1251);
    }
  }
}

// Every other kind of host object the component tells apart is no destination of its own: the
// lines go into a new host value table, and the object is left alone.
TEST_F(Unload, ToAnObjectOfAnyOtherKindItMakesANewHostValueTable) {
  table = Sample();
  for (EProbeKind kind : kAllProbeKinds) {
    if (kind == EProbeKind::ValueTable || kind == EProbeKind::ValueList) continue;
    SCOPED_TRACE(static_cast<int>(kind));
    THostObject other = host.MakeProbe(kind);
    TVariant value = Ok(table.Call("Выгрузить"_1251, {TVariant(other.Dispatch()), "Номер"_1251}));
    ASSERT_EQ(value.Type(), VT_DISPATCH);
    THostObject result(THostObject::Adopt(value.Detach().pdispVal));
    EXPECT_NE(result.Dispatch(), other.Dispatch());
    EXPECT_EQ(HostTableText(result), "Номер|\n1|\n2|"_1251);
  }
}

TEST_F(Unload, ToAnExistingHostValueTableFlagOneAppendsAndAddsOnlyMissingColumns) {
  table = Sample();
  THostObject target = host.CreateObject("ТаблицаЗначений"_1251);
  Ok(target.Call("НоваяКолонка"_1251, {"ИМЯ"_1251}));
  Ok(target.Call("НоваяКолонка"_1251, {"Прочее"_1251}));
  Ok(target.Call("НоваяСтрока"_1251));
  Ok(target.Call("УстановитьЗначение"_1251, {1, 1, "была"_1251}));

  TVariant answer = Ok(
      table.Call("Выгрузить"_1251, {TVariant(target.Dispatch()), "Имя, Сумма как Итого"_1251, 1}));
  EXPECT_EQ(answer.Get().pdispVal, target.Dispatch());
  EXPECT_EQ(HostTableText(target),
            "ИМЯ|Прочее|Итого|\n'была'|<>|<>|\n'первая'|<>|12.5|\n'вторая'|<>|-0.25|"_1251);

  // Flag 0 empties it first, columns included.
  Ok(table.Call("Выгрузить"_1251, {TVariant(target.Dispatch()), "Сумма"_1251, 0}));
  EXPECT_EQ(HostTableText(target), "Сумма|\n12.5|\n-0.25|"_1251);
}

TEST_F(Unload, ToAValueListTheAliasesChooseValueAndPresentation) {
  struct Case {
    std::string_view Columns;
    std::string_view Elements;
  };
  const Case cases[] = {
      {"Номер"_1251, "1/''\n2/''"},
      {"Имя как Представление, Сумма как Значение"_1251, "12.5/'первая'\n-0.25/'вторая'"_1251},
      {"Сумма как ЗНАЧЕНИЕ, Имя как представление"_1251, "12.5/'первая'\n-0.25/'вторая'"_1251},
      {"Номер, Имя"_1251, "1/'первая'\n2/'вторая'"_1251},
      // A role no column fills keeps its start value, the number 0.
      {"Имя как Представление"_1251, "0/'первая'\n0/'вторая'"_1251},
      // A presentation that is no text comes as the host presents it.
      {"Имя, Сумма"_1251, "'первая'/'12.5'\n'вторая'/'-0.25'"_1251},
      // A column without a role word takes the role the other one leaves.
      {"Имя как Представление, Номер"_1251, "1/'первая'\n2/'вторая'"_1251},
      {"Номер, Сумма как Значение"_1251, "12.5/'1'\n-0.25/'2'"},
  };
  table = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Columns));
    THostObject list = host.CreateObject("СписокЗначений"_1251);
    Ok(table.Call("Выгрузить"_1251, {TVariant(list.Dispatch()), c.Columns}));
    EXPECT_EQ(ListText(list), std::string(c.Elements));
  }
}

TEST_F(Unload, ToAValueListMoreThanTwoColumnsAreRefusedBeforeAnythingIsAdded) {
  table = Sample();
  THostObject list = host.CreateObject("СписокЗначений"_1251);
  ExpectFailure(
      table.Call("Выгрузить"_1251, {TVariant(list.Dispatch()), "Номер, Сумма, Имя"_1251}),
      "Невозможно загрузить в СписокЗначений колонок больше чем две (выгружаются: Номер, Сумма, Имя)"_1251);
  ExpectFailure(
      table.Call("Выгрузить"_1251, {TVariant(list.Dispatch())}),
      "Невозможно загрузить в СписокЗначений колонок больше чем две (выгружаются: *)"_1251);
  EXPECT_EQ(IntOf(list.Call("РазмерСписка"_1251)), 0);
}

TEST_F(Unload, ToAValueListFlagZeroEmptiesItAndFlagOneAppends) {
  table = Sample();
  THostObject list = host.CreateObject("СписокЗначений"_1251);
  Ok(list.Call("ДобавитьЗначение"_1251, {"было"_1251, "б"_1251}));
  Ok(table.Call("Выгрузить"_1251, {TVariant(list.Dispatch()), "Номер"_1251, 1}));
  EXPECT_EQ(ListText(list), "'было'/'б'\n1/''\n2/''"_1251);
  Ok(table.Call("Выгрузить"_1251, {TVariant(list.Dispatch()), "Номер"_1251}));
  EXPECT_EQ(ListText(list), "1/''\n2/''");
}

TEST_F(Unload, IntoItselfFlagZeroEmptiesTheObjectAndFlagOneDoublesItsLines) {
  table = Sample();
  Ok(table.Call("Выгрузить"_1251, {TVariant(table.Dispatch()), "", 1}));
  EXPECT_EQ(IntOf(table.Call("КоличествоСтрок"_1251)), 4);
  EXPECT_EQ(IntOf(table.Call("ПолучитьЗначение"_1251, {3, "Номер"_1251})), 1);
  Ok(table.Call("Выгрузить"_1251, {TVariant(table.Dispatch()), "", 0}));
  EXPECT_EQ(TableText(table), "");

  // A subset into its owner: emptying the owner empties what the subset shows, whatever the list
  // names.
  table = Sample();
  THostObject subset = THostObject::Adopt(Ok(table.Call("Множество"_1251)).Detach().pdispVal);
  Ok(subset.Call("Выгрузить"_1251, {TVariant(table.Dispatch()), "Номер"_1251, 0}));
  EXPECT_EQ(TableText(table), "");
}

TEST_F(Unload, IntoAnotherObjectTheColumnsComeWithAliasesTypesAndMatchingTypes) {
  table = Sample();
  THostObject target = NewTable();
  Ok(target.Call("НоваяКолонка"_1251, {"Строка: Сумма"_1251}));
  Ok(target.Call("НоваяСтрока"_1251));
  Ok(target.Set("Сумма"_1251, "старая"_1251));
  // A column of the same name and another type named in the list: refused, the earlier line
  // stays.
  ExpectFailure(
      table.Call("Выгрузить"_1251, {TVariant(target.Dispatch()), "Сумма: Число"_1251, 1}),
      "Для колонки Сумма не совпадают типы, существующий = Строка, загружаемый = Число"_1251);
  EXPECT_EQ(TableText(target), "Сумма:Строка|\n'старая'|"_1251);
  // Without a type in the list the existing column's type holds and the values are converted.
  Ok(table.Call("Выгрузить"_1251, {TVariant(target.Dispatch()), "Сумма"_1251, 1}));
  EXPECT_EQ(TableText(target), "Сумма:Строка|\n'старая'|\n'12.5'|\n'-0.25'|"_1251);
  // A type in the list and an alias; the new columns are properties at once.
  Ok(table.Call("Выгрузить"_1251,
                {TVariant(target.Dispatch()), "Номер: Строка как Сумма, Имя как Н"_1251, 0}));
  EXPECT_EQ(TableText(target), "Сумма:Строка|Н:Строка|\n'1'|'первая'|\n'2'|'вторая'|"_1251);
  EXPECT_TRUE(target.Knows("Н"_1251));
}

TEST_F(Unload, WithFlagZeroARefusedColumnListLeavesEveryDestinationAsItWas) {
  table = Sample();
  THostObject hostTable = host.CreateObject("ТаблицаЗначений"_1251);
  Ok(hostTable.Call("НоваяКолонка"_1251, {"Было"_1251}));
  Ok(hostTable.Call("НоваяСтрока"_1251));
  THostObject list = host.CreateObject("СписокЗначений"_1251);
  Ok(list.Call("ДобавитьЗначение"_1251, {"было"_1251, "б"_1251}));
  THostObject object = NewTable();
  Ok(object.Call("НоваяКолонка"_1251, {"Целое: Было"_1251}));
  Ok(object.Call("НоваяСтрока"_1251));
  Ok(object.Set("Было"_1251, 5));
  const std::string hostBefore = HostTableText(hostTable);
  const std::string listBefore = ListText(list);
  const std::string objectBefore = TableText(object);

  struct Case {
    const THostObject& Destination;
    std::string_view Columns;
    std::string_view Message;
  };
  const Case cases[] = {
      {hostTable, "Номер, Нет"_1251,
       "Колонка не найдена: Нет (существующие=Номер,Сумма,Имя,День,Что)"_1251},
      {list, "Нет"_1251, "Колонка не найдена: Нет (существующие=Номер,Сумма,Имя,День,Что)"_1251},
      {list, "Номер, Сумма, Имя"_1251,
       "Невозможно загрузить в СписокЗначений колонок больше чем две (выгружаются: Номер, Сумма, Имя)"_1251},
      {object, "Номер, Нет"_1251,
       "Колонка не найдена: Нет (существующие=Номер,Сумма,Имя,День,Что)"_1251},
      {object, "Сумма : нечто"_1251, "Неправильный тип колонки: нечто"_1251},
      // A column given by number keeps the number as its name, which no column may take.
      {object, "Номер, 2"_1251, "Неправильное имя для новой колонки: 2"_1251},
      {object, "Имя как Ёлка"_1251, "Неправильное имя для новой колонки: Ёлка"_1251},
      {object, "Номер как НомерСтроки"_1251, "Свойство уже существует: НомерСтроки"_1251},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Columns));
    ExpectFailure(table.Call("Выгрузить"_1251, {TVariant(c.Destination.Dispatch()), c.Columns, 0}),
                  c.Message);
    EXPECT_EQ(HostTableText(hostTable), hostBefore);
    EXPECT_EQ(ListText(list), listBefore);
    EXPECT_EQ(TableText(object), objectBefore);
    EXPECT_TRUE(object.Get("Было"_1251).Ok()) << Errors();
  }
  // With flag 1 a refused column adds none of the columns before it.
  ExpectFailure(
      table.Call("Выгрузить"_1251, {TVariant(object.Dispatch()), "Имя, Номер, 2"_1251, 1}),
      "Неправильное имя для новой колонки: 2"_1251);
  EXPECT_EQ(TableText(object), objectBefore);
}

TEST_F(Unload, ColumnListErrorsReachTheScript) {
  table = Sample();
  ExpectFailure(table.Call("Выгрузить"_1251, {"тз"_1251, "Нет"_1251}),
                "Колонка не найдена: Нет (существующие=Номер,Сумма,Имя,День,Что)"_1251);
}

}  // namespace
}  // namespace morvanix::testhost
