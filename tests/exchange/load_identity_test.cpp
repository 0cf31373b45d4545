// Load from a table identity: the number that names a live table in the table registry. No
// script-visible member hands one out, so the test takes it from the component linked into this
// program, whose objects the substitute host creates (in the Windows build too).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "component_object.h"
#include "extension/my_object.h"
#include "host_session.h"
#include "platform/text_1251.h"
#include "support/linked_component.h"
#include "table/value_table.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using platform::TVariant;
using testhost::THostObject;
using testhost::THostSession;

class LoadIdentity : public ::testing::Test {
 protected:
  void SetUp() override { testhost::SetComponentSource(testing::NewLinkedComponent); }
  void TearDown() override { testhost::SetComponentSource(nullptr); }

  // The identity of the table that object shows.
  static int32_t TableIdentity(const THostObject& object) {
    const TVariant self = object.Call("GetSelf").Value;
    TMyObject* found = TMyObject::ObjectById(static_cast<uint32_t>(self.Get().lVal));
    EXPECT_NE(found, nullptr);
    return found != nullptr ? static_cast<int32_t>(found->GetTable()->Id()) : 0;
  }

  THostSession host;
};

TEST_F(LoadIdentity, ANumberNamingALiveTableLoadsThatTable) {
  THostObject source = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(source.Call("НоваяКолонка"_1251, {"Строка: Имя"_1251}).Ok());
  ASSERT_TRUE(source.Call("НоваяСтрока"_1251).Ok());
  ASSERT_TRUE(source.Set("Имя"_1251, "первая"_1251).Ok());
  const int32_t id = TableIdentity(source);

  THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(table.Run("Загрузить"_1251, {TVariant(id), "Имя как Название"_1251}).Ok());
  ASSERT_TRUE(table.Run("Загрузить"_1251, {TVariant(static_cast<double>(id)), "", 1}).Ok());
  EXPECT_EQ(table.Call("ТипКолонки"_1251, {"Название"_1251}).Text(), "Строка"_1251);
  EXPECT_EQ(table.Call("КоличествоСтрок"_1251).Value.Get().lVal, 2);
  EXPECT_EQ(table.Call("ПолучитьЗначение"_1251, {2, "Имя"_1251}).Text(), "первая"_1251);

  // Its own identity with flag 0 leaves it empty.
  ASSERT_TRUE(table.Run("Загрузить"_1251, {TVariant(TableIdentity(table))}).Ok());
  EXPECT_EQ(table.Call("КоличествоКолонок"_1251).Value.Get().lVal, 0);
  EXPECT_TRUE(host.Errors().empty());
}

TEST_F(LoadIdentity, ASubsetRefusesAnIdentityWithFlagZeroBeforeItsOwnerIsEmptied) {
  THostObject owner = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(owner.Call("НоваяКолонка"_1251, {"Строка: Имя"_1251}).Ok());
  for (int32_t n = 0; n < 3; ++n) {
    ASSERT_TRUE(owner.Call("НоваяСтрока"_1251).Ok());
    ASSERT_TRUE(owner.Set("Имя"_1251, "строка"_1251).Ok());
  }
  THostObject subset = THostObject::Adopt(
      owner.Call("Множество"_1251, {TVariant(2), TVariant(3)}).Value.Detach().pdispVal);
  THostObject empty = host.CreateObject("AddIn.Morvanix"_1251);
  // The owner's identity, the subset's own, and a table without lines.
  for (const THostObject* source : {&owner, &subset, &empty}) {
    EXPECT_FALSE(
        subset.Run("Загрузить"_1251, {TVariant(TableIdentity(*source)), "", TVariant(0)}).Ok());
    EXPECT_EQ(host.Errors(),
              std::vector<std::string>{std::string(
                  "Таблица не является владельцем данных, добавлять строки невозможно (в "
                  "основном владельцем данных являются главная таблица или таблицы итогов)"_1251)});
    host.ClearMessages();
    EXPECT_EQ(owner.Call("КоличествоКолонок"_1251).Value.Get().lVal, 1);
    EXPECT_EQ(owner.Call("КоличествоСтрок"_1251).Value.Get().lVal, 3);
    EXPECT_EQ(owner.Call("ПолучитьЗначение"_1251, {TVariant(2), "Имя"_1251}).Text(), "строка"_1251);
    EXPECT_EQ(subset.Get("Имя"_1251).Text(), "строка"_1251);
  }
}

}  // namespace
}  // namespace morvanix
