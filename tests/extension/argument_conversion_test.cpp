/*
 * Checks how a table object turns script values into line numbers, columns and lists of column
 * positions. The fixture supplies three columns and three lines; each test passes values of
 * several types to the conversion methods and compares either the result or, through MessageOf,
 * the exact error text. Script numbers count from 1 while ColumnAt and column lists count from 0,
 * so expected positions are one less than the numbers given.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "created_object.h"
#include "extension/my_object.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "storage/base_list.h"
#include "support/error_message.h"
#include "table/column.h"
#include "table/value_table.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;
using platform::TVariant;

// Null, Boolean and Date fill the raw VARIANT through Out(), so that the type tag is exactly the
// one the conversions are to refuse.
TVariant Null() {
  TVariant value;
  value.Out()->vt = VT_NULL;
  return value;
}

TVariant Boolean() {
  TVariant value;
  VARIANT* raw = value.Out();
  raw->vt = VT_BOOL;
  raw->boolVal = VARIANT_TRUE;
  return value;
}

TVariant Date() {
  TVariant value;
  VARIANT* raw = value.Out();
  raw->vt = VT_DATE;
  raw->date = 45000.0;
  return value;
}

// The upper bound is the table's current line count, so a test that clears the lines expects
// "1..0".
std::string LineMessage(int32_t number, int32_t count) {
  return std::string("Неверный номер строки "_1251) + std::to_string(number) +
         std::string(", допустимые 1.."_1251) + std::to_string(count);
}

const std::string kLineType(std::string("Неверный тип для определения номера строки"_1251));

class ArgumentConversion : public ::testing::Test {
 protected:
  void SetUp() override {
    TValueTable& table = *object.Object().GetTable();
    for (std::string_view name : {"А"_1251, "Б"_1251, "В"_1251}) table.AddColumn(name, 1);
    for (int i = 0; i < 3; ++i) table.AddLine();
  }
  TMyObject& Object() { return object.Object(); }
  TValueTable& Table() { return *Object().GetTable(); }

  // Declared before object, which attaches to it: members are destroyed in reverse order, so the
  // object detaches while the host still exists.
  testing::TFakeHost host;
  testing::TCreatedObject object{host};
};

TEST_F(ArgumentConversion, LineNumbersFromEveryKindOfValue) {
  struct Case {
    TVariant Value;
    int32_t Default;
    int32_t Line;           // when Error is empty
    std::string Error;
  };
  // An omitted value takes the default, which is then checked like any number: default 2 passes,
  // default 0 is refused. Fractions are cut, so 2.9 gives 2. Text is read by its leading number,
  // "3x" giving 3, and an empty text counts as 0, not as omitted. Of the negative numbers tried,
  // -2 alone passes.
  const Case cases[] = {
      {TVariant(), 2, 2, ""},
      {TVariant(), 0, 0, LineMessage(0, 3)},
      {TVariant(3), 0, 3, ""},
      {TVariant(4), 0, 0, LineMessage(4, 3)},
      {TVariant(0), 1, 0, LineMessage(0, 3)},
      {TVariant(-1), 1, 0, LineMessage(-1, 3)},
      {TVariant(INT32_MIN), 1, 0, LineMessage(INT32_MIN, 3)},
      {TVariant(-2), 1, -2, ""},
      {TVariant(2.9), 0, 2, ""},
      {TVariant(-2.5), 0, -2, ""},  // truncated toward zero
      {TVariant(1e12), 0, 0, kLineType},
      {TVariant(std::nan("")), 0, 0, kLineType},
      {TVariant("3x"_1251), 0, 3, ""},
      {TVariant("  +2"_1251), 0, 2, ""},
      {TVariant("-2"_1251), 0, -2, ""},
      {TVariant(""_1251), 1, 0, LineMessage(0, 3)},
      {Null(), 1, 0, kLineType},
      {Boolean(), 1, 0, kLineType},
      {Date(), 1, 0, kLineType},
  };
  for (const Case& c : cases) {
    // Names the index of the failing row in cases, as the loop reports the same source line for
    // every row.
    SCOPED_TRACE(&c - cases);
    if (c.Error.empty()) {
      EXPECT_EQ(Object().LineNumberFromValue(c.Value.Get(), c.Default), c.Line);
    } else {
      EXPECT_EQ(MessageOf([&] { Object().LineNumberFromValue(c.Value.Get(), c.Default); }),
                c.Error);
    }
  }
}

TEST_F(ArgumentConversion, MinusTwoPassesEvenOnAnEmptyTableButNotForAnExistingLine) {
  EXPECT_EQ(MessageOf([&] { Object().ExistingLineFromValue(TVariant(-2).Get(), 1); }),
            LineMessage(-2, 3));
  EXPECT_EQ(Object().ExistingLineFromValue(TVariant().Get(), 3), 3);
  EXPECT_EQ(MessageOf([&] { Object().ExistingLineFromValue(TVariant(4).Get(), 1); }),
            LineMessage(4, 3));

  // With no lines left even 1 is out of range, yet -2 is still accepted, as it does not name an
  // existing line.
  Table().ClearLines();
  EXPECT_EQ(Object().LineNumberFromValue(TVariant(-2).Get(), 0), -2);
  EXPECT_EQ(MessageOf([&] { Object().LineNumberFromValue(TVariant(1).Get(), 0); }),
            LineMessage(1, 0));
}

TEST_F(ArgumentConversion, ColumnsByNumberOrName) {
  EXPECT_EQ(Object().ColumnFromValue(TVariant(2).Get()), &Table().ColumnAt(1));
  // 3.7 is cut to 3, the third column, which is at position 2.
  EXPECT_EQ(Object().ColumnFromValue(TVariant(3.7).Get()), &Table().ColumnAt(2));
  EXPECT_EQ(Object().ColumnFromValue(TVariant(" б "_1251).Get()), &Table().ColumnAt(1));

  // The message shows the position, not the number given: 0 becomes -1.
  EXPECT_EQ(MessageOf([&] { Object().ColumnFromValue(TVariant(0).Get()); }),
            "Неправильный номер колонки: -1 (Count = 3)"_1251);
  // The smallest number is reported unchanged, since taking 1 from it would overflow.
  EXPECT_EQ(MessageOf([&] { Object().ColumnFromValue(TVariant(INT32_MIN).Get()); }),
            std::string("Неправильный номер колонки: "_1251) + std::to_string(INT32_MIN) +
                " (Count = 3)");
  EXPECT_EQ(MessageOf([&] { Object().ColumnFromValue(TVariant("Х"_1251).Get()); }),
            "Неверное имя колонки: Х (существующие=А,Б,В)"_1251);
  // Unlike a line number, a column has no default here, so an omitted value is an error as well.
  for (const TVariant& wrong : {TVariant(), Null(), Date(), TVariant(std::nan(""))}) {
    EXPECT_EQ(MessageOf([&] { Object().ColumnFromValue(wrong.Get()); }),
              "Неверный тип значения для определения колонки"_1251);
  }
}

// A name is looked up again once the columns changed, however often it was named before.
TEST_F(ArgumentConversion, ANameNamedAgainFindsTheColumnAsTheColumnsAreNow) {
  // One value serves all the calls, so an answer remembered from an earlier call would show up as
  // a wrong column.
  const TVariant name("Б"_1251);
  auto named = [&] { return Object().ColumnFromValue(name.Get()); };
  TColumn* first = named();
  EXPECT_EQ(named(), first);
  Table().RenameColumn(*first, "Г"_1251);
  // The names are listed in alphabetical order, not by position: the columns now stand as А, Г, В.
  EXPECT_EQ(MessageOf([&] { named(); }), "Неверное имя колонки: Б (существующие=А,В,Г)"_1251);
  // The new Б goes to the front, giving Б, А, Г, В, so the name must now lead to position 0 and no
  // longer to the renamed column.
  Table().InsertColumn("Б"_1251, 0, 2);
  EXPECT_EQ(named(), &Table().ColumnAt(0));
  Table().DeleteColumn(Table().ColumnAt(1));  // А: Б stays first
  EXPECT_EQ(named(), &Table().ColumnAt(0));
  Table().DeleteColumn(Table().ColumnAt(0));
  EXPECT_EQ(MessageOf([&] { named(); }), "Неверное имя колонки: Б (существующие=В,Г)"_1251);
}

std::vector<int32_t> Positions(const TBaseList& list) {
  std::vector<int32_t> positions;
  for (uint32_t i = 0; i < list.GetCount(); ++i) positions.push_back(list.GetInt(i));
  return positions;
}

TEST_F(ArgumentConversion, ColumnListsDropStarsPlusSignsAndEmptyPieces) {
  struct Case {
    TVariant Value;
    std::vector<int32_t> Positions;
  };
  // Positions follow the order of the text, not of the table: "в,а" gives 2 and 0, and case is
  // ignored. A number becomes a position without a range check, so 3.9 gives 2 and 0 gives -1,
  // while INT32_MIN stays as it is.
  const Case cases[] = {
      {TVariant("*А, +Б, , В  "_1251), {0, 1, 2}},
      {TVariant("в,а"_1251), {2, 0}},
      {TVariant(2), {1}},
      {TVariant(0), {-1}},  // checked by whoever takes the column
      {TVariant(3.9), {2}},
      {TVariant(INT32_MIN), {INT32_MIN}},
  };
  for (const Case& c : cases) {
    // A new list for each row, so that the comparison sees the positions of that row alone.
    TBaseList list(4);
    Object().ColumnListFromValue(c.Value.Get(), list);
    EXPECT_EQ(Positions(list), c.Positions);
  }

  TBaseList list(4);
  // One unknown name fails the whole call, even after a good one, and the message names the piece
  // that was not found.
  EXPECT_EQ(MessageOf([&] { Object().ColumnListFromValue(TVariant("А, Х"_1251).Get(), list); }),
            "Неверное имя колонки: Х (существующие=А,Б,В)"_1251);
  for (const TVariant& wrong : {TVariant(), Null(), Boolean()}) {
    EXPECT_EQ(MessageOf([&] { Object().ColumnListFromValue(wrong.Get(), list); }),
              "Неверный тип значения для определения колонок"_1251);
  }
}

}  // namespace
}  // namespace morvanix
