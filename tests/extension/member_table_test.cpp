#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "created_object.h"
#include "exchange/member_table.h"
#include "host/member_registry.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;

// A stored default as text: E empty, N null, a number, or a text in quotes.
std::string DefaultText(const VARIANT& value) {
  // Quotes keep a text apart from a number: the text 0 is printed inside quotes, the VT_I4 value 0
  // as a bare 0, and an empty text as two quotes, which differs from both E and N.
  switch (value.vt) {
    case VT_EMPTY:
      return "E";
    case VT_NULL:
      return "N";
    case VT_I4:
      return std::to_string(value.lVal);
    case VT_BSTR:
      return "'" + platform::BstrToText(value.bstrVal) + "'";
    default:
      // An unforeseen type gives a string no expected entry has, such as ?5 for VT_R8, so the
      // comparison fails and shows the type.
      return "?" + std::to_string(value.vt);
  }
}

// An empty Russian name means the member is registered under its English name alone. Defaults is
// either empty or has one entry per parameter, written the way DefaultText prints it.
struct TExpectedMember {
  std::string_view English;
  std::string_view Russian;
  bool Function;
  long Params;
  std::vector<std::string> Defaults;
};

const std::string kObject = "'" + std::string("Объект"_1251) + "'";

const std::vector<TExpectedMember>& ExpectedMembers() {
  static const std::vector<TExpectedMember> members = {
      {"First", "Первая"_1251, true, 0, {}},
      {"Next", "Следующая"_1251, true, 0, {}},
      {"Last", "Последняя"_1251, true, 0, {}},
      {"Prev", "Предыдущая"_1251, true, 0, {}},
      {"SelectLines", "ВыбратьСтроки"_1251, true, 0, {}},
      {"GetLine", "ПолучитьСтроку"_1251, true, 0, {}},
      {"ColumnCount", "КоличествоКолонок"_1251, true, 0, {}},
      {"LinesCnt", "КоличествоСтрок"_1251, true, 0, {}},
      {"NewLine", "НоваяСтрока"_1251, true, 1, {"N"}},
      {"NewColumn", "НоваяКолонка"_1251, true, 2, {"E", kObject}},
      {"GetLineByNumber", "ПолучитьСтрокуПоНомеру"_1251, false, 1, {}},
      {"DeleteLines", "УдалитьСтроки"_1251, false, 0, {}},
      {"DeleteLine", "УдалитьСтроку"_1251, true, 1, {"N"}},
      {"DeleteColumn", "УдалитьКолонку"_1251, true, 1, {}},
      {"ColumnName", "НазваниеКолонки"_1251, true, 1, {}},
      {"ColumnType", "ТипКолонки"_1251, true, 1, {}},
      {"ColumnNum", "НомерКолонки"_1251, true, 1, {}},
      {"SetValue", "УстановитьЗначение"_1251, false, 4, {"E", "E", "E", "N"}},
      {"GetValue", "ПолучитьЗначение"_1251, true, 2, {}},
      {"Set", "Установить"_1251, false, 2, {}},
      {"Get", "Получить"_1251, true, 1, {}},
      {"Total", "Итог"_1251, true, 5, {"E", "N", "N", "N", "N"}},
      {"Max", "Макс"_1251, true, 1, {}},
      {"Min", "Мин"_1251, true, 1, {}},
      {"GetTotals", "ПолучитьИтоги"_1251, true, 3, {"E", "E", "N"}},
      {"GetSubset", "ПолучитьПодмножество"_1251, true, 1, {"N"}},
      {"GetSetByFilter", "ПолучитьМножествоПоФильтру"_1251, true, 3, {"E", "E", "0"}},
      {"LinesCntInSubset", "КоличествоСтрокВПодмножестве"_1251, true, 1, {"N"}},
      {"Clear", "Очистить"_1251, false, 0, {}},
      {"Sort", "Сортировать"_1251, false, 1, {}},
      {"Unload", "Выгрузить"_1251, true, 3, {"N", "''", "0"}},
      {"Load", "Загрузить"_1251, false, 3, {"N", "''", "0"}},
      {"Copy", "Копия"_1251, true, 0, {}},
      {"GetSet", "Множество"_1251, true, 2, {"N", "N"}},
      {"Index", "Индекс"_1251, true, 2, {"E", "N"}},
      {"GetByValue", "ПолучитьПоЗначению"_1251, true, 5, {"E", "E", "E", "N", "N"}},
      {"SetByValue", "УстановитьПоЗначению"_1251, true, 4, {}},
      {"SelectByValue", "ВыбратьПоЗначению"_1251, true, 4, {"E", "E", "N", "N"}},
      {"FindValue", "НайтиЗначение"_1251, true, 4, {"E", "E", "N", "N"}},
      {"DeleteByValue", "УдалитьПоЗначению"_1251, true, 4, {"E", "E", "N", "N"}},
      {"RenameColumn", "ПереименоватьКолонку"_1251, false, 2, {}},
      {"Show", "Показать"_1251, true, 1, {"0"}},
      {"CopyColumn", "КопиКолонку"_1251, false, 2, {}},
      {"GetSelf", "", true, 0, {}},
      {"Debug", "", true, 1, {"-1"}},
      {"Version", "Версия"_1251, true, 0, {}},
      {"OutDebug", "", true, 1, {"-1"}},
      {"test", "", true, 1, {}},
  };
  return members;
}

std::string NameAt(IScriptExtension* extension, long index, long alias) {
  platform::TBstr name;
  EXPECT_EQ(extension->MethodNameAt(index, alias, name.Out()), S_OK);
  return name.Text();
}

TEST(MemberTable, EveryMethodIsRegisteredUnderItsNamesWithItsShapeAndStoredDefaults) {
  testing::TFakeHost host;
  testing::TCreatedObject object(host);
  IScriptExtension* extension = object.Extension;
  ASSERT_EQ(ExpectedMembers().size(), 48u);

  long count = 0;
  ASSERT_EQ(extension->MethodCount(&count), S_OK);
  // 44 members have two names and 4 have an English one only, and each name is an entry of its
  // own: 44 * 2 + 4 = 92. A new member changes both this number and the 48 above.
  EXPECT_EQ(count, 92);

  for (const TExpectedMember& member : ExpectedMembers()) {
    SCOPED_TRACE(std::string(member.English));
    const long index = object.Method(member.English);
    ASSERT_GE(index, 0);
    // Without a Russian name the same index is used twice, so the loop below just repeats its
    // checks on one entry.
    const long russian = member.Russian.empty() ? index : object.Method(member.Russian);
    ASSERT_GE(russian, 0);
    if (!member.Russian.empty()) {
      EXPECT_NE(russian, index);
    }
    for (long entry : {index, russian}) {
      EXPECT_EQ(NameAt(extension, entry, 0), member.English);
      EXPECT_EQ(NameAt(extension, entry, 1), member.Russian);
      long params = -1;
      ASSERT_EQ(extension->ParamCount(entry, &params), S_OK);
      EXPECT_EQ(params, member.Params);
      BOOL returns = -1;
      ASSERT_EQ(extension->ReturnsValue(entry, &returns), S_OK);
      EXPECT_EQ(returns, member.Function ? TRUE : FALSE);
    }

    // The stored defaults themselves, and what the host is answered for every parameter.
    const TMeth& record = object.Object().Methods()->RecordAt(index);
    std::vector<std::string> stored;
    for (const platform::TVariant& value : record.Defaults) stored.push_back(DefaultText(value.Get()));
    // Whole vectors are compared, so a missing or surplus default fails too, not just a wrong one.
    EXPECT_EQ(stored, member.Defaults);
    for (long p = 0; p < member.Params; ++p) {
      platform::TVariant value;
      ASSERT_EQ(extension->ParamDefault(index, p, value.Out()), S_OK);
      // A parameter beyond the stored defaults is answered as empty. GetValue, for instance, has
      // two parameters and no stored defaults, so E is expected for both.
      const std::string expected =
          p < static_cast<long>(member.Defaults.size()) ? member.Defaults[p] : "E";
      EXPECT_EQ(DefaultText(value.Get()), expected) << "parameter " << p;
    }
  }
}

TEST(MemberTable, NamesAreFoundWithoutRegardToCaseAndTheLineNumberPropertyHasBothNames) {
  testing::TFakeHost host;
  testing::TCreatedObject object(host);
  EXPECT_EQ(NameAt(object.Extension, object.Method("первая"_1251), 0), "First");
  EXPECT_EQ(NameAt(object.Extension, object.Method("getlinebynumber"), 1),
            "ПолучитьСтрокуПоНомеру"_1251);
  EXPECT_EQ(NameAt(object.Extension, object.Method("TEST"), 0), "test");
  // Method also expects S_OK, so an unknown name is reported by the index alone and not by a
  // failure code.
  EXPECT_EQ(object.Method("Нет"_1251), -1);

  long properties = 0;
  ASSERT_EQ(object.Extension->PropertyCount(&properties), S_OK);
  // The line number under its two names counts as two properties; no column has been added here
  // that could add more.
  EXPECT_EQ(properties, 2);
  for (std::string_view name : {"LineNum"_1251, "номерстроки"_1251}) {
    const long index = object.Property(name);
    ASSERT_GE(index, 0) << name;
    BOOL writable = FALSE;
    ASSERT_EQ(object.Extension->CanWriteProperty(index, &writable), S_OK);
    EXPECT_EQ(writable, TRUE);
  }
}

TEST(MemberTable, EveryMethodHasAHandlerOfItsKind) {
  for (const TMethodEntry& entry : MemberTable().Methods) {
    const TMethodHandler& handler = entry.Handler;
    EXPECT_EQ(handler.Function != nullptr, handler.HasResult) << entry.EnglishName;
    EXPECT_EQ(handler.Procedure != nullptr, !handler.HasResult) << entry.EnglishName;
  }
}

}  // namespace
}  // namespace morvanix
