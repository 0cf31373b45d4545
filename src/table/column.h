#pragma once

// A table column: its cells in one flat typed array, one cell per storage row of the owner table,
// and the column's optional value index.
//
// Cells by column type (columns/column_type.h):
//   0 integer  int32                                   initial 0
//   1 number   IEEE double (8 bytes)                   initial 0.0
//   2 string   uint32 identity of a StringPool entry   initial EmptyString()
//   3 object   uint32 Id of a value-manager node,      initial the empty value
//              holding one reference on its value
//   4 date     int32 day number, 0 = the empty date    initial 0
// Two cells hold the same value exactly when their bytes are equal.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "columns/column_type.h"
#include "storage/base_list.h"
#include "table/value_index.h"

namespace morvanix {

class TSearchObject;

// Bytes of one cell: 8 for a number column, 4 for the others. Raises "Неверный тип колонки" for a
// type above 4.
int32_t ElementSizeOf(uint8_t columnType);

class TColumn : public TBaseList {
 public:
  // An empty column (no cells) with a new identity among the live columns. Raises "Неверный тип
  // колонки" for a type above 4.
  TColumn(std::string_view name, uint8_t columnType);
  // Gives back the value reference of every object cell; frees the index; the identity goes.
  ~TColumn() override;

  // This column's identity among the live columns, never 0; ColumnById gives the column back
  // while it lives. What refers to a column from outside the table (a column property) keeps
  // this number, never the address.
  uint32_t Id() const { return ColumnId; }

  // Cells start .. start + count - 1 get the type's initial value; what they held is overwritten
  // without releasing anything.
  void SetInitial(uint32_t start, uint32_t count);
  // Appends count cells holding the initial value.
  void AppendInitial(uint32_t count);
  // Appends one cell holding the initial value, growing by the growth rule: the path of a new
  // line, one store of the cell's size. emptyString is EmptyString(), looked up once for all
  // columns of the line. Raises, the column unchanged, when the column cannot grow.
  void AppendInitialCell(uint32_t emptyString) {
    switch (ColumnType) {
      case COLUMN_NUMBER: AddCell(0.0); return;
      case COLUMN_STRING: AddCell(emptyString); return;
      case COLUMN_OBJECT: AddCell(EmptyObjectCell()); return;
      default: AddCell(int32_t{0}); return;
    }
  }
  // Object columns: gives back the value reference of cell row and puts the empty value there.
  // Other columns: nothing.
  void ReleaseCell(uint32_t row);
  // Object columns: gives back the value reference of every cell (the cells keep stale Ids, so
  // the caller empties or refills them next). Other columns: nothing.
  void ReleaseAllCells();

  std::string Name;
  uint8_t ColumnType;
  std::unique_ptr<TValueIndex> Index;  // the value index, or none
  // The column's place in its table's list of columns, kept by the table as columns come and go,
  // so that a column found by name is placed without a search; -1 outside a table.
  int32_t Position = -1;

 private:
  // Appends a cell of the column's own size (T is double for numbers, a 4-byte type otherwise).
  template <class T>
  void AddCell(T value) {
    const size_t row = static_cast<size_t>(AddSlot()) - 1;
    std::memcpy(Data() + row * sizeof(T), &value, sizeof value);
  }
  static uint32_t EmptyObjectCell();  // the cell of the value manager's empty value

  uint32_t ColumnId;
};

// The live column of identity id, or null (0 and the identities of destroyed columns name none).
TColumn* ColumnById(uint32_t id);

// Object cells refer to value-manager nodes by the node's 32-bit Id, so cells are 4 bytes in both
// builds. ObjectCellOf gives the cell of a node; ObjectCellValue finds the node of a cell (raises
// "Неправильный индекс списка" for an Id that names no node), FindObjectCellValue answers null
// for such an Id.
uint32_t ObjectCellOf(TSearchObject* handle);
TSearchObject* ObjectCellValue(uint32_t cell);
TSearchObject* FindObjectCellValue(uint32_t cell);

}  // namespace morvanix
