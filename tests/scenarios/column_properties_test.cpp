// A script author reads and writes the current line's cells through properties named after the
// columns, and uses the diagnostic members Версия, Debug and test.

#include <gtest/gtest.h>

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

using ColumnPropertiesSession = testing::TTableSession;

TEST_F(ColumnPropertiesSession, PropertiesReadAndWriteTheCurrentLine) {
  ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {"Сумма"_1251, "Число"_1251}).Ok());
  ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {"Имя"_1251, "Строка"_1251}).Ok());
  // A new line becomes the current one, so the properties set next fill that line: 1.5 in the
  // first, 3.0 in the second. The names are written here in other letter cases than the columns
  // were given.
  for (int i = 1; i <= 2; ++i) {
    ASSERT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
    ASSERT_TRUE(table.Set("сумма"_1251, TVariant(i * 1.5)).Ok());
    ASSERT_TRUE(table.Set("ИМЯ"_1251, TVariant(i == 1 ? "первая"_1251 : "вторая"_1251)).Ok());
  }
  ASSERT_TRUE(table.Call("Первая"_1251).Ok());
  EXPECT_EQ(table.Get("Сумма"_1251).Value.Get().dblVal, 1.5);
  EXPECT_EQ(table.Get("Имя"_1251).Text(), "первая"_1251);
  ASSERT_TRUE(table.Call("Следующая"_1251).Ok());
  EXPECT_EQ(table.Get("Сумма"_1251).Value.Get().dblVal, 3.0);
  // Reads by line number the cell that was written through the property, so both ways must reach
  // the same value.
  EXPECT_EQ(table.Call("ПолучитьЗначение"_1251, {2, "Имя"_1251}).Text(), "вторая"_1251);
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(ColumnPropertiesSession, WithoutACurrentLineThePropertiesRefuse) {
  ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {"Сумма"_1251, "Число"_1251}).Ok());
  ASSERT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
  for (int32_t cursor : {0, -2}) {
    if (cursor == 0) {
      ASSERT_TRUE(table.Call("Предыдущая"_1251).Ok());  // from line 1 to no line
    } else {
      ASSERT_TRUE(table.Set("НомерСтроки"_1251, cursor).Ok());
    }
    ExpectFailure(table.Get("Сумма"_1251), "Не выбрана строка при чтении атрибута Сумма"_1251);
    ExpectFailure(table.Set("Сумма"_1251, TVariant(1)),
                  "Не выбрана строка при записи атрибута Сумма"_1251);
  }
}

TEST_F(ColumnPropertiesSession, AColumnNamedLikeTheLineNumberLeavesTheCursorPropertyAlone) {
  ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {"А"_1251, "Число"_1251}).Ok());
  ASSERT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
  ASSERT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
  // The column is made; the property name is taken.
  ExpectFailure(table.Call("НоваяКолонка"_1251, {"НомерСтроки"_1251, "Число"_1251}),
                "Свойство уже существует: НомерСтроки"_1251);
  // The failed statement has still added its column, so the script has to delete it if it is not
  // wanted.
  EXPECT_EQ(Int(table, "КоличествоКолонок"_1251), 2);
  // The value 2 is the cursor on the second line, not a cell of the new column.
  EXPECT_EQ(table.Get("НомерСтроки"_1251).Value.Get().lVal, 2);

  // Deleting that column keeps the line-number property working.
  ASSERT_TRUE(table.Call("УдалитьКолонку"_1251, {"НомерСтроки"_1251}).Ok());
  EXPECT_EQ(Int(table, "КоличествоКолонок"_1251), 1);
  ASSERT_TRUE(table.Set("НомерСтроки"_1251, 1).Ok());
  // LineNum is the same property under its English name, so it shows the line just set through
  // НомерСтроки.
  EXPECT_EQ(table.Get("LineNum"_1251).Value.Get().lVal, 1);
  // А must still lead to its own column after the other column and the clash over its name are
  // gone.
  ASSERT_TRUE(table.Set("А"_1251, TVariant(4.0)).Ok());
  EXPECT_EQ(table.Get("А"_1251).Value.Get().dblVal, 4.0);
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(ColumnPropertiesSession, VersionAndTheTestMember) {
  EXPECT_EQ(table.Call("Версия"_1251).Text(), "2.0.9.1");
  EXPECT_EQ(table.Call("Version"_1251).Text(), "2.0.9.1");

  // The member takes an argument, but the texts it shows do not contain it, and it answers an
  // empty value.
  TCallResult result = table.Call("test"_1251, {TVariant(7)});
  EXPECT_TRUE(result.Ok());
  EXPECT_EQ(result.Value.Type(), VT_EMPTY);
  ASSERT_EQ(host.MessageBoxes().size(), 1u) << MessageBoxes();
  EXPECT_EQ(host.MessageBoxes()[0].Text, "asdf");
  EXPECT_EQ(host.MessageBoxes()[0].Caption, "aqwer");
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "asdfasdf");
  EXPECT_EQ(host.Messages()[0].Marker, "");
}

// With an argument Debug sets the flag and answers the value from before; without one it only
// reads. The flag outlives the table objects and the session, so the test first puts it into a
// known state.
TEST_F(ColumnPropertiesSession, TheDebugFlagIsSharedByEveryTableObject) {
  THostObject other = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(other);
  Int(table, "Debug"_1251, {0});  // whatever an earlier session left
  EXPECT_EQ(Int(table, "Debug"_1251), 0);
  // Answers the old 0. The 5 is stored as 1, as the next line reads through the other object.
  EXPECT_EQ(Int(table, "Debug"_1251, {5}), 0);
  EXPECT_EQ(Int(other, "debug"_1251), 1);
  EXPECT_EQ(Int(other, "Debug"_1251, {-7}), 1);  // negative levels change nothing
  // Text that holds a number is converted. The answer 1 also proves that -7 left the flag on, and
  // the flag is now 0.
  EXPECT_EQ(Int(table, "Debug"_1251, {"0"_1251}), 1);
  EXPECT_EQ(Int(other, "Debug"_1251), 0);
  // Again the old value, 0, is answered while the flag goes on; the next call answers that 1 and
  // switches it off.
  EXPECT_EQ(Int(other, "Debug"_1251, {1.0}), 0);
  EXPECT_EQ(Int(table, "Debug"_1251, {0}), 1);
  EXPECT_TRUE(host.Messages().empty());

  ExpectFailure(table.Call("Debug"_1251, {"много"_1251}), "Неверное число: много"_1251);
  // An argument that is no number fails the statement before the flag changes, so it is still 0.
  EXPECT_EQ(Int(other, "Debug"_1251), 0);
}

}  // namespace
}  // namespace morvanix::testhost
