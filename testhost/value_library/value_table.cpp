// CValueTable of the substitute value library: rows of cells, each cell a CValue block of its own.

#include <new>
#include <vector>

#include "bridge/host_value.h"
#include "context_face.h"
#include "library_exports.h"
#include "value_block.h"

namespace morvanix::testhost {

// The width is kept apart from the rows so that a table without rows still has columns. Each row
// holds at least Columns cells; extra ones are out of reach.
struct TLibTable {
  int Columns = 0;
  std::vector<std::vector<THostValue>> Rows;
};

namespace {

TLibTable* DataOf(const CValueTable* table) {
  return table == nullptr ? nullptr : reinterpret_cast<const TLibValueTable*>(table)->Data;
}

// A new empty cell; owns nothing when out of memory.
THostValue NewCell() { return THostValue(CValue_Construct, CValue_Destruct); }

// The answer of GetValue for a cell that does not exist; never changed, never freed.
const CValue* EmptyCell() {
  // Detach takes the block out of its owner, so no destructor runs on it at exit and the pointer
  // handed out stays valid.
  static const CValue* const empty = NewCell().Detach();
  return empty;
}

// Appends cells to row until it has count of them; false when out of memory.
bool Fill(std::vector<THostValue>& row, std::size_t count) {
  // Cells added before a failure stay in the row, and a later call adds just those still lacking.
  while (row.size() < count) {
    THostValue cell = NewCell();
    if (!cell) return false;
    row.push_back(std::move(cell));
  }
  return true;
}

}  // namespace
}  // namespace morvanix::testhost

using namespace morvanix;
using namespace morvanix::testhost;

int MORVANIX_THISCALL CValueTable_NewRow(CValueTable* self, int position) {
  TLibTable* data = DataOf(self);
  if (data == nullptr) return -1;
  int count = static_cast<int>(data->Rows.size());
  // A position outside the table appends: with 3 rows, both -1 and 7 become 3.
  if (position < 0 || position > count) position = count;
  try {
    // The row is completed before it is inserted, so running out of memory while filling it leaves
    // the table as it was.
    std::vector<THostValue> row;
    if (!Fill(row, static_cast<std::size_t>(data->Columns))) return -1;
    data->Rows.insert(data->Rows.begin() + position, std::move(row));
    return position;
  } catch (...) {
    return -1;
  }
}

// The cell returned still belongs to the table. The column comes before the row in the arguments,
// though storage is by row first.
const CValue* MORVANIX_THISCALL CValueTable_GetValue(const CValueTable* self, int column,
                                                     int row) {
  TLibTable* data = DataOf(self);
  if (data == nullptr || row < 0 || row >= static_cast<int>(data->Rows.size()) || column < 0 ||
      column >= data->Columns)
    return EmptyCell();
  return data->Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].Get();
}

void MORVANIX_THISCALL CValueTable_SetValue(CValueTable* self, const CValue* value, int column,
                                            int row) {
  TLibTable* data = DataOf(self);
  if (data == nullptr || value == nullptr || row < 0 ||
      row >= static_cast<int>(data->Rows.size()) || column < 0 || column >= data->Columns)
    return;
  // If memory runs out during the copy the cell is left empty, and the caller is not told.
  CopyValue(data->Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].Get(),
            value);
}

int TestHostTableCreate(CValueTable* table) {
  if (table == nullptr) return 0;
  TLibTable* data = new (std::nothrow) TLibTable;
  // The old pointer is overwritten unread, so a table already in use must be destroyed before it
  // is created again.
  reinterpret_cast<TLibValueTable*>(table)->Data = data;
  return data != nullptr ? 1 : 0;
}

void TestHostTableDestroy(CValueTable* table) {
  TLibTable* data = DataOf(table);
  if (data == nullptr) return;
  delete data;
  // With the pointer null, a second destroy does nothing and the other functions treat the table
  // as absent.
  reinterpret_cast<TLibValueTable*>(table)->Data = nullptr;
}

int TestHostTableAddColumn(CValueTable* table) {
  TLibTable* data = DataOf(table);
  if (data == nullptr) return -1;
  try {
    const auto columns = static_cast<std::size_t>(data->Columns) + 1;
    // Columns grows only after every row has its new cell. If the second of three rows fails, the
    // first keeps a spare cell that the bounds checks hide, and a retry fills only the others.
    for (std::vector<THostValue>& row : data->Rows)
      if (!Fill(row, columns)) return -1;
  } catch (...) {
    return -1;
  }
  // Returns the count before the increment, which is the new column's index: with 2 columns it
  // answers 2 and leaves 3.
  return data->Columns++;
}

int TestHostTableColumnCount(const CValueTable* table) {
  TLibTable* data = DataOf(table);
  return data == nullptr ? 0 : data->Columns;
}

int TestHostTableRowCount(const CValueTable* table) {
  TLibTable* data = DataOf(table);
  return data == nullptr ? 0 : static_cast<int>(data->Rows.size());
}
