/*
 * Pins down how HostTypeOf maps a variant to a numeric code and a type name, and how GetDispatchId
 * resolves a member name. Objects are played by TFakeDispatch, which knows just the names a case
 * gives it, so the table fixes which names identify a type and which one wins when an object knows
 * several. Values without an object behind them are told apart by their variant type. A failed
 * look-up arrives as an EError carrying the requested name.
 */
#include "host/host_probe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::TFakeDispatch;

struct TypeCase {
  std::vector<std::string> Knows;  // member names the object answers
  int32_t Code;
  std::string Name;
};

TEST(HostTypeOf, ADispatchObjectIsClassifiedByTheFirstMemberNameItKnows) {
  // The order inside Knows has no influence on the outcome: in the case that lists GetSelf last,
  // "AddIn.Morvanix" still wins over codes 14 and 12. Several types share code 100, so there the
  // name is what tells them apart.
  const TypeCase cases[] = {
      {{"GetSelf"}, 100, "AddIn.Morvanix"},
      {{std::string("ТекущийЭлемент"_1251)}, 11, std::string("Справочник"_1251)},
      {{std::string("Провести"_1251)}, 12, std::string("Документ"_1251)},
      {{std::string("Свернуть"_1251)}, 100, std::string("ТаблицаЗначений"_1251)},
      {{std::string("РазмерСписка"_1251)}, 100, std::string("СписокЗначений"_1251)},
      {{std::string("ЗначениеУпорядочивания"_1251)}, 100, std::string("Запрос"_1251)},
      {{std::string("УстановитьЗначениеФильтра"_1251)}, 100, std::string("Регистр"_1251)},
      {{std::string("ТипСубконто"_1251)}, 16, std::string("ВидСубконто"_1251)},
      {{std::string("ТекущийСчет"_1251)}, 15, std::string("Счет"_1251)},
      {{std::string("КодоваяСтраница"_1251)}, 100, std::string("Текст"_1251)},
      {{std::string("ПорядковыйНомер"_1251), std::string("ПредставлениеВида"_1251)}, 10,
       std::string("Перечисление"_1251)},
      {{std::string("ПорядковыйНомер"_1251)}, 17, std::string("ПланСчетов"_1251)},
      {{std::string("УчитыватьПраздники"_1251)}, 13, std::string("Календарь"_1251)},
      {{std::string("ВытесняетВидРасчета"_1251)}, 14, std::string("ВидРасчета"_1251)},
      {{"Other"}, 100, std::string("НеизвестныйОбъект"_1251)},
      {{}, 100, std::string("НеизвестныйОбъект"_1251)},
      // The earlier probe wins over a later one.
      {{std::string("ВытесняетВидРасчета"_1251), std::string("Провести"_1251), "GetSelf"}, 100,
       "AddIn.Morvanix"},
      {{std::string("ПорядковыйНомер"_1251), std::string("ТипСубконто"_1251)}, 16,
       std::string("ВидСубконто"_1251)},
      // Probes ignore case, as the host's look-ups do.
      {{std::string("провести"_1251)}, 12, std::string("Документ"_1251)},
  };
  for (const TypeCase& c : cases) {
    TFakeDispatch object(c.Knows);
    // The fake lives on the stack and its Release merely counts, so the variant may drop its
    // reference without freeing the object.
    platform::TVariant value(static_cast<IDispatch*>(&object));
    std::string name;
    EXPECT_EQ(HostTypeOf(value.Get(), &name), c.Code) << c.Name;
    EXPECT_EQ(name, c.Name);
    EXPECT_EQ(HostTypeOf(value.Get()), c.Code);  // the name is optional
  }
}

TEST(HostTypeOf, PlainValuesAreNumbersStringsDatesOrUndefined) {
  struct Case {
    VARTYPE Type;
    int32_t Code;
    std::string Name;
  };
  const std::string number(std::string("Число"_1251));
  const std::string undefined(std::string("Неопределенный"_1251));
  const Case cases[] = {
      {VT_I2, 1, number},         {VT_I4, 1, number},        {VT_I8, 1, number},
      {VT_R4, 1, number},         {VT_R8, 1, number},        {VT_CY, 1, number},
      {VT_I1, 1, number},         {VT_UI1, 1, number},       {VT_UI2, 1, number},
      {VT_UI4, 1, number},        {VT_DATE, 3, std::string("Дата"_1251)},
      {VT_EMPTY, 0, undefined},   {VT_NULL, 0, undefined},   {VT_BOOL, 0, undefined},
      {VT_ERROR, 0, undefined},   {VT_UNKNOWN, 0, undefined},
      {VT_DISPATCH, 0, undefined},  // a null object
  };
  for (const Case& c : cases) {
    VARIANT value;
    VariantInit(&value);
    value.vt = c.Type;
    // Zeroing all eight bytes gives the two pointer types a null pointer; VariantInit promises no
    // more than the type field.
    value.llVal = 0;
    // A starting text that no case expects exposes a name left unwritten, also for the undefined
    // types.
    std::string name = "unchanged";
    EXPECT_EQ(HostTypeOf(value, &name), c.Code) << c.Type;
    EXPECT_EQ(name, c.Name) << c.Type;
  }
  platform::TVariant text("abc");
  std::string name;
  EXPECT_EQ(HostTypeOf(text.Get(), &name), 2);
  EXPECT_EQ(name, "Строка"_1251);
}

TEST(GetDispatchId, AnswersTheIdentifierOfAKnownName) {
  TFakeDispatch object({"First", "Second"});
  // "Second" sits at index 1, so the fake answers 1 + 1 = 2; the lower-case spelling still
  // matches.
  EXPECT_EQ(GetDispatchId(&object, "second"), 2);
}

TEST(GetDispatchId, AnUnknownNameOrANullObjectRaisesTheMessageWithTheName) {
  TFakeDispatch object({"First"});
  // The first round fails in the object's own name look-up, the second has no object to ask, yet
  // both must give the same text.
  for (IDispatch* dispatch : {static_cast<IDispatch*>(&object), static_cast<IDispatch*>(nullptr)}) {
    try {
      GetDispatchId(dispatch, "EvalExpr");
      ADD_FAILURE() << "no error";
    } catch (const EError& error) {
      EXPECT_EQ(error.Message(), "Ошибка запроса dispid для EvalExpr"_1251);
    }
  }
}

}  // namespace
}  // namespace morvanix
