// A script copies a table with Копия: the copy is a new table object with the same columns and
// lines, independent of the original, usable at once, storable in a cell of another table and
// passed back in, and either of the two can go first.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using platform::TVariant;

class Copy : public ::testing::Test {
 protected:
  // A table with the columns Сумма (number), Имя (string), Связь (object) and the lines given.
  THostObject Filled(const std::vector<std::pair<double, std::string_view>>& lines) {
    THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
    EXPECT_TRUE(
        table.Call("НоваяКолонка"_1251, {"Число: Сумма, Строка: Имя, Объект: Связь"_1251}).Ok());
    for (const auto& [sum, name] : lines) {
      EXPECT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
      EXPECT_TRUE(table.Set("Сумма"_1251, sum).Ok());
      EXPECT_TRUE(table.Set("Имя"_1251, name).Ok());
    }
    return table;
  }

  // The object a statement answered, held as a script variable.
  THostObject ObjectIn(const TCallResult& answer) {
    EXPECT_TRUE(answer.Ok()) << Errors();
    if (answer.Value.Type() != VT_DISPATCH || answer.Value.Get().pdispVal == nullptr) {
      ADD_FAILURE() << "no object answered";
      return THostObject();
    }
    answer.Value.Get().pdispVal->AddRef();
    return THostObject::Adopt(answer.Value.Get().pdispVal);
  }
  THostObject CopyOf(const THostObject& table) { return ObjectIn(table.Call("Копия"_1251)); }

  // "Сумма/Имя" of every line, read through ПолучитьЗначение.
  std::string Lines(const THostObject& table) {
    std::string text;
    const int32_t count = table.Call("КоличествоСтрок"_1251).Value.Get().lVal;
    for (int32_t line = 1; line <= count; ++line) {
      text += std::to_string(
          table.Call("ПолучитьЗначение"_1251, {line, "Сумма"_1251}).Value.Get().dblVal);
      text += "/" + table.Call("ПолучитьЗначение"_1251, {line, "Имя"_1251}).Text() + ";";
    }
    return text;
  }

  int32_t LineNum(const THostObject& table) {
    return table.Get("НомерСтроки"_1251).Value.Get().lVal;
  }

  std::string Errors() const {
    std::string all;
    for (const std::string& error : host.Errors()) all += error + "; ";
    return all;
  }

  THostSession host;
};

TEST_F(Copy, TheCopyHasTheColumnsAndLinesAndItsCursorOnTheFirstLine) {
  THostObject table = Filled({{1.5, "а"_1251}, {2.5, "б"_1251}, {3.5, "в"_1251}});
  ASSERT_TRUE(table.Call("УдалитьСтроку"_1251, {2}).Ok());
  ASSERT_TRUE(table.Set("НомерСтроки"_1251, 2).Ok());
  THostObject copy = CopyOf(table);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Lines(copy), Lines(table));
  EXPECT_EQ(copy.Call("КоличествоКолонок"_1251).Value.Get().lVal, 3);
  EXPECT_EQ(copy.Call("ТипКолонки"_1251, {"Связь"_1251}).Text(), "Объект"_1251);
  EXPECT_EQ(LineNum(copy), 1);
  // The columns are properties of the copy at once.
  EXPECT_EQ(copy.Get("Имя"_1251).Text(), "а"_1251);
  EXPECT_EQ(LineNum(table), 2);

  // An empty table's copy has no current line.
  THostObject empty = host.CreateObject("AddIn.Morvanix"_1251);
  THostObject emptyCopy = CopyOf(empty);
  EXPECT_EQ(emptyCopy.Call("КоличествоСтрок"_1251).Value.Get().lVal, 0);
  EXPECT_EQ(LineNum(emptyCopy), 0);
  EXPECT_TRUE(host.Errors().empty()) << Errors();
}

TEST_F(Copy, TheCopyAndTheOriginalChangeIndependently) {
  THostObject table = Filled({{1, "а"_1251}, {2, "б"_1251}});
  THostObject copy = CopyOf(table);
  const std::string before = Lines(table);
  ASSERT_TRUE(copy.Set("Сумма"_1251, 100.0).Ok());
  ASSERT_TRUE(copy.Call("НоваяСтрока"_1251).Ok());
  ASSERT_TRUE(copy.Call("НоваяКолонка"_1251, {"Целое: Новая"_1251}).Ok());
  EXPECT_EQ(Lines(table), before);
  EXPECT_EQ(table.Call("КоличествоКолонок"_1251).Value.Get().lVal, 3);
  ASSERT_TRUE(table.Call("УдалитьСтроку"_1251, {1}).Ok());
  EXPECT_EQ(copy.Call("КоличествоСтрок"_1251).Value.Get().lVal, 3);
  EXPECT_EQ(copy.Call("ПолучитьЗначение"_1251, {2, "Имя"_1251}).Text(), "б"_1251);
  EXPECT_TRUE(host.Errors().empty()) << Errors();
}

// The copy is stored in a cell of the original, read back, used, copied again and passed in once
// more; then the objects go in each order, and the survivors keep working.
TEST_F(Copy, ACopyStoredInACellAndPassedBackInSurvivesEveryOrderOfRelease) {
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    THostObject table = Filled({{1, "а"_1251}, {2, "б"_1251}});
    THostObject copy = CopyOf(table);
    ASSERT_TRUE(
        table.Run("УстановитьЗначение"_1251, {1, "Связь"_1251, TVariant(copy.Dispatch())}).Ok());
    // The copy of a table holding the copy shares that object in its cell.
    THostObject second = CopyOf(table);
    THostObject back = ObjectIn(second.Get("Связь"_1251));
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Call("GetSelf"_1251).Value.Get().lVal,
              copy.Call("GetSelf"_1251).Value.Get().lVal);
    EXPECT_EQ(Lines(back), Lines(table));
    ASSERT_TRUE(
        second.Run("УстановитьЗначение"_1251, {2, "Связь"_1251, TVariant(back.Dispatch())}).Ok());

    switch (order) {
      case 0:  // the original first
        table = THostObject();
        EXPECT_EQ(Lines(copy), "1.000000/а;2.000000/б;"_1251);
        copy = THostObject();
        back = THostObject();
        EXPECT_EQ(Lines(second), "1.000000/а;2.000000/б;"_1251);
        break;
      case 1:  // the copies first; the cells keep the first copy alive
        copy = THostObject();
        back = THostObject();
        second = THostObject();
        EXPECT_EQ(Lines(table), "1.000000/а;2.000000/б;"_1251);
        EXPECT_TRUE(table.Call("Копия"_1251).Ok());
        break;
      default:  // the one held in the cells first, then the cells are emptied
        copy = THostObject();
        back = THostObject();
        ASSERT_TRUE(table.Run("УстановитьЗначение"_1251, {1, "Связь"_1251, TVariant()}).Ok());
        ASSERT_TRUE(second.Call("УдалитьСтроки"_1251).Ok());
        EXPECT_EQ(Lines(table), "1.000000/а;2.000000/б;"_1251);
        break;
    }
    EXPECT_TRUE(host.Errors().empty()) << Errors();
  }
}

}  // namespace
}  // namespace morvanix::testhost
