// A script author walks a table: positioning with Первая, Следующая, Последняя, Предыдущая,
// ПолучитьСтрокуПоНомеру and НомерСтроки, and the selection walk ВыбратьСтроки / ПолучитьСтроку.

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

class Cursor : public testing::TTableSession {
 protected:
  // A table of lines with one number column Н holding 1, 2, ...; the cursor on the last line.
  void MakeLines(int32_t lines) {
    ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {"Н"_1251, "Число"_1251}).Ok());
    for (int32_t i = 1; i <= lines; ++i) {
      ASSERT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
      ASSERT_TRUE(table.Set("Н"_1251, TVariant(i)).Ok());
    }
  }
  // The number in Н at the current line.
  int32_t Cell() {
    TCallResult result = table.Get("Н"_1251);
    EXPECT_TRUE(result.Ok());
    return result.Value.Type() == VT_R8 ? static_cast<int32_t>(result.Value.Get().dblVal) : -999;
  }
  // The answer of member and the cursor after it.
  std::pair<int32_t, int32_t> Step(std::string_view member) {
    const int32_t answer = Int(member);
    return {answer, LineNum()};
  }
};

using TStep = std::pair<int32_t, int32_t>;

TEST_F(Cursor, PositioningOnAnEmptyTable) {
  ASSERT_TRUE(table.Set("НомерСтроки"_1251, -2).Ok());
  EXPECT_EQ(Step("Первая"_1251), TStep(0, -2));  // the cursor stays where it was
  EXPECT_EQ(Step("Последняя"_1251), TStep(0, 0));
  EXPECT_EQ(Step("Следующая"_1251), TStep(0, 0));
  EXPECT_EQ(Step("Предыдущая"_1251), TStep(0, 0));
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(Cursor, NextWalksFromTheStartAndWrapsThroughNoLine) {
  MakeLines(3);
  EXPECT_EQ(Step("Первая"_1251), TStep(1, 1));
  EXPECT_EQ(Step("Следующая"_1251), TStep(1, 2));
  EXPECT_EQ(Step("Последняя"_1251), TStep(1, 3));
  EXPECT_EQ(Step("Следующая"_1251), TStep(0, 0));
  EXPECT_EQ(Step("Следующая"_1251), TStep(1, 1));
  EXPECT_EQ(Step("Предыдущая"_1251), TStep(0, 0));
  EXPECT_EQ(Step("Предыдущая"_1251), TStep(0, 0));

  // A walk with Следующая from no line visits every line and ends at no line.
  std::vector<int32_t> seen;
  while (Int("Следующая"_1251) == 1) seen.push_back(Cell());
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(LineNum(), 0);

  // From -2 (no current line) Следующая starts at line 1 too.
  ASSERT_TRUE(table.Set("НомерСтроки"_1251, -2).Ok());
  EXPECT_EQ(Step("Следующая"_1251), TStep(1, 1));
  ASSERT_TRUE(table.Set("НомерСтроки"_1251, -2).Ok());
  EXPECT_EQ(Step("Предыдущая"_1251), TStep(0, 0));
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(Cursor, SelectionWalkVisitsEveryLineOnceThenCloses) {
  MakeLines(3);
  ExpectFailure(table.Call("ПолучитьСтроку"_1251), "Выборка не открыта"_1251);

  EXPECT_EQ(Step("ВыбратьСтроки"_1251), TStep(1, 0));
  std::vector<int32_t> seen;
  while (Int("ПолучитьСтроку"_1251) == 1) seen.push_back(Cell());
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(LineNum(), 4);  // one past the last line

  // The cursor names no line, and the walk is closed.
  ExpectFailure(table.Get("Н"_1251), "Неправильный индекс списка"_1251);
  ExpectFailure(table.Call("ПолучитьСтроку"_1251), "Выборка не открыта"_1251);

  // Positioning does not close a walk; from -2 the walk goes on at line 1.
  EXPECT_EQ(Int("ВыбратьСтроки"_1251), 1);
  EXPECT_EQ(Step("Последняя"_1251), TStep(1, 3));
  EXPECT_EQ(Step("ПолучитьСтроку"_1251), TStep(0, 4));
  EXPECT_EQ(Int("ВыбратьСтроки"_1251), 1);
  ASSERT_TRUE(table.Set("НомерСтроки"_1251, -2).Ok());
  EXPECT_EQ(Step("ПолучитьСтроку"_1251), TStep(1, 1));
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(Cursor, SelectingAnEmptyTableOpensAWalkThatTheFirstGetLineCloses) {
  EXPECT_EQ(Step("ВыбратьСтроки"_1251), TStep(0, 0));
  EXPECT_EQ(Step("ПолучитьСтроку"_1251), TStep(0, 1));
  ExpectFailure(table.Call("ПолучитьСтроку"_1251), "Выборка не открыта"_1251);
}

TEST_F(Cursor, LineNumberAndGetLineByNumberAcceptTheLinesAndMinusTwo) {
  MakeLines(3);
  struct Case {
    TVariant Value;
    int32_t Line;  // 0: refused with Message
    std::string Message;
  };
  const Case cases[] = {
      {TVariant(2), 2, ""},
      {TVariant(3.9), 3, ""},
      {TVariant("1 строка"_1251), 1, ""},
      {TVariant(-2), -2, ""},
      {TVariant(), 0, std::string("Неверный номер строки -1, допустимые 1..3"_1251)},
      {TVariant(0), 0, std::string("Неверный номер строки 0, допустимые 1..3"_1251)},
      {TVariant(4), 0, std::string("Неверный номер строки 4, допустимые 1..3"_1251)},
      {TVariant(-1), 0, std::string("Неверный номер строки -1, допустимые 1..3"_1251)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(&c - cases);
    ASSERT_TRUE(table.Set("LineNum"_1251, 2).Ok());
    if (c.Line != 0) {
      ASSERT_TRUE(table.Set("НомерСтроки"_1251, c.Value).Ok());
      EXPECT_EQ(LineNum(), c.Line);
      ASSERT_TRUE(table.Set("LineNum"_1251, 1).Ok());
      ASSERT_TRUE(table.Run("ПолучитьСтрокуПоНомеру"_1251, {c.Value}).Ok());
      EXPECT_EQ(LineNum(), c.Line);
    } else {
      ExpectFailure(table.Set("НомерСтроки"_1251, c.Value), c.Message);
      ExpectFailure(table.Run("ПолучитьСтрокуПоНомеру"_1251, {c.Value}), c.Message);
      EXPECT_EQ(LineNum(), 2);  // unchanged
    }
  }
  EXPECT_TRUE(host.Messages().empty());
}

}  // namespace
}  // namespace morvanix::testhost
