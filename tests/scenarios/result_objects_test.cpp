// A table object's identity as a script sees it (GetSelf), and the host's own road to a table
// object's members through its value library, which the component takes to find its object
// behind a host object.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "export_object.h"
#include "host_context.h"
#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/table_session.h"
#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

// A session with the table object as a script makes it.
using GetSelf = testing::TTableSession;

TEST_F(GetSelf, AnswersOneNumberPerObjectOnEveryCall) {
  THostObject second = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(second);

  const int32_t self = Int("GetSelf"_1251);
  for (int call = 0; call < 3; ++call) EXPECT_EQ(Int("getself"_1251), self);

  EXPECT_NE(Int(second, "GetSelf"_1251), self);
  // It has no Russian name.
  EXPECT_FALSE(table.Knows("ПолучитьСебя"_1251));
  EXPECT_TRUE(host.Errors().empty());
}

TEST_F(GetSelf, AnIdentityIsNotHandedOutAgainAfterItsObjectWent) {
  const int32_t goneId = Int("GetSelf"_1251);
  table = THostObject();
  THostObject next = host.CreateObject("AddIn.Morvanix"_1251);
  EXPECT_NE(Int(next, "GetSelf"_1251), goneId);
}

// The context operations of a table object's host object, as the value library calls them.
struct TLibraryView {
  CBLContext* Context;
  explicit TLibraryView(const THostObject& object)
      : Context(THostExportObject::ContextOf(object.Dispatch())->AsContext()) {}
  const CBLContextOperations& Ops() const { return *Context->Operations; }
};

using HostLibrary = testing::TTableSession;

TEST_F(HostLibrary, ReachesATableObjectsOwnMethodsAndProperties) {
  ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {platform::TVariant("Сумма"_1251),
                                               platform::TVariant("Число"_1251)}).Ok());
  ASSERT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
  ASSERT_TRUE(table.Set("Сумма"_1251, platform::TVariant(12.5)).Ok());
  TLibraryView view(table);
  const TValueLibrary& library = ValueLibrary();

  // GetSelf by the library's index, its number into a host value.
  int getSelf = view.Ops().FindMethod(view.Context, "GetSelf"_1251.data());
  ASSERT_GE(getSelf, 0);
  THostValue self = NewHostValue();
  ASSERT_EQ(view.Ops().CallAsFunc(view.Context, getSelf, self.Get(), nullptr), 1);
  EXPECT_EQ(HostValueType(self.Get()), hostlib::kTypeNumber);
  EXPECT_EQ(HostValueNumber(self.Get()), Int("GetSelf"_1251));
  EXPECT_EQ(view.Ops().FindMethod(view.Context, "НетТакогоМетода"_1251.data()), -1);

  // A function with arguments: the argument values reach the component as variants.
  int newColumn = view.Ops().FindMethod(view.Context, "НоваяКолонка"_1251.data());
  ASSERT_GE(newColumn, 0);
  THostValue name = NewHostValue();
  THostValue type = NewHostValue();
  library.CValue_AssignText(name.Get(), "Имя"_1251.data());
  library.CValue_AssignText(type.Get(), "Строка"_1251.data());
  CValue* arguments[] = {name.Get(), type.Get()};
  THostValue position = NewHostValue();
  ASSERT_EQ(view.Ops().CallAsFunc(view.Context, newColumn, position.Get(), arguments), 1);
  EXPECT_EQ(HostValueNumber(position.Get()), 2);
  EXPECT_EQ(Int("КоличествоКолонок"_1251), 2);

  // Properties through the component's property registry, one index per name.
  int count = view.Ops().GetNProps(view.Context);
  std::set<std::string> names;
  int sum = -1;
  for (int i = 0; i < count; ++i) {
    const char* propertyName = view.Ops().GetPropName(view.Context, i, 0);
    ASSERT_NE(propertyName, nullptr);
    names.insert(propertyName);
    if (std::string(propertyName) == "Сумма"_1251) sum = i;
  }
  EXPECT_EQ(names, (std::set<std::string>{"LineNum", std::string("НомерСтроки"_1251),
                                          std::string("Сумма"_1251), std::string("Имя"_1251)}));
  ASSERT_GE(sum, 0);
  THostValue value = NewHostValue();
  ASSERT_EQ(view.Ops().GetPropVal(view.Context, sum, value.Get()), 1);
  EXPECT_EQ(HostValueNumber(value.Get()), 12.5);
  EXPECT_EQ(view.Ops().GetPropName(view.Context, count, 0), nullptr);
  EXPECT_TRUE(host.Errors().empty());
}

TEST_F(HostLibrary, AFailingMethodOfATableObjectAnswersFailure) {
  TLibraryView view(table);
  int deleteColumn = view.Ops().FindMethod(view.Context, "УдалитьКолонку"_1251.data());
  ASSERT_GE(deleteColumn, 0);
  THostValue column = NewHostValue();
  ValueLibrary().CValue_AssignLong(column.Get(), 5);
  CValue* arguments[] = {column.Get()};
  THostValue result = NewHostValue();
  EXPECT_EQ(view.Ops().CallAsFunc(view.Context, deleteColumn, result.Get(), arguments), 0);
  // Called without its argument array the library's call fails before the component is asked.
  EXPECT_EQ(view.Ops().CallAsFunc(view.Context, deleteColumn, result.Get(), nullptr), 0);
}

}  // namespace
}  // namespace morvanix::testhost
