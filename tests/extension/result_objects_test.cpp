// Result tables handed to scripts as new table objects, and the road back from a host object to
// the component's object, through the substitute host: "CreateObject" makes the new object the
// way the host does, and the host's context of a component object passes calls to the component.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bridge/host_value_bridge.h"
#include "columns/column_type.h"
#include "component_object.h"
#include "export_object.h"
#include "extension/live_objects.h"
#include "extension/my_object.h"
#include "exchange/table_object_class.h"
#include "host_context.h"
#include "host_session.h"
#include "platform/error.h"
#include "platform/memory_stream.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "storage/base_list.h"
#include "support/error_message.h"
#include "support/linked_component.h"
#include "table/cell_conversion.h"
#include "table/table_registry.h"
#include "table/table_stream.h"
#include "table/value_table.h"
#include "value_library_binding.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;
using testhost::THostObject;
using testhost::THostSession;

const std::string kNotATable(std::string("Объект не является таблицей значений компоненты"_1251));

// The object the host's source made last; the test reaches the component's object behind a host
// object through it, independently of the code under test.
TMyObject* LastCreated = nullptr;
// While set, LinkedComponent refuses with E_OUTOFMEMORY. It is global, so the fixture resets it
// before and after each test.
bool RefuseCreation = false;

// New component objects from the component linked into this program (in the Windows build too,
// so that the objects "CreateObject" makes share this program's live objects and tables).
HRESULT LinkedComponent(IComponentInit*& component) {
  component = nullptr;
  testing::StartLinkedLibrary();
  if (RefuseCreation) return E_OUTOFMEMORY;
  const HRESULT hr = ServerCreateInstance(component);
  // Each successful creation moves LastCreated, also one made for MakeResultObject, so a test
  // copies it right after its own CreateObject. The pointer holds no reference, and the unchecked
  // casts rely on ServerCreateInstance making a TMyObject.
  if (hr == S_OK) LastCreated = static_cast<TMyObject*>(static_cast<TAddInObject*>(component));
  return hr;
}

// A script-made host object with a member "GetSelf" of its own, answering what the test sets.
class TScriptSelf final : public testhost::THostContext {
 public:
  // Number takes a double, so an identity with a fraction can be answered. Text answers the text
  // 1, which reads like a number but has another type. Fails makes the call itself fail.
  enum class TAnswer { Number, Text, Fails };

  TScriptSelf(TAnswer kind, double number) : Kind(kind), Number(number) {}

  HRESULT FindMember(std::string_view name, DISPID& id) override {
    if (name != "GetSelf"_1251) return DISP_E_UNKNOWNNAME;
    id = 1;
    return S_OK;
  }
  // The name resolves through FindMember, but a call by DISPID fails, so the answer can be had
  // just through FindMethod and CallAsFunc.
  HRESULT Invoke(DISPID, WORD, const DISPPARAMS&, VARIANT*) override { return DISP_E_MEMBERNOTFOUND; }
  int FindMethod(std::string_view name) override { return name == "GetSelf"_1251 ? 0 : -1; }
  bool CallAsFunc(int index, CValue* result, CValue**) override {
    const testhost::TValueLibrary& library = testhost::ValueLibrary();
    if (index != 0 || Kind == TAnswer::Fails) return false;
    if (Kind == TAnswer::Text) return library.CValue_AssignText(result, "1") != nullptr;
    HostValueSetNumber(result, Number);
    return true;
  }

 private:
  TAnswer Kind;
  double Number;
};

THostObject MakeScriptSelf(TScriptSelf::TAnswer kind, double number = 0) {
  return THostObject::Adopt(testhost::THostExportObject::Make(new TScriptSelf(kind, number)));
}

// A new table with the columns Сумма (number) and Имя (string) and lines whose Сумма is 10, 20, ...
TValueTable* MakeTable(int32_t lines) {
  // The table belongs to no object yet: a test passes it to Result, whose object then frees it, or
  // to a MakeResultObject that fails and frees it itself.
  TValueTable* table = TValueTable::Create();
  table->AddColumn("Сумма"_1251, COLUMN_NUMBER);
  table->AddColumn("Имя"_1251, COLUMN_STRING);
  for (int32_t i = 0; i < lines; ++i) {
    int32_t line = table->AddLine();
    SetVariant(*table, line, table->ColumnAt(0), platform::TVariant(10.0 * (i + 1)).Get());
    SetVariant(*table, line, table->ColumnAt(1), platform::TVariant("строка"_1251).Get());
  }
  return table;
}

class ResultObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source must be set before the first CreateObject, which calls it. BaseTables is counted
    // after the owner is made, so it includes the owner's own table and a test can state its
    // expectations as an offset from it.
    testhost::SetComponentSource(LinkedComponent);
    RefuseCreation = false;
    Owner = Host.CreateObject("AddIn.Morvanix"_1251);
    ASSERT_TRUE(Owner);
    OwnerObject = LastCreated;
    BaseTables = TableRegistry().Count();
  }
  void TearDown() override { RefuseCreation = false; }

  // MakeResultObject on the owner, as a script variable.
  THostObject Result(TValueTable* table) {
    platform::TVariant made = OwnerObject->MakeResultObject(table);
    EXPECT_EQ(made.Type(), VT_DISPATCH);
    if (made.Type() != VT_DISPATCH) return THostObject();
    // The variant holds one reference and Adopt takes one over without adding its own, so a second
    // is needed. Without it the object would be released twice.
    made.Get().pdispVal->AddRef();
    return THostObject::Adopt(made.Get().pdispVal);
  }
  TMyObject* ObjectOf(const THostObject& object) {
    return OwnerObject->ObjectFromHostObject(object.Dispatch());
  }

  // Declared before Owner, so it is destroyed after it and the session still exists when the
  // owner's object is released.
  THostSession Host;
  THostObject Owner;
  TMyObject* OwnerObject = nullptr;
  int32_t BaseTables = 0;  // the owner's table, and any other a test left
};

TEST_F(ResultObjects, TheNewObjectShowsTheTableWithItsCursorOnTheFirstLineOrNone) {
  struct Case {
    int32_t Lines;
    int32_t CurrentLine;
  };
  // Current lines count from 1, and 0 means none: three lines give 1, an empty table gives 0.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{3, 1}}) {
    SCOPED_TRACE(c.Lines);
    TValueTable* table = MakeTable(c.Lines);
    THostObject result = Result(table);
    TMyObject* object = ObjectOf(result);
    ASSERT_NE(object, nullptr);
    EXPECT_NE(object, OwnerObject);
    // The link is kept at both ends: the object knows its table and the table its host object.
    EXPECT_EQ(object->GetTable(), table);
    EXPECT_EQ(table->HostObject(), object);
    EXPECT_EQ(object->GetCurrentLine(), c.CurrentLine);
    // The new object's own empty table went; only the result table was added.
    EXPECT_EQ(TableRegistry().Count(), BaseTables + 1);
  }
  // The result object goes out of scope at the end of each round and takes its table with it, so
  // the count is back where it began.
  EXPECT_EQ(TableRegistry().Count(), BaseTables);
}

TEST_F(ResultObjects, ColumnsAreReadableAndWritablePropertiesAtOnce) {
  THostObject result = Result(MakeTable(2));
  testhost::TCallResult sum = result.Get("Сумма"_1251);
  ASSERT_TRUE(sum.Ok());
  EXPECT_EQ(sum.Value.Type(), VT_R8);
  EXPECT_EQ(sum.Value.Get().dblVal, 10.0);
  EXPECT_EQ(result.Get("Имя"_1251).Text(), "строка"_1251);

  ASSERT_TRUE(result.Set("Сумма"_1251, platform::TVariant(7.5)).Ok());
  EXPECT_EQ(result.Get("Сумма"_1251).Value.Get().dblVal, 7.5);
  // Read from the table itself, which shows that the write reached the cell and not just something
  // the property keeps.
  TValueTable* table = ObjectOf(result)->GetTable();
  platform::TVariant cell;
  GetVariant(*table, 0, table->ColumnAt(0), cell.Out());
  EXPECT_EQ(cell.Get().dblVal, 7.5);
  EXPECT_TRUE(Host.Errors().empty());
}

TEST_F(ResultObjects, TwoResultObjectsInARowEachOwnTheirTable) {
  TValueTable* first = MakeTable(1);
  TValueTable* second = MakeTable(2);
  uint32_t firstId = first->Id();
  THostObject one = Result(first);
  THostObject two = Result(second);
  EXPECT_NE(ObjectOf(one), ObjectOf(two));
  EXPECT_EQ(ObjectOf(one)->GetTable(), first);
  EXPECT_EQ(ObjectOf(two)->GetTable(), second);

  // The last reference goes here, so the object and its table are freed at once, and the second
  // object must not notice.
  one = THostObject();
  EXPECT_EQ(TableById(firstId), nullptr);
  EXPECT_EQ(ObjectOf(two)->GetTable(), second);
  EXPECT_EQ(second->LineCount(), 2);
  ASSERT_TRUE(two.Set("Сумма"_1251, platform::TVariant(3.0)).Ok());
  EXPECT_EQ(two.Get("Сумма"_1251).Value.Get().dblVal, 3.0);
  EXPECT_EQ(TableRegistry().Count(), BaseTables + 1);
}

TEST_F(ResultObjects, AColumnNamedLikeAnotherMemberIsLeftWithoutAProperty) {
  TValueTable* table = TValueTable::Create();
  table->AddColumn("НомерСтроки"_1251, COLUMN_INT);
  table->AddColumn("Сумма"_1251, COLUMN_NUMBER);
  int32_t line = table->AddLine();
  // 42 differs from the line number 1, so the read below tells which of the two the name means.
  SetVariant(*table, line, table->ColumnAt(0), platform::TVariant(42).Get());
  SetVariant(*table, line, table->ColumnAt(1), platform::TVariant(5.0).Get());
  THostObject result = Result(table);
  ASSERT_TRUE(result);
  // The name still means the line number; the other column has its property.
  testhost::TCallResult number = result.Get("НомерСтроки"_1251);
  ASSERT_TRUE(number.Ok());
  EXPECT_EQ(number.Value.Get().lVal, 1);
  EXPECT_EQ(result.Get("Сумма"_1251).Value.Get().dblVal, 5.0);
  EXPECT_EQ(ObjectOf(result)->GetTable(), table);
}

TEST_F(ResultObjects, ASubsetShownByAnotherObjectKeepsItsOwnerAliveInEitherOrderOfRelease) {
  for (bool ownerFirst : {true, false}) {
    SCOPED_TRACE(ownerFirst ? "owner's object first" : "subset's object first");
    THostObject owner = Host.CreateObject("AddIn.Morvanix"_1251);
    TMyObject* ownerObject = LastCreated;
    TValueTable* ownerTable = ownerObject->GetTable();
    ownerTable->AddColumn("Сумма"_1251, COLUMN_NUMBER);
    ownerTable->AddLine();
    ownerTable->AddLine();
    TBaseList lines;
    // The list holds line indexes from 0, so the subset contains the owner's second line alone.
    // Its current line is still 1, because that counts within the subset.
    const int32_t secondLine = 1;
    lines.Add(&secondLine);
    TValueTable* subset = TValueTable::CreateSubset(ownerTable, false, &lines);
    uint32_t ownerId = ownerTable->Id();
    uint32_t subsetId = subset->Id();
    THostObject shown = Result(subset);
    EXPECT_EQ(ObjectOf(shown)->GetCurrentLine(), 1);
    EXPECT_EQ(TableRegistry().Count(), BaseTables + 2);

    if (ownerFirst) {
      // With the owner's object gone, its table stays because the shown subset depends on it, and
      // the subset stays readable. Releasing the second object then frees both tables.
      owner = THostObject();
      EXPECT_EQ(TableById(ownerId), ownerTable);
      EXPECT_EQ(TableById(subsetId), subset);
      EXPECT_TRUE(shown.Get("Сумма"_1251).Ok());
      shown = THostObject();
    } else {
      // In this order nothing depends on the subset, so it goes with its object, while the owner's
      // table waits for its own object.
      shown = THostObject();
      EXPECT_EQ(TableById(subsetId), nullptr);
      EXPECT_EQ(TableById(ownerId), ownerTable);
      owner = THostObject();
    }
    EXPECT_EQ(TableById(ownerId), nullptr);
    EXPECT_EQ(TableById(subsetId), nullptr);
    EXPECT_EQ(TableRegistry().Count(), BaseTables);
  }
}

TEST_F(ResultObjects, WhenTheHostCannotCreateTheObjectTheTableIsFreedAndTheErrorRaised) {
  TValueTable* table = MakeTable(1);
  uint32_t id = table->Id();
  int32_t liveObjects = LiveTableObjects().Count();
  RefuseCreation = true;
  // MakeResultObject takes the table over even when it fails: the caller gets an error and must
  // not free or use the table afterwards, which is why its id is saved above.
  EXPECT_EQ(MessageOf([&] { OwnerObject->MakeResultObject(table); }),
            std::string("Не удалось создать объект AddIn.Morvanix"_1251));
  EXPECT_EQ(TableById(id), nullptr);
  EXPECT_EQ(TableRegistry().Count(), BaseTables);
  EXPECT_EQ(LiveTableObjects().Count(), liveObjects);
  // The owner keeps its own table and works on.
  EXPECT_NE(TableById(OwnerObject->GetTable()->Id()), nullptr);
}

TEST_F(ResultObjects, ObjectFromHostObjectFindsTheObjectBehindATableObject) {
  THostObject other = Host.CreateObject("AddIn.Morvanix"_1251);
  TMyObject* otherObject = LastCreated;
  EXPECT_EQ(ObjectOf(other), otherObject);
  EXPECT_EQ(ObjectOf(Owner), OwnerObject);
  EXPECT_EQ(TMyObject::ObjectById(otherObject->Identity()), otherObject);
}

TEST_F(ResultObjects, ObjectFromHostObjectRefusesEverythingButALiveTableObject) {
  THostObject gone = Host.CreateObject("AddIn.Morvanix"_1251);
  // An identity that was valid once and now belongs to no object. A script may have kept such a
  // number, so it has to be refused and must not lead to a freed object.
  uint32_t staleId = LastCreated->Identity();
  gone = THostObject();
  ASSERT_EQ(TMyObject::ObjectById(staleId), nullptr);
  // Used below with 0.5 added: identity 7 would be answered as 7.5, and cutting off the fraction
  // would wrongly match a live object.
  double liveId = static_cast<double>(OwnerObject->Identity());

  struct Case {
    const char* Name;
    THostObject Object;
  };
  // The 2000000000 fits a signed 32-bit number, so that case fails for want of an object and not
  // through overflow. The vector keeps the host objects alive while the loop runs.
  const std::vector<Case> cases = {
      {"a host object without GetSelf", Host.MakeProbe(testhost::EProbeKind::Catalog)},
      {"a host value table", Host.CreateObject("ТаблицаЗначений"_1251)},
      {"GetSelf answering a number no object has",
       MakeScriptSelf(TScriptSelf::TAnswer::Number, 2000000000.0)},
      {"GetSelf answering a stale identity",
       MakeScriptSelf(TScriptSelf::TAnswer::Number, static_cast<double>(staleId))},
      {"GetSelf answering a live identity and a fraction",
       MakeScriptSelf(TScriptSelf::TAnswer::Number, liveId + 0.5)},
      {"GetSelf answering a text", MakeScriptSelf(TScriptSelf::TAnswer::Text)},
      {"GetSelf failing", MakeScriptSelf(TScriptSelf::TAnswer::Fails)},
      {"no object at all", THostObject()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(MessageOf([&] { ObjectOf(c.Object); }), kNotATable);
  }
}

// Another component's object whose "GetSelf" is its method index Own, after other methods: it
// records every method called and answers an identity no object has.
class TOtherComponentObject final : public testhost::THostContext {
 public:
  explicit TOtherComponentObject(int own) : Own(own) {}

  std::vector<int> Calls;

  HRESULT FindMember(std::string_view name, DISPID& id) override {
    if (name != "GetSelf"_1251) return DISP_E_UNKNOWNNAME;
    id = Own + 1;
    return S_OK;
  }
  HRESULT Invoke(DISPID, WORD, const DISPPARAMS&, VARIANT*) override { return DISP_E_MEMBERNOTFOUND; }
  int FindMethod(std::string_view name) override { return name == "GetSelf"_1251 ? Own : -1; }
  bool CallAsFunc(int index, CValue* result, CValue**) override {
    Calls.push_back(index);
    HostValueSetNumber(result, 2000000000.0);
    return true;
  }

 private:
  int Own;
};

// GetSelf's index is asked of every object: the index of a table object's GetSelf, kept and called
// on another component's object, would run whatever method that object has there.
TEST_F(ResultObjects, AnotherComponentsObjectHasOnlyItsOwnGetSelfCalled) {
  const int tableObjectsGetSelf = HostObjectFindMethod(Owner.Dispatch(), "GetSelf"_1251);
  ASSERT_GE(tableObjectsGetSelf, 0);
  EXPECT_EQ(ObjectOf(Owner), OwnerObject);
  auto* other = new TOtherComponentObject(tableObjectsGetSelf + 1);
  THostObject otherObject = THostObject::Adopt(testhost::THostExportObject::Make(other));
  EXPECT_EQ(MessageOf([&] { ObjectOf(otherObject); }), kNotATable);
  EXPECT_EQ(MessageOf([&] {
              OwnerObject->TableFromVariant(platform::TVariant(otherObject.Dispatch()).Get());
            }),
            kNotATable);
  EXPECT_EQ(other->Calls, (std::vector<int>{tableObjectsGetSelf + 1, tableObjectsGetSelf + 1}));
}

TEST_F(ResultObjects, TableFromVariantFindsTheTableOfATableObjectOnly) {
  THostObject valueTable = Host.CreateObject("ТаблицаЗначений"_1251);
  THostObject catalog = Host.MakeProbe(testhost::EProbeKind::Catalog);
  ASSERT_TRUE(valueTable);
  // Numbers, a text, an empty value and foreign host objects are ordinary values here, for which
  // null is the answer and not an error. ObjectFromHostObject, by contrast, raises its message for
  // a value table or a catalog.
  const std::vector<platform::TVariant> others = {
      platform::TVariant(5), platform::TVariant(2.5), platform::TVariant("тз"_1251),
      platform::TVariant(), platform::TVariant(valueTable.Dispatch()),
      platform::TVariant(catalog.Dispatch())};
  for (const platform::TVariant& value : others) {
    SCOPED_TRACE(value.Type());
    EXPECT_EQ(OwnerObject->TableFromVariant(value.Get()), nullptr);
  }

  TValueTable* table = MakeTable(1);
  THostObject result = Result(table);
  EXPECT_EQ(OwnerObject->TableFromVariant(platform::TVariant(result.Dispatch()).Get()), table);
  EXPECT_EQ(OwnerObject->TableFromVariant(platform::TVariant(Owner.Dispatch()).Get()),
            OwnerObject->GetTable());
  // An object that only claims to be a table object is refused aloud, not taken for one.
  THostObject claims = MakeScriptSelf(TScriptSelf::TAnswer::Number, 2000000000.0);
  EXPECT_EQ(MessageOf([&] {
              OwnerObject->TableFromVariant(platform::TVariant(claims.Dispatch()).Get());
            }),
            kNotATable);
}

// The table stream reaches nested tables through the objects themselves: a cell holding a table
// object is written as that object's table and loads as a new table object; a table holding its
// own object is refused.
TEST_F(ResultObjects, TheTableStreamWritesAndLoadsNestedTableObjectsThroughTheObjects) {
  TValueTable* table = OwnerObject->GetTable();
  table->AddColumn("Вложенная"_1251, COLUMN_OBJECT);
  table->AddLine();
  {
    // This variable ends with the block, so from then on the cell alone keeps the nested object
    // alive.
    THostObject inner = Result(MakeTable(2));
    SetVariant(*table, 0, table->ColumnAt(0), platform::TVariant(inner.Dispatch()).Get());
  }
  platform::TMemoryStream saved;
  SaveToStream(*table, saved);

  THostObject target = Host.CreateObject("AddIn.Morvanix"_1251);
  TMyObject* targetObject = LastCreated;
  platform::TMemoryStream stream(saved.Bytes());
  LoadFromStream(*targetObject->GetTable(), stream);
  platform::TVariant cell;
  GetVariant(*targetObject->GetTable(), 0, targetObject->GetTable()->ColumnAt(0), cell.Out());
  TValueTable* nested = OwnerObject->TableFromVariant(cell.Get());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->LineCount(), 2);
  EXPECT_EQ(nested->ColumnAt(1).Name, "Имя"_1251);
  platform::TMemoryStream again;
  SaveToStream(*targetObject->GetTable(), again);
  // Saving what was loaded gives the same bytes, so the round trip kept the content, nested table
  // included.
  EXPECT_EQ(again.Bytes(), saved.Bytes());

  // The loaded object lives as long as a cell or a variable holds it.
  const uint32_t nestedId = nested->Id();
  // Releasing target frees its table and the reference in that table's cell, but the variant read
  // from it still holds the nested object until Clear.
  target = THostObject();
  EXPECT_NE(TableById(nestedId), nullptr);
  cell.Clear();
  EXPECT_EQ(TableById(nestedId), nullptr);

  // The owner now sits in a cell of its own table. Saving would go from the table to the object
  // and back to the table without end, so it has to be refused.
  SetVariant(*table, 0, table->ColumnAt(0), platform::TVariant(Owner.Dispatch()).Get());
  platform::TMemoryStream refused;
  EXPECT_EQ(MessageOf([&] { SaveToStream(*table, refused); }),
            std::string("Таблица содержит саму себя, записать ее невозможно"_1251));
  // Breaks the circle: the table would otherwise hold a reference to the object that owns it, and
  // neither would be freed.
  SetVariant(*table, 0, table->ColumnAt(0), platform::TVariant().Get());
  EXPECT_TRUE(Host.Errors().empty());
}

// Freeing a table object looks only at the tables its own table keeps alive, never at the other
// tables of its family or of the process: the objects of 500 subsets of one table, freed one by
// one after the table's own object, and 500 tables in the cells of a table file, loaded and
// freed with the table, look at no table but the owner's children, once (a walk of the family
// from its main table looks at every remaining subset each time, a scan of the registry at every
// live table). The bound is one table looked at for each object made or freed.
TEST_F(ResultObjects, FreeingATableObjectLooksAtNoOtherTable) {
  constexpr int32_t kObjects = 500;
  THostObject owner = Host.CreateObject("AddIn.Morvanix"_1251);
  TValueTable* ownerTable = LastCreated->GetTable();
  const uint32_t ownerId = ownerTable->Id();
  std::vector<THostObject> subsets;
  uint64_t before = TableVisits();
  for (int32_t i = 0; i < kObjects; ++i)
    subsets.push_back(Result(TValueTable::CreateSubset(ownerTable, true, nullptr)));
  EXPECT_LE(TableVisits() - before, static_cast<uint64_t>(kObjects));
  EXPECT_EQ(TableRegistry().Count(), BaseTables + 1 + kObjects);
  before = TableVisits();
  owner = THostObject();
  EXPECT_LE(TableVisits() - before, static_cast<uint64_t>(kObjects));
  EXPECT_EQ(TableById(ownerId), ownerTable);
  for (int32_t i = 0; i < kObjects; ++i) {
    const uint64_t visits = TableVisits();
    subsets[static_cast<size_t>(i)] = THostObject();
    ASSERT_LE(TableVisits() - visits, 1u) << i;
  }
  EXPECT_EQ(TableById(ownerId), nullptr);
  EXPECT_EQ(TableRegistry().Count(), BaseTables);

  TValueTable* table = OwnerObject->GetTable();
  table->AddColumn("Вложенная"_1251, COLUMN_OBJECT);
  for (int32_t i = 0; i < kObjects; ++i) {
    const int32_t line = table->AddLine();
    THostObject inner = Result(TValueTable::Create());
    SetVariant(*table, line, table->ColumnAt(0), platform::TVariant(inner.Dispatch()).Get());
  }
  platform::TMemoryStream saved;
  SaveToStream(*table, saved);
  table->ClearLines();
  EXPECT_EQ(TableRegistry().Count(), BaseTables);

  THostObject target = Host.CreateObject("AddIn.Morvanix"_1251);
  TMyObject* targetObject = LastCreated;
  platform::TMemoryStream stream(saved.Bytes());
  before = TableVisits();
  LoadFromStream(*targetObject->GetTable(), stream);
  EXPECT_EQ(TableRegistry().Count(), BaseTables + 1 + kObjects);
  target = THostObject();
  EXPECT_LE(TableVisits() - before, static_cast<uint64_t>(2 * kObjects));
  EXPECT_EQ(TableRegistry().Count(), BaseTables);
  EXPECT_TRUE(Host.Errors().empty());
}

}  // namespace
}  // namespace morvanix
