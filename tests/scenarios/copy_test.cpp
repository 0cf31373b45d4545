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
#include "support/table_session.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using platform::TVariant;

class Copy : public testing::TTableSession {
 protected:
  // Gives object the columns Сумма (number), Имя (string), Связь (object) and the lines given.
  void Fill(const THostObject& object,
            const std::vector<std::pair<double, std::string_view>>& lines) {
    EXPECT_TRUE(
        object.Call("НоваяКолонка"_1251, {"Число: Сумма, Строка: Имя, Объект: Связь"_1251}).Ok());
    for (const auto& [sum, name] : lines) {
      EXPECT_TRUE(object.Call("НоваяСтрока"_1251).Ok());
      EXPECT_TRUE(object.Set("Сумма"_1251, sum).Ok());
      EXPECT_TRUE(object.Set("Имя"_1251, name).Ok());
    }
  }

  THostObject CopyOf(const THostObject& object) { return Object(object, "Копия"_1251); }

  // "Сумма / Имя" of every line, each column as Column shows it.
  std::string Lines(const THostObject& object) {
    return Column(object, "Сумма"_1251) + " / " + Column(object, "Имя"_1251);
  }
};

TEST_F(Copy, TheCopyHasTheColumnsAndLinesAndItsCursorOnTheFirstLine) {
  Fill(table, {{1.5, "а"_1251}, {2.5, "б"_1251}, {3.5, "в"_1251}});
  ASSERT_TRUE(table.Call("УдалитьСтроку"_1251, {2}).Ok());
  ASSERT_TRUE(table.Set("НомерСтроки"_1251, 2).Ok());
  THostObject copy = CopyOf(table);
  ASSERT_TRUE(copy);
  EXPECT_EQ(Lines(copy), Lines(table));
  EXPECT_EQ(Int(copy, "КоличествоКолонок"_1251), 3);
  EXPECT_EQ(Text(copy, "ТипКолонки"_1251, {"Связь"_1251}), "Объект"_1251);
  EXPECT_EQ(LineNum(copy), 1);
  // The columns are properties of the copy at once.
  EXPECT_EQ(copy.Get("Имя"_1251).Text(), "а"_1251);
  EXPECT_EQ(LineNum(), 2);

  // An empty table's copy has no current line.
  THostObject empty = host.CreateObject("AddIn.Morvanix"_1251);
  THostObject emptyCopy = CopyOf(empty);
  EXPECT_EQ(Int(emptyCopy, "КоличествоСтрок"_1251), 0);
  EXPECT_EQ(LineNum(emptyCopy), 0);
  EXPECT_TRUE(host.Errors().empty()) << Errors();
}

TEST_F(Copy, TheCopyAndTheOriginalChangeIndependently) {
  Fill(table, {{1, "а"_1251}, {2, "б"_1251}});
  THostObject copy = CopyOf(table);
  const std::string before = Lines(table);
  ASSERT_TRUE(copy.Set("Сумма"_1251, 100.0).Ok());
  ASSERT_TRUE(copy.Call("НоваяСтрока"_1251).Ok());
  ASSERT_TRUE(copy.Call("НоваяКолонка"_1251, {"Целое: Новая"_1251}).Ok());
  EXPECT_EQ(Lines(table), before);
  EXPECT_EQ(Int("КоличествоКолонок"_1251), 3);
  ASSERT_TRUE(table.Call("УдалитьСтроку"_1251, {1}).Ok());
  EXPECT_EQ(Int(copy, "КоличествоСтрок"_1251), 3);
  EXPECT_EQ(Text(copy, "ПолучитьЗначение"_1251, {2, "Имя"_1251}), "б"_1251);
  EXPECT_TRUE(host.Errors().empty()) << Errors();
}

// The copy is stored in a cell of the original, read back, used, copied again and passed in once
// more; then the objects go in each order, and the survivors keep working.
class CopyInACell : public Copy {
 protected:
  void SetUp() override {
    Copy::SetUp();
    Fill(table, {{1, "а"_1251}, {2, "б"_1251}});
    copy = CopyOf(table);
    ASSERT_TRUE(
        table.Run("УстановитьЗначение"_1251, {1, "Связь"_1251, TVariant(copy.Dispatch())}).Ok());
    // The copy of a table holding the copy shares that object in its cell.
    second = CopyOf(table);
    back = ObjectIn(second.Get("Связь"_1251), "Связь"_1251);
    ASSERT_TRUE(back);
    EXPECT_EQ(Int(back, "GetSelf"_1251), Int(copy, "GetSelf"_1251));
    EXPECT_EQ(Lines(back), Lines(table));
    ASSERT_TRUE(
        second.Run("УстановитьЗначение"_1251, {2, "Связь"_1251, TVariant(back.Dispatch())}).Ok());
  }
  void TearDown() override { EXPECT_TRUE(host.Errors().empty()) << Errors(); }

  static constexpr std::string_view kLines = "1.0 2.0 / а б"_1251;

  THostObject copy;    // the first copy, stored in the original's first Связь
  THostObject second;  // the copy of the original holding it
  THostObject back;    // the first copy read back from the second's cell
};

TEST_F(CopyInACell, TheOriginalGoesFirst) {
  table = THostObject();
  EXPECT_EQ(Lines(copy), kLines);
  copy = THostObject();
  back = THostObject();
  EXPECT_EQ(Lines(second), kLines);
}

TEST_F(CopyInACell, TheCopiesGoFirstAndTheCellsKeepTheFirstCopyAlive) {
  copy = THostObject();
  back = THostObject();
  second = THostObject();
  EXPECT_EQ(Lines(table), kLines);
  EXPECT_TRUE(table.Call("Копия"_1251).Ok());
}

TEST_F(CopyInACell, TheCopyHeldInTheCellsGoesFirstThenTheCellsAreEmptied) {
  copy = THostObject();
  back = THostObject();
  ASSERT_TRUE(table.Run("УстановитьЗначение"_1251, {1, "Связь"_1251, TVariant()}).Ok());
  ASSERT_TRUE(second.Call("УдалитьСтроки"_1251).Ok());
  EXPECT_EQ(Lines(table), kLines);
}

}  // namespace
}  // namespace morvanix::testhost
