// A column index meets a failed allocation at each allocation of a growth: the growth raises the
// out-of-memory message, the index answers as before, and it grows once memory is there again.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/text_1251.h"
#include "support/allocation_failure.h"
#include "support/error_message.h"
#include "table/value_index.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::FailAllocation;
using testing::MessageOf;
using testing::StopFailingAllocations;

// Writes value into a cell of column as a 4-byte integer or an 8-byte number.
void WriteValue(TBaseList& column, uint32_t row, int32_t value) {
  const double number = value;
  column.SetItem(row, column.GetElementSize() == 4 ? static_cast<const void*>(&value) : &number);
}
void AddValue(TBaseList& column, int32_t value) {
  column.SetCount(static_cast<int32_t>(column.GetCount()) + 1);
  WriteValue(column, column.GetCount() - 1, value);
}

// The rows of each of the values 0 .. count - 1, newest first, as the index walks them.
std::vector<std::vector<int32_t>> Chains(const TValueIndex& index, const TBaseList& column,
                                         int32_t count) {
  TBaseList probes(column.GetElementSize());
  for (int32_t value = 0; value < count; ++value) AddValue(probes, value);
  std::vector<std::vector<int32_t>> chains(static_cast<size_t>(count));
  for (int32_t value = 0; value < count; ++value) {
    for (int32_t row = index.Newest(column, probes.ItemPtr(static_cast<uint32_t>(value)));
         row != TValueIndex::kNoRow; row = index.OlderRow(static_cast<uint32_t>(row)))
      chains[static_cast<size_t>(value)].push_back(row);
  }
  return chains;
}

// Growth of the slots (a new value beyond their load), of the row links, and of both in a bulk
// build, for the slots that keep 4-byte cells and for those that read 8-byte ones.
TEST(ValueIndexGrowth, AFailedGrowthRaisesAndLeavesTheIndexAsItWas) {
  struct Case {
    const char* Name;
    int32_t Rows, Distinct;  // rows indexed before, with values 0 .. Distinct - 1 in turn
    int32_t Added;           // rows added then, each with a new value
  };
  const Case cases[] = {
      {"slots full to their load", 12, 12, 1},
      {"row links full", 16, 3, 1},
      {"a bulk build", 40, 40, 400},
  };
  for (const int32_t cellSize : {4, 8}) {
    for (const Case& c : cases) {
      const int32_t values = c.Distinct + c.Added;
      int failures = 0;
      bool reached = true;
      for (int64_t n = 1; reached; ++n) {
        const std::string where = std::string(c.Name) + ", cells of " + std::to_string(cellSize) +
                                  " bytes, allocation " + std::to_string(n);
        TBaseList column(cellSize);
        TValueIndex index;
        for (int32_t row = 0; row < c.Rows; ++row) AddValue(column, row % c.Distinct);
        index.AppendAll(column);
        const auto before = Chains(index, column, values);
        for (int32_t k = 0; k < c.Added; ++k) AddValue(column, c.Distinct + k);

        FailAllocation(n);
        const std::string message = MessageOf([&] { index.AppendAll(column); });
        reached = StopFailingAllocations();
        if (message != testing::kNoError) {
          ASSERT_EQ(message, "Недостаточно памяти для списка"_1251) << where;
          ++failures;
          // A single row is indexed or not at all; a bulk build keeps the rows it indexed.
          if (c.Added == 1) {
            ASSERT_EQ(index.RowCount(), static_cast<uint32_t>(c.Rows)) << where;
            ASSERT_EQ(Chains(index, column, values), before) << where;
          }
        }
        // The index goes on as one that met no failure: rows relinked after cells are rewritten
        // (with no room reserved first, so that the old values leave before any growth), and the
        // rest of the rows indexed.
        TValueIndex twin;
        while (twin.RowCount() < index.RowCount()) twin.Append(column);
        for (uint32_t row = 0; row < index.RowCount(); row += 3) {
          WriteValue(column, row, static_cast<int32_t>(row % 7));
          twin.Relink(column, row);
          index.Relink(column, row);
        }
        ASSERT_EQ(Chains(index, column, values), Chains(twin, column, values)) << where;
        index.AppendAll(column);
        twin.AppendAll(column);
        ASSERT_EQ(index.RowCount(), column.GetCount()) << where;
        ASSERT_EQ(Chains(index, column, values), Chains(twin, column, values)) << where;
      }
      EXPECT_GT(failures, 0) << c.Name << ", cells of " << cellSize << " bytes";
    }
  }
}

}  // namespace
}  // namespace morvanix
