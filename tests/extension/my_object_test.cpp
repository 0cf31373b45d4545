#include "extension/my_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "created_object.h"
#include "extension/live_objects.h"
#include "host/com_server.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "table/table_registry.h"
#include "table/value_table.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;

using testing::TCreatedObject;

std::string ExtensionName(const TCreatedObject& created) {
  platform::TBstr name;
  EXPECT_EQ(created.Extension->ExtensionName(name.Out()), S_OK);
  return name.Text();
}

long MethodCount(const TCreatedObject& created) {
  long count = -1;
  EXPECT_EQ(created.Extension->MethodCount(&count), S_OK);
  return count;
}

TEST(MyObject, TheRegistrationInstanceAnswersTheNameAndHasNoMembersLaterObjectsHaveThem) {
  testing::TFakeHost host;
  TCreatedObject registration(host, 0);
  TCreatedObject table(host);
  EXPECT_EQ(ExtensionName(registration), "Morvanix");
  EXPECT_EQ(MethodCount(registration), 0);
  EXPECT_EQ(ExtensionName(table), "Morvanix");
  EXPECT_GT(MethodCount(table), 0);
}

TEST(MyObject, VersionAnswersTheVersionStringUnderBothNames) {
  testing::TFakeHost host;
  TCreatedObject table(host);
  for (std::string_view name : {"Version"_1251, "вЕРСИЯ"_1251}) {
    long index = -1;
    platform::TBstr bstr(name);
    ASSERT_EQ(table.Extension->LookupMethod(bstr.Get(), &index), S_OK);
    ASSERT_GE(index, 0) << name;
    BOOL returns = FALSE;
    long params = -1;
    ASSERT_EQ(table.Extension->ReturnsValue(index, &returns), S_OK);
    ASSERT_EQ(table.Extension->ParamCount(index, &params), S_OK);
    EXPECT_EQ(returns, TRUE);
    EXPECT_EQ(params, 0);
    platform::TVariant result;
    ASSERT_EQ(table.Extension->CallFunction(index, result.Out(), nullptr), S_OK);
    ASSERT_EQ(result.Type(), VT_BSTR);
    EXPECT_EQ(platform::BstrToText(result.Get().bstrVal), "2.0.9.1");
  }
  // The description of the class is "Morvanix " and the same version.
  EXPECT_EQ(std::string(kDescription), "Morvanix " + std::string(kVersion));
  EXPECT_TRUE(host.Messages.empty());
}

// A table family is freed as far as no live object shows one of its tables; a shown descendant
// keeps every table it depends on.
TEST(MyObject, ReleasingATableTreeKeepsWhatAShownTableDependsOn) {
  testing::TFakeHost host;
  TCreatedObject shower(host);
  // Any live object will do as the marker of a shown table; it is never called.
  TMyObject* shown = &shower.Object();

  TValueTable* alone = TValueTable::Create();
  const uint32_t aloneId = alone->Id();
  EXPECT_FALSE(TMyObject::ReleaseTableTree(alone));
  EXPECT_EQ(TableById(aloneId), nullptr);

  TValueTable* root = TValueTable::Create();
  root->AddColumn("А"_1251, 0);
  TValueTable* totals = TValueTable::CreateTotalsTable(root);
  TValueTable* subsetOfTotals = TValueTable::CreateSubset(totals, false, nullptr);
  TValueTable* unshownSubset = TValueTable::CreateSubset(root, false, nullptr);
  const uint32_t ids[] = {root->Id(), totals->Id(), subsetOfTotals->Id(), unshownSubset->Id()};
  subsetOfTotals->SetHostObject(shown);

  EXPECT_TRUE(TMyObject::ReleaseTableTree(root));
  EXPECT_EQ(TableById(ids[0]), root);
  EXPECT_EQ(TableById(ids[1]), totals);
  EXPECT_EQ(TableById(ids[2]), subsetOfTotals);
  EXPECT_EQ(TableById(ids[3]), nullptr);

  subsetOfTotals->SetHostObject(nullptr);
  EXPECT_FALSE(TMyObject::ReleaseTableTree(root));
  for (uint32_t id : ids) EXPECT_EQ(TableById(id), nullptr);
}

// Detaching an object frees its table, but not while a table of another object depends on it.
TEST(MyObject, DetachFreesTheTableUnlessAnotherObjectShowsADependentTable) {
  testing::TFakeHost host;
  auto owner = std::make_unique<TCreatedObject>(host);
  TCreatedObject other(host, 2);
  TMyObject* ownerObject = &owner->Object();
  TMyObject* otherObject = &other.Object();
  TValueTable* table = ownerObject->GetTable();
  const uint32_t tableId = table->Id();
  TValueTable* subset = TValueTable::CreateSubset(table, false, nullptr);
  subset->SetHostObject(otherObject);

  owner.reset();
  EXPECT_EQ(TableById(tableId), table);
  EXPECT_EQ(table->HostObject(), nullptr);

  subset->SetHostObject(nullptr);
  EXPECT_FALSE(TMyObject::ReleaseTableTree(table));
  EXPECT_EQ(TableById(tableId), nullptr);
}

// A host that attaches one object twice gets one object with one table: the first table and the
// first identity go, and Detach leaves nothing of either behind.
TEST(MyObject, ASecondAttachReplacesTheFirstStateWithoutLeavingAnyOfIt) {
  testing::TFakeHost host;
  const int32_t objectsBefore = LiveTableObjects().Count();
  const int32_t tablesBefore = TableRegistry().Count();
  TCreatedObject created(host);
  TValueTable* first = created.Object().GetTable();
  const uint32_t firstTableId = first->Id();
  platform::TVariant self;
  ASSERT_EQ(created.Call("GetSelf", {}, self), S_OK);
  const uint32_t firstObjectId = static_cast<uint32_t>(self.Get().lVal);

  ASSERT_EQ(created.Init->Attach(&host.Connection), S_OK);
  EXPECT_EQ(TableById(firstTableId), nullptr);
  EXPECT_EQ(TMyObject::ObjectById(firstObjectId), nullptr);
  EXPECT_EQ(LiveTableObjects().Count(), objectsBefore + 1);
  EXPECT_EQ(TableRegistry().Count(), tablesBefore + 1);
  EXPECT_EQ(created.Object().GetTable()->HostObject(), static_cast<TTableHost*>(&created.Object()));
  platform::TVariant version;
  EXPECT_EQ(created.Call("Version", {}, version), S_OK);

  ASSERT_EQ(created.Init->Detach(), S_OK);
  EXPECT_EQ(LiveTableObjects().Count(), objectsBefore);
  EXPECT_EQ(TableRegistry().Count(), tablesBefore);
  EXPECT_TRUE(host.Messages.empty());
}

}  // namespace
}  // namespace morvanix
