/*
 * Checks the script properties that an object offers for its table's columns: registering,
 * reading, writing and removing them, and what happens once the column behind one is gone. Columns
 * are added directly to the table and then registered with the object, so the two can be made to
 * disagree. Cell access goes by property name and uses the line chosen by writing НомерСтроки, so
 * tests that touch cells add a line and select it first. A refused access returns S_FALSE and
 * leaves its text in the host's messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "created_object.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "table/column.h"
#include "table/value_table.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using platform::TVariant;
using TMessages = std::vector<std::pair<std::string, std::string>>;

// The expected content of the host's message list after a single refusal: the text paired with its
// "!!!" marker.
TMessages Error(std::string_view text) { return {{std::string(text), "!!!"}}; }

class ColumnProperties : public ::testing::Test {
 protected:
  TMyObject& Object() { return object.Object(); }
  TValueTable& Table() { return *Object().GetTable(); }
  // A column made behind the object's back, with its property.
  TColumn& AddColumn(std::string_view name) {
    // AddColumn returns a position, which ColumnAt turns into the column that registration needs.
    TColumn& column = Table().ColumnAt(Table().AddColumn(name, 1));
    Object().RegisterColumnProperty(&column);
    return column;
  }
  // A negative index means that the name is unknown.
  bool HasProperty(std::string_view name) { return object.Property(name) >= 0; }

  testing::TFakeHost host;
  testing::TCreatedObject object{host};
};

TEST(ColumnIdentity, ColumnsHaveDistinctIdentitiesThatNameNothingOnceTheyAreGone) {
  uint32_t goneId = 0;
  {
    TColumn first("А"_1251, 0);
    TColumn second("Б"_1251, 2);
    EXPECT_NE(first.Id(), 0u);
    EXPECT_NE(first.Id(), second.Id());
    EXPECT_EQ(ColumnById(first.Id()), &first);
    EXPECT_EQ(ColumnById(second.Id()), &second);
    // The identity is copied out because the column itself ends with this block.
    goneId = first.Id();
  }
  EXPECT_EQ(ColumnById(goneId), nullptr);
  // Zero is never a column's identity here, so it can stand for no column.
  EXPECT_EQ(ColumnById(0), nullptr);
}

TEST_F(ColumnProperties, APropertyWhoseColumnWasDeletedBehindItRefusesWithoutTouchingIt) {
  TColumn& column = AddColumn("Сумма"_1251);
  Table().AddLine();
  ASSERT_EQ(object.Write("НомерСтроки"_1251, TVariant(1)), S_OK);
  ASSERT_EQ(object.Write("Сумма"_1251, TVariant(5)), S_OK);
  TVariant value;
  ASSERT_EQ(object.Read("Сумма"_1251, value), S_OK);  // both accessors have found the column

  // From here on the reference is dead, and the test goes on by name alone.
  Table().DeleteColumn(column);
  EXPECT_EQ(object.Read("Сумма"_1251, value), S_FALSE);
  EXPECT_EQ(object.Write("Сумма"_1251, TVariant(1)), S_FALSE);
  const TMessages gone = Error("Неверное имя колонки: Сумма"_1251);
  // The read and the write each report the same text, hence two equal entries.
  EXPECT_EQ(host.Messages, (TMessages{gone[0], gone[0]}));

  // A new column of that name takes the name over from the dead property.
  host.Messages.clear();
  // The line selected earlier still stands, so the new column can be written at once. It is
  // registered in lower case and reached in two other spellings, and the integer 7 comes back as
  // the double 7.0.
  AddColumn("сумма"_1251);
  ASSERT_EQ(object.Write("Сумма"_1251, TVariant(7)), S_OK);
  ASSERT_EQ(object.Read("СУММА"_1251, value), S_OK);
  EXPECT_EQ(value.Get().dblVal, 7.0);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(ColumnProperties, AColumnOfAnotherTableIsNoColumnOfThisObject) {
  TValueTable* other = TValueTable::Create();
  TColumn& foreign = other->ColumnAt(other->AddColumn("Чужая"_1251, 0));
  // Both tables have a line and one is selected, so a missing line cannot be the reason for the
  // refusal.
  other->AddLine();
  Table().AddLine();
  ASSERT_EQ(object.Write("НомерСтроки"_1251, TVariant(1)), S_OK);
  // Registering a foreign column is accepted; the refusal comes when it is read.
  Object().RegisterColumnProperty(&foreign);
  TVariant value;
  EXPECT_EQ(object.Read("Чужая"_1251, value), S_FALSE);
  EXPECT_EQ(host.Messages, Error("Неверное имя колонки: Чужая"_1251));
  // Must come before the other table is destroyed, since it is given a pointer to that table's
  // column.
  Object().RemoveColumnProperty(&foreign);
  EXPECT_FALSE(HasProperty("Чужая"_1251));
  other->Destroy();
}

TEST_F(ColumnProperties, RemovingTouchesOnlyTheColumnsOwnProperty) {
  // A column named like the line-number property has no property of its own.
  TColumn& named = Table().ColumnAt(Table().AddColumn("НомерСтроки"_1251, 0));
  try {
    Object().RegisterColumnProperty(&named);
    // Reached only if registration did not throw, which would otherwise pass unnoticed.
    ADD_FAILURE() << "registered over the line-number property";
  } catch (const EError& error) {
    EXPECT_EQ(error.Message(), "Свойство уже существует: НомерСтроки"_1251);
  }
  // Removal goes by the column and not by its name, so the line-number property survives under
  // both of its names.
  Object().RemoveColumnProperty(&named);
  EXPECT_TRUE(HasProperty("НомерСтроки"_1251));
  EXPECT_TRUE(HasProperty("LineNum"));

  // Removing twice, or the property of a column that never had one, is no error.
  TColumn& column = AddColumn("А"_1251);
  Object().RemoveColumnProperty(&column);
  EXPECT_FALSE(HasProperty("А"_1251));
  // The column is still in the table, so the pointer is valid for the second call.
  Object().RemoveColumnProperty(&column);
  EXPECT_TRUE(host.Messages.empty());
}

TEST_F(ColumnProperties, RegisteringAllSkipsAColumnWhoseNameIsTaken) {
  for (std::string_view name : {"А"_1251, "LineNum"_1251, "Б"_1251})
    Table().AddColumn(name, 0);
  // A taken name is passed over here without an exception, unlike registering that column alone,
  // and the columns after it still get their properties.
  Object().RegisterAllColumnProperties();
  long count = 0;
  ASSERT_EQ(object.Extension->PropertyCount(&count), S_OK);
  EXPECT_EQ(count, 4);  // LineNum, НомерСтроки, А, Б
  EXPECT_TRUE(HasProperty("А"_1251));
  EXPECT_TRUE(HasProperty("Б"_1251));

  // The line-number property is still the cursor's.
  Table().AddLine();
  // Written under one name and read under the other, the line number proves to be one shared
  // value.
  ASSERT_EQ(object.Write("LineNum", TVariant(1)), S_OK);
  TVariant value;
  ASSERT_EQ(object.Read("НомерСтроки"_1251, value), S_OK);
  EXPECT_EQ(value.Get().lVal, 1);
  EXPECT_TRUE(host.Messages.empty());
}

}  // namespace
}  // namespace morvanix
