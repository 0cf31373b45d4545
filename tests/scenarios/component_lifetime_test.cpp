// A script's first steps with the component: the host loads it, creates table objects and calls
// members by name; errors fail the statement.

#include <gtest/gtest.h>

#include "application_context.h"
#include "component_object.h"
#include "export_object.h"
#include "host_collections.h"
#include "host_context.h"
#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/extension_calls.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

TEST(ComponentLifetime, LoadingAsksTheFirstObjectForItsNameAndFindsNoMembers) {
  THostSession host;
  const TComponentInfo& info = LoadComponent();
  ASSERT_EQ(info.Code, S_OK);
  EXPECT_EQ(info.ExtensionName, "Morvanix"_1251);
  EXPECT_EQ(info.InfoType, VT_BSTR);
  EXPECT_EQ(info.Info, "2000"_1251);
  EXPECT_EQ(info.MethodCount, 0);
  EXPECT_EQ(info.PropertyCount, 0);
  EXPECT_TRUE(host.Messages().empty());
}

TEST(ComponentLifetime, EveryLaterObjectHasMembers) {
  THostSession host;
  THostObject first = host.CreateObject("AddIn.Morvanix"_1251);
  THostObject second = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first.Dispatch(), second.Dispatch());
  EXPECT_TRUE(first.Knows("Версия"_1251));
  EXPECT_TRUE(second.Knows("Version"_1251));
  EXPECT_TRUE(host.Messages().empty());
}

TEST(ComponentLifetime, VersionAnswersUnderEitherNameInAnyLetterCase) {
  THostSession host;
  THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(table);
  for (std::string_view name :
       {"Версия"_1251, "версия"_1251, "ВЕРСИЯ"_1251, "вЕРСИя"_1251, "Version"_1251, "VERSION"_1251,
        "version"_1251}) {
    TCallResult version = table.Call(name);
    EXPECT_EQ(version.Code, S_OK) << name;
    EXPECT_EQ(version.Value.Type(), VT_BSTR) << name;
    EXPECT_EQ(version.Text(), "2.0.9.1"_1251) << name;
  }
  // As a statement of its own the value is dropped and the statement succeeds.
  EXPECT_EQ(table.Run("Версия"_1251).Code, S_OK);
  EXPECT_TRUE(host.Messages().empty());
}

TEST(ComponentLifetime, TheTypeNameIsMatchedWithoutRegardToCase) {
  THostSession host;
  THostObject table = host.CreateObject("addin.MORVANIX"_1251);
  ASSERT_TRUE(table);
  EXPECT_EQ(table.Call("Версия"_1251).Text(), "2.0.9.1"_1251);
}

TEST(ComponentLifetime, AnUnknownMemberFailsTheStatementSilently) {
  THostSession host;
  THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(table);
  EXPECT_FALSE(table.Knows("НетТакогоМетода"_1251));
  EXPECT_EQ(table.Call("НетТакогоМетода"_1251).Code, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(table.Get("НетТакогоСвойства"_1251).Code, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(table.Set("НетТакогоСвойства"_1251, 1).Code, DISP_E_UNKNOWNNAME);
  EXPECT_EQ(table.Call("Верси"_1251).Code, DISP_E_UNKNOWNNAME);
  // Look-ups by name are also how the component tells objects apart, so a miss says nothing.
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(table.Call("Версия"_1251).Text(), "2.0.9.1"_1251);
}

TEST(ComponentLifetime, TooManyArgumentsAreRefusedByTheHost) {
  THostSession host;
  THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  ASSERT_TRUE(table);
  TCallResult version = table.Call("Версия"_1251, {1});
  EXPECT_EQ(version.Code, DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(host.Errors().size(), 1u);
}

TEST(ComponentLifetime, AnotherAddInNameIsNotThisComponent) {
  THostSession host;
  EXPECT_FALSE(host.CreateObject("AddIn.Другая"_1251));
  EXPECT_FALSE(host.CreateObject("AddIn."_1251));
  EXPECT_FALSE(host.CreateObject("Morvanix"_1251));
  EXPECT_EQ(host.Errors().size(), 3u);
}

// A table object held in another table's cell goes while that table gives its cells back; the
// values of the process are reset only once the outer table is gone, so the cells after it still
// give back their references and no internal-error box shows.
TEST(ComponentLifetime, ATableThatGoesInsideAnotherTablesCleanupLeavesNoReferenceBehind) {
  THostSession host;
  THostObject outer = host.CreateObject("AddIn.Morvanix"_1251);
  THostObject inner = host.CreateObject("AddIn.Morvanix"_1251);
  THostObject list = THostObject::Adopt(MakeValueList());
  ASSERT_TRUE(outer && inner && list);
  THostContext* listContext = THostExportObject::ContextOf(list.Dispatch());
  ASSERT_NE(listContext, nullptr);
  listContext->IncRef();  // the test's own watch on the list, past the script's variable

  ASSERT_TRUE(outer.Call("НоваяКолонка"_1251, {"Объект: О"_1251}).Ok());
  for (const THostObject* held : {&inner, &list}) {
    ASSERT_TRUE(outer.Call("НоваяСтрока"_1251).Ok());
    ASSERT_TRUE(outer.Set("О"_1251, platform::TVariant(held->Dispatch())).Ok());
  }
  inner = THostObject();
  list = THostObject();
  EXPECT_EQ(listContext->References(), 2);
  outer = THostObject();

  EXPECT_EQ(listContext->References(), 1);
  EXPECT_TRUE(host.MessageBoxes().empty());
  EXPECT_TRUE(host.Messages().empty());
  listContext->DecRef();
}

// The protocol driven directly, as no script can: indexes that no look-up gave must fail the call
// (with at most one message each), never crash.
TEST(ComponentLifetime, IndexesOutsideTheRegistriesFailWithoutACrash) {
  THostSession host;
  ASSERT_EQ(LoadComponent().Code, S_OK);  // so that this object is a member instance
  IComponentInit* init = nullptr;
  ASSERT_EQ(CreateComponentInstance(init), S_OK);
  IDispatch* connection = MakeConnection();
  ASSERT_EQ(init->Attach(connection), S_OK);
  connection->Release();
  IScriptExtension* extension = nullptr;
  ASSERT_EQ(init->QueryInterface(IID_IScriptExtension, reinterpret_cast<void**>(&extension)), S_OK);

  long methods = 0;
  long properties = 0;
  ASSERT_EQ(extension->MethodCount(&methods), S_OK);
  ASSERT_EQ(extension->PropertyCount(&properties), S_OK);
  const testing::TExtensionCalls calls(extension);
  for (long bad : {-1L, methods, methods + 1000}) {
    SCOPED_TRACE(bad);
    platform::TVariant result;
    host.ClearMessages();
    EXPECT_NE(calls.Call(bad, {}, result), S_OK);
    EXPECT_LE(host.Errors().size(), 1u);
    host.ClearMessages();
    EXPECT_NE(calls.Run(bad, {}), S_OK);
    EXPECT_LE(host.Errors().size(), 1u);
    long count = 0;
    BOOL flag = 0;
    platform::TBstr name;
    extension->ParamCount(bad, &count);
    extension->ReturnsValue(bad, &flag);
    extension->ParamDefault(bad, 0, result.Out());
    extension->MethodNameAt(bad, 0, name.Out());
  }
  for (long bad : {-1L, properties, properties + 1000}) {
    SCOPED_TRACE(bad);
    platform::TVariant value(1);
    host.ClearMessages();
    EXPECT_NE(extension->ReadProperty(bad, value.Out()), S_OK);
    EXPECT_LE(host.Errors().size(), 1u);
    host.ClearMessages();
    EXPECT_NE(extension->WriteProperty(bad, value.Ptr()), S_OK);
    EXPECT_LE(host.Errors().size(), 1u);
    BOOL flag = 0;
    platform::TBstr name;
    extension->CanReadProperty(bad, &flag);
    extension->CanWriteProperty(bad, &flag);
    extension->PropertyNameAt(bad, 0, name.Out());
  }
  extension->Release();
  EXPECT_EQ(init->Detach(), S_OK);
  init->Release();
}

}  // namespace
}  // namespace morvanix::testhost
