// CValueTable of the substitute value library: rows of cells, each cell a CValue block of its own.

#include <cstdlib>
#include <new>
#include <vector>

#include "context_face.h"
#include "library_exports.h"
#include "value_block.h"

namespace morvanix::testhost {

struct TLibTable {
  int Columns = 0;
  std::vector<std::vector<CValue*>> Rows;
};

namespace {

TLibTable* DataOf(const CValueTable* table) {
  return table == nullptr ? nullptr : reinterpret_cast<const TLibValueTable*>(table)->Data;
}

CValue* NewCell() {
  void* block = std::malloc(hostlib::kValueBlockSize);
  if (block == nullptr) return nullptr;
  return CValue_Construct(static_cast<CValue*>(block));
}

void FreeCell(CValue* cell) {
  if (cell == nullptr) return;
  CValue_Destruct(cell);
  std::free(cell);
}

// The answer of GetValue for a cell that does not exist; never changed.
const CValue* EmptyCell() {
  static const CValue* const empty = NewCell();
  return empty;
}

// Frees the cells of rows, leaving them as null pointers.
void FreeCells(std::vector<CValue*>& row) {
  for (CValue*& cell : row) {
    FreeCell(cell);
    cell = nullptr;
  }
}

bool Fill(std::vector<CValue*>& row) {
  for (CValue*& cell : row)
    if (cell == nullptr && (cell = NewCell()) == nullptr) return false;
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
  if (position < 0 || position > count) position = count;
  try {
    std::vector<CValue*> row(static_cast<std::size_t>(data->Columns), nullptr);
    if (!Fill(row)) {
      FreeCells(row);
      return -1;
    }
    data->Rows.insert(data->Rows.begin() + position, std::move(row));
    return position;
  } catch (...) {
    return -1;
  }
}

const CValue* MORVANIX_THISCALL CValueTable_GetValue(const CValueTable* self, int column,
                                                     int row) {
  TLibTable* data = DataOf(self);
  if (data == nullptr || row < 0 || row >= static_cast<int>(data->Rows.size()) || column < 0 ||
      column >= data->Columns)
    return EmptyCell();
  return data->Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

void MORVANIX_THISCALL CValueTable_SetValue(CValueTable* self, const CValue* value, int column,
                                            int row) {
  TLibTable* data = DataOf(self);
  if (data == nullptr || value == nullptr || row < 0 ||
      row >= static_cast<int>(data->Rows.size()) || column < 0 || column >= data->Columns)
    return;
  CopyValue(data->Rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)], value);
}

int TestHostTableCreate(CValueTable* table) {
  if (table == nullptr) return 0;
  TLibTable* data = new (std::nothrow) TLibTable;
  reinterpret_cast<TLibValueTable*>(table)->Data = data;
  return data != nullptr ? 1 : 0;
}

void TestHostTableDestroy(CValueTable* table) {
  TLibTable* data = DataOf(table);
  if (data == nullptr) return;
  for (std::vector<CValue*>& row : data->Rows) FreeCells(row);
  delete data;
  reinterpret_cast<TLibValueTable*>(table)->Data = nullptr;
}

int TestHostTableAddColumn(CValueTable* table) {
  TLibTable* data = DataOf(table);
  if (data == nullptr) return -1;
  try {
    for (std::vector<CValue*>& row : data->Rows) row.push_back(nullptr);
    for (std::vector<CValue*>& row : data->Rows)
      if (!Fill(row)) return -1;
  } catch (...) {
    return -1;
  }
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
