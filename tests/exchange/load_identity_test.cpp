// Load from a table identity: the number that names a live table in the table registry. No
// script-visible member hands one out, so the test takes it from the component linked into this
// program, whose objects the substitute host creates (in the Windows build too).

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace morvanix
