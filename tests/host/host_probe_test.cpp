#include "host/host_probe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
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

// Every member name the type probe asks, in its order.
const std::vector<std::string> kProbedNames = {
    "GetSelf",
    std::string("ТекущийЭлемент"_1251),
    std::string("Провести"_1251),
    std::string("Свернуть"_1251),
    std::string("РазмерСписка"_1251),
    std::string("ЗначениеУпорядочивания"_1251),
    std::string("УстановитьЗначениеФильтра"_1251),
    std::string("ТипСубконто"_1251),
    std::string("ТекущийСчет"_1251),
    std::string("КодоваяСтраница"_1251),
    std::string("ПорядковыйНомер"_1251),
    std::string("ПредставлениеВида"_1251),
    std::string("УчитыватьПраздники"_1251),
    std::string("ВытесняетВидРасчета"_1251),
};

// Objects knowing each set of at most three of the probed names: every kind the probe knows, and
// every way an earlier name can override a later one (the enumeration's pair included).
std::vector<std::vector<std::string>> ObjectsOfEveryKindAndOverride() {
  std::vector<std::vector<std::string>> objects{{}, {"Other"}};
  const size_t n = kProbedNames.size();
  for (size_t a = 0; a < n; ++a) {
    objects.push_back({kProbedNames[a]});
    for (size_t b = a + 1; b < n; ++b) {
      objects.push_back({kProbedNames[b], kProbedNames[a]});
      for (size_t c = b + 1; c < n; ++c)
        objects.push_back({kProbedNames[c], kProbedNames[a], kProbedNames[b]});
    }
  }
  return objects;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += name + " ";
  return text;
}

// HostObjectKindAmong(wanted) answers HostTypeOf's name when it is wanted, and nothing else.
void ExpectTheFullProbesAnswerAmong(std::initializer_list<std::string_view> wanted) {
  for (const std::vector<std::string>& knows : ObjectsOfEveryKindAndOverride()) {
    TFakeDispatch object(knows);
    platform::TVariant value(static_cast<IDispatch*>(&object));
    std::string full;
    HostTypeOf(value.Get(), &full);
    const bool isWanted = std::find(wanted.begin(), wanted.end(), full) != wanted.end();
    EXPECT_EQ(HostObjectKindAmong(value.Get(), wanted), isWanted ? full : std::string())
        << Joined(knows) << "/ " << *wanted.begin();
  }
}

TEST(HostObjectKindAmong, ClassifiesAsTheFullProbeDoesAmongTheWantedKinds) {
  ExpectTheFullProbesAnswerAmong({host_type::kValueList, host_type::kValueTable});
  ExpectTheFullProbesAnswerAmong(
      {host_type::kTableObject, host_type::kValueList, host_type::kValueTable});
  ExpectTheFullProbesAnswerAmong({host_type::kTableObject});
  ExpectTheFullProbesAnswerAmong({"Перечисление"_1251});
  ExpectTheFullProbesAnswerAmong({"ПланСчетов"_1251});
  ExpectTheFullProbesAnswerAmong({"Справочник"_1251, "ВидРасчета"_1251});
  // What is no object is no kind of object.
  for (const platform::TVariant& value :
       {platform::TVariant(), platform::TVariant(1), platform::TVariant("СписокЗначений"_1251),
        platform::TVariant(static_cast<IDispatch*>(nullptr))}) {
    EXPECT_EQ(HostObjectKindAmong(value.Get(), {host_type::kValueList}), "") << value.Type();
  }
}

// The search asks whether a value is a value list or a value table: an object that knows neither
// member is asked those two names only, one that knows either at most those two and the three
// names before them, and a value table or list no more than the full probe asks.
TEST(HostObjectKindAmong, AsksNoMoreThanTheWantedKindsNeed) {
  for (const std::vector<std::string>& knows : ObjectsOfEveryKindAndOverride()) {
    TFakeDispatch object(knows);
    platform::TVariant value(static_cast<IDispatch*>(&object));
    HostObjectKindAmong(value.Get(), {host_type::kValueList, host_type::kValueTable});
    const auto knowsName = [&](std::string_view name) {
      return std::find(knows.begin(), knows.end(), name) != knows.end();
    };
    if (!knowsName("Свернуть"_1251) && !knowsName("РазмерСписка"_1251)) {
      EXPECT_EQ(object.LookUps, 2) << Joined(knows);
    } else {
      EXPECT_LE(object.LookUps, 5) << Joined(knows);
    }
  }
  // A value table, a value list: what the full probe asks, and nothing more.
  TFakeDispatch table({std::string("Свернуть"_1251)});
  HostObjectKindAmong(platform::TVariant(static_cast<IDispatch*>(&table)).Get(),
                      {host_type::kValueList, host_type::kValueTable});
  EXPECT_EQ(table.LookUps, 4);
  TFakeDispatch list({std::string("РазмерСписка"_1251)});
  HostObjectKindAmong(platform::TVariant(static_cast<IDispatch*>(&list)).Get(),
                      {host_type::kValueList, host_type::kValueTable});
  EXPECT_EQ(list.LookUps, 5);
  // An enumeration value, which the full probe asks twelve names.
  TFakeDispatch enumeration(
      {std::string("ПорядковыйНомер"_1251), std::string("ПредставлениеВида"_1251)});
  platform::TVariant enumerationValue(static_cast<IDispatch*>(&enumeration));
  HostTypeOf(enumerationValue.Get());
  EXPECT_EQ(enumeration.LookUps, 12);
  enumeration.LookUps = 0;
  HostObjectKindAmong(enumerationValue.Get(), {host_type::kValueList, host_type::kValueTable});
  EXPECT_EQ(enumeration.LookUps, 2);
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
