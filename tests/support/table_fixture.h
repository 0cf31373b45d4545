#pragma once

// A fixture for tests of the table engine: a message box fails the test, and every table still
// alive at the end is destroyed, so that the value manager checks the references left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "failing_message_box.h"
#include "platform/message_box.h"
#include "table/table_registry.h"
#include "table/value_table.h"

namespace morvanix::testing {

class TTableFixture : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetMessageBoxObserver(FailOnMessageBox); }

  void TearDown() override {
    DestroyEveryTable();
    platform::SetMessageBoxObserver(nullptr);
  }

  // Destroys every live table, children before the tables they hang on (reverse creation order);
  // the last one resets the value manager, which checks that no reference is left.
  static void DestroyEveryTable() {
    std::vector<TValueTable*> tables = TableRegistry().All();
    for (auto it = tables.rbegin(); it != tables.rend(); ++it) (*it)->Destroy();
    EXPECT_EQ(TableRegistry().Count(), 0);
  }

  // A main table with the given columns and lines of initial cells.
  static TValueTable* MakeTable(const std::vector<std::pair<std::string, uint8_t>>& columns,
                                int32_t lines = 0) {
    TValueTable* table = TValueTable::Create();
    for (const auto& [name, type] : columns) table->AddColumn(name, type);
    for (int32_t i = 0; i < lines; ++i) table->AddLine();
    return table;
  }
};

}  // namespace morvanix::testing
