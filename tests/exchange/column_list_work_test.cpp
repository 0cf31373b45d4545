// Members that take a list of columns resolve it with work in step with its length: on a table of
// 10 000 columns a list of all of them costs a bounded number of name comparisons per entry
// (platform/lookup_count.h), where a search of the columns for each entry costs thousands. The
// component is linked into this program, so that its count is this program's.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "component_object.h"
#include "host_session.h"
#include "platform/lookup_count.h"
#include "platform/text_1251.h"
#include "support/linked_component.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using platform::TVariant;
using testhost::THostObject;
using testhost::THostSession;

constexpr int32_t kColumns = 10000;
// Comparisons per entry of a list that a member may make: a look-up in a tree of 10 000 names takes
// some 20 (about 2·ln 10 000), and an entry is looked up a handful of times (the source's and the
// target's columns, the new column's name and its property); a search of the columns for each
// entry would take 5 000 on average.
constexpr uint64_t kComparisonsPerEntry = 200;

// "prefix1, prefix2, ..., prefixN" with " как aliasK" after each entry when alias is given.
std::string NameList(std::string_view prefix, std::string_view alias = {}) {
  std::string list;
  for (int32_t i = 1; i <= kColumns; ++i) {
    if (i > 1) list += ", ";
    list += std::string(prefix) + std::to_string(i);
    if (!alias.empty()) list += " как "_1251.data() + std::string(alias) + std::to_string(i);
  }
  return list;
}

TVariant Text(const std::string& text) { return TVariant(std::string_view(text)); }

class ColumnListWork : public ::testing::Test {
 protected:
  void SetUp() override {
    testhost::SetComponentSource(testing::NewLinkedComponent);
    table = host.CreateObject("AddIn.Morvanix"_1251);
    const TVariant columns = Text("Целое: "_1251.data() + NameList("К"_1251));
    ASSERT_TRUE(table.Call("НоваяКолонка"_1251, {columns}).Ok());
    ASSERT_TRUE(table.Call("НоваяСтрока"_1251).Ok());
  }
  void TearDown() override {
    EXPECT_TRUE(host.Errors().empty()) << host.Errors().front();
    testhost::SetComponentSource(nullptr);
  }

  // Runs call and expects it to succeed within the bound of comparisons for a list of kColumns.
  template <class TCall>
  void ExpectWithinBound(const char* what, TCall call) {
    const uint64_t before = platform::LookUpComparisons();
    EXPECT_TRUE(call()) << what;
    const uint64_t made = platform::LookUpComparisons() - before;
    EXPECT_LE(made, kComparisonsPerEntry * kColumns) << what;
  }

  int32_t Integer(const THostObject& object, std::string_view member,
                  std::initializer_list<TVariant> args) {
    const testhost::TCallResult result = object.Call(member, args);
    EXPECT_TRUE(result.Ok()) << member;
    return result.Value.Type() == VT_I4 ? static_cast<int32_t>(result.Value.Get().lVal) : -999;
  }

  THostSession host;
  THostObject table;
};

TEST_F(ColumnListWork, SettingTheCellsOfAListOfEveryColumn) {
  const TVariant list = Text(NameList("к"_1251));
  ExpectWithinBound("Установить", [&] { return table.Run("Установить"_1251, {list, 7}).Ok(); });
  ExpectWithinBound("УстановитьЗначение",
                    [&] { return table.Run("УстановитьЗначение"_1251, {1, list, 8}).Ok(); });
  EXPECT_EQ(Integer(table, "Получить"_1251, {"К1"_1251}), 8);
  EXPECT_EQ(Integer(table, "Получить"_1251, {"К10000"_1251}), 8);
}

TEST_F(ColumnListWork, UnloadingAndLoadingAListOfEveryColumn) {
  const TVariant list = Text(NameList("К"_1251, "Н"_1251));
  THostObject hostTable = host.CreateObject("ТаблицаЗначений"_1251);
  ExpectWithinBound("Выгрузить into a value table", [&] {
    return table.Call("Выгрузить"_1251, {hostTable.Dispatch(), list}).Ok();
  });
  EXPECT_EQ(Integer(hostTable, "КоличествоКолонок"_1251, {}), kColumns);

  THostObject loaded = host.CreateObject("AddIn.Morvanix"_1251);
  ExpectWithinBound("Загрузить from a value table", [&] {
    return loaded.Run("Загрузить"_1251, {hostTable.Dispatch(), Text(NameList("Н"_1251))}).Ok();
  });
  EXPECT_EQ(Integer(loaded, "КоличествоКолонок"_1251, {}), kColumns);

  THostObject copied = host.CreateObject("AddIn.Morvanix"_1251);
  ExpectWithinBound("Выгрузить into a table object", [&] {
    return table.Call("Выгрузить"_1251, {copied.Dispatch(), list}).Ok();
  });
  ExpectWithinBound("Выгрузить into a table object, every column",
                    [&] { return table.Call("Выгрузить"_1251, {copied.Dispatch(), "*"}).Ok(); });
  EXPECT_EQ(Integer(copied, "КоличествоКолонок"_1251, {}), kColumns);
}

}  // namespace
}  // namespace morvanix
