#pragma once

// Shared pieces of the table engine's tests against the substitute host's value library
// (table/*_host_test.cpp), beside those of every table test (table_test_support.h): the library is
// loaded and bound as the host has it before the component loads, so host objects and host values
// reach the value manager and the cells through the real bridge. The fixture fails a test when the
// value manager finds references left behind (its message box), and destroys every table at the
// end so that the manager is reset.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge/host_library_abi.h"
#include "bridge/host_value_bridge.h"
#include "columns/column_type.h"
#include "export_object.h"
#include "host_collections.h"
#include "host_context.h"
#include "platform/com.h"
#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/message_box.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "storage/base_list.h"
#include "support/foreign_object.h"
#include "support/host_library_binding.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/table_registry.h"
#include "table/value_manager.h"
#include "table/value_search.h"
#include "table/value_table.h"
#include "table_test_support.h"
#include "value_library_binding.h"

namespace morvanix::table_testing {

using platform::TVariant;
using testing::TForeignObject;

inline const std::string kWrongVariant = T("Неверный тип Variant"_1251);

// A host object a script variable holds: one reference on the host's automation object, which
// holds one on the substitute host's context behind it.
class THeldObject {
 public:
  explicit THeldObject(IDispatch* adopted) : Object(adopted) {}
  THeldObject(const THeldObject&) = delete;
  THeldObject& operator=(const THeldObject&) = delete;
  ~THeldObject() {
    if (Object != nullptr) Object->Release();
  }

  IDispatch* get() const { return Object; }
  TVariant Variant() const { return TVariant(Object); }
  testhost::THostContext* Context() const { return testhost::THostExportObject::ContextOf(Object); }
  CBLContext* HostContext() const { return Context()->AsContext(); }
  // The context's own reference count: 1 while only this variable holds it.
  int32_t References() const { return Context()->References(); }
  uint32_t Identity() const { return Context()->Identity(); }
  // Lets go of the automation object; whatever else holds the context keeps it alive.
  void Drop() {
    Object->Release();
    Object = nullptr;
  }

 private:
  IDispatch* Object;
};

// The text form the host saves a catalog item ('B'), document ('O') or enumeration value ('E')
// under, as the bridge normalises it: the identity in the fourth field, the kind in the last.
inline std::string ReferenceForm(char letter, uint32_t identity, std::string_view kind) {
  return std::string("{\"") + letter + "\",\"0\",\"0\",\"" + std::to_string(identity) +
         "\",\"0\",\"0\",\" " + std::string(kind) + "\"}";
}

// A host value of a type code the substitute library never makes (above 100): only the code at
// the interface's offset is set, nothing else is held.
inline void SetUnknownTypeCode(CValue* value, uint16_t code) {
  HostValueReset(value);
  std::memcpy(reinterpret_cast<unsigned char*>(value) + hostlib::kValueTypeOffset, &code,
              sizeof code);
}

// A VT_DISPATCH variant holding object as it is (null included), without a reference of its own.
inline VARIANT DispatchVariant(IDispatch* object) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_DISPATCH;
  v.pdispVal = object;
  return v;
}

// The value an object cell holds.
inline TSearchObject* CellValue(const TValueTable& table, int32_t line, const TColumn& column) {
  return ObjectCellValue(static_cast<uint32_t>(column.GetInt(static_cast<uint32_t>(table.RowOf(line)))));
}

// Every line FindByHostValue reports, in its order; the first one is also its answer.
inline std::vector<int32_t> FindAll(const TValueTable& table, const TColumn& column,
                                    CValue* probe) {
  TBaseList results(4);
  const int32_t first = FindByHostValue(table, column, probe, &results, nullptr);
  const std::vector<int32_t> lines = Ints(results);
  EXPECT_EQ(first, lines.empty() ? -1 : lines.front());
  EXPECT_EQ(FindByHostValue(table, column, probe, nullptr, nullptr), first);
  return lines;
}

// Every line FindByVariant reports, in its order.
inline std::vector<int32_t> FindAll(const TValueTable& table, const TColumn& column,
                                    const VARIANT& probe) {
  TBaseList results(4);
  FindByVariant(table, column, probe, &results, nullptr);
  return Ints(results);
}

class TTableHostTest : public TTableTest {
 protected:
  // Bound for each suite and released after it: the other table tests, in the same program, run
  // without the library, as the component does when the host has none.
  static void SetUpTestSuite() { testing::BindSubstituteHostLibrary(); }
  static void TearDownTestSuite() { ReleaseHostLibrary(); }

  void SetUp() override {
    ASSERT_TRUE(HostLibraryBound());
    platform::SetDecimalSeparator('.');
    TTableTest::SetUp();
  }

  // The tables go first; the manager is reset here too, for a test without tables.
  void TearDown() override {
    DestroyEveryTable();
    ValueManager().Reset();
    platform::SetMessageBoxObserver(nullptr);
  }

  // A table with one column of each type, in type order.
  static TValueTable* MakeAllTypesTable(int32_t lines) {
    return MakeTable({{"Int", COLUMN_INT},
                      {"Num", COLUMN_NUMBER},
                      {"Str", COLUMN_STRING},
                      {"Obj", COLUMN_OBJECT},
                      {"Date", COLUMN_DATE}},
                     lines);
  }

  TManagerVal& Manager() { return ValueManager(); }
};

}  // namespace morvanix::table_testing
