// One script request from start to finish, as the host plays it:
//
//   Таблица = СоздатьОбъект("AddIn.Morvanix");
//   Таблица.НоваяКолонка("Число: Сумма, Количество");
//   Таблица.НоваяСтрока();
//   Таблица.Сумма = 0.12345678901234567;
//   Сообщить(Таблица.Сумма);

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host_session.h"
#include "platform/number_text.h"
#include "platform/text_1251.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

TEST(EndToEnd, ANewColumnListANewLineAndANumberAssignedThroughItsColumnProperty) {
  THostSession host;
  THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(table);

  // The type is left out: the stored default "Объект" applies only to entries without one.
  TCallResult columns = table.Call("НоваяКолонка"_1251, {"Число: Сумма, Количество"_1251});
  ASSERT_TRUE(columns.Ok());
  ASSERT_EQ(columns.Value.Type(), VT_I4);
  EXPECT_EQ(columns.Value.Get().lVal, 1);
  EXPECT_EQ(table.Call("ТипКолонки"_1251, {"Количество"_1251}).Text(), "Число"_1251);

  TCallResult line = table.Call("НоваяСтрока"_1251);
  ASSERT_TRUE(line.Ok());
  ASSERT_EQ(line.Value.Type(), VT_I4);
  EXPECT_EQ(line.Value.Get().lVal, 1);

  // The cell keeps the number rounded to 13 decimals.
  ASSERT_TRUE(table.Set("Сумма"_1251, 0.12345678901234567).Ok());
  TCallResult sum = table.Get("Сумма"_1251);
  ASSERT_TRUE(sum.Ok());
  ASSERT_EQ(sum.Value.Type(), VT_R8);
  EXPECT_EQ(sum.Value.Get().dblVal, 0.1234567890123);
  EXPECT_EQ(platform::FormatGeneralNumber(sum.Value.Get().dblVal), "0.1234567890123");
  TCallResult quantity = table.Get("Количество"_1251);
  ASSERT_EQ(quantity.Value.Type(), VT_R8);
  EXPECT_EQ(quantity.Value.Get().dblVal, 0.0);

  // Nothing went wrong, so the window shows only what the script itself says.
  EXPECT_TRUE(host.Messages().empty());
  const std::string text = platform::FormatGeneralNumber(sum.Value.Get().dblVal);
  ASSERT_TRUE(host.Application().Call("Сообщить"_1251, {std::string_view(text)}).Ok());
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Shown(), "0.1234567890123");
  EXPECT_TRUE(host.Errors().empty());
}

TEST(EndToEnd, AFailedStatementShowsItsMessageOnceAndTheTableStaysUsable) {
  THostSession host;
  THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(table);
  ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {"Число: Сумма, Количество"_1251}).Ok());

  // Assigning a column property before any line exists fails the statement.
  EXPECT_FALSE(table.Set("Сумма"_1251, 1.5).Ok());
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Shown(), "!!! Не выбрана строка при записи атрибута Сумма"_1251);

  ASSERT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
  ASSERT_TRUE(table.Set("Сумма"_1251, 1.5).Ok());
  EXPECT_EQ(table.Get("Сумма"_1251).Value.Get().dblVal, 1.5);
  EXPECT_EQ(host.Messages().size(), 1u);
}

}  // namespace
}  // namespace morvanix::testhost
