/*
 * Creates, fills and destroys table columns and turns object cells back into value nodes. A
 * column's type fixes its cell size at construction and later picks the initial value that
 * SetInitial writes. Construction and destruction each advance the shared change count, so cached
 * column look-ups stop holding. Object cells carry counted references, so they are released before
 * their Ids are overwritten for good or their storage goes.
 */
#include "table/column.h"

#include <cstring>

#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "storage/identity_registry.h"
#include "table/column_changes.h"
#include "table/table_registry.h"
#include "table/value_manager.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

// Live columns by identity. Created on first use and never freed (columns may be destroyed while
// the process ends); columns enter it in their constructor and leave it in their destructor.
TIdentityRegistry<TColumn>& LiveColumns() {
  static auto* registry = new TIdentityRegistry<TColumn>;
  return *registry;
}

}  // namespace

TColumn* ColumnById(uint32_t id) { return LiveColumns().Find(id); }

TSearchObject* FindObjectCellValue(uint32_t cell) { return ValueManager().NodeById(cell); }

uint32_t ObjectCellOf(TSearchObject* handle) { return handle->Id; }

TSearchObject* ObjectCellValue(uint32_t cell) {
  TSearchObject* handle = FindObjectCellValue(cell);
  if (handle == nullptr) throw EError("Неправильный индекс списка"_1251);
  return handle;
}

int32_t ElementSizeOf(uint8_t columnType) {
  if (columnType > COLUMN_DATE) throw EError("Неверный тип колонки"_1251);
  return columnType == COLUMN_NUMBER ? 8 : 4;
}

// The base is initialised first, so a bad type raises before an identity is taken. ColumnId is
// declared last, so the column is registered once its other members exist.
TColumn::TColumn(std::string_view name, uint8_t columnType)
    : TBaseList(ElementSizeOf(columnType)),
      Name(name),
      ColumnType(columnType),
      ColumnId(LiveColumns().Add(this)) {
  NoteColumnsChanged();
}

// References are given back here because the cell array belongs to the base, which is destroyed
// after this body.
TColumn::~TColumn() {
  NoteColumnsChanged();
  LiveColumns().Remove(ColumnId);
  ReleaseAllCells();
}

void TColumn::SetInitial(uint32_t start, uint32_t count) {
  if (count == 0) return;
  switch (ColumnType) {
    case COLUMN_NUMBER: {
      const double zero = 0.0;
      Fill(&zero, static_cast<int32_t>(start), static_cast<int32_t>(count));
      return;
    }
    case COLUMN_STRING: {
      const uint32_t empty = EmptyString();
      Fill(&empty, static_cast<int32_t>(start), static_cast<int32_t>(count));
      return;
    }
    case COLUMN_OBJECT: {
      const uint32_t empty = EmptyObjectCell();
      Fill(&empty, static_cast<int32_t>(start), static_cast<int32_t>(count));
      return;
    }
    default: {
      const int32_t zero = 0;
      Fill(&zero, static_cast<int32_t>(start), static_cast<int32_t>(count));
      return;
    }
  }
}

void TColumn::AppendInitial(uint32_t count) {
  // Taken before growth: with 5 cells and count 3, the array grows to 8 and cells 5 to 7 are
  // filled.
  const uint32_t start = GetCount();
  if (count == 1) {
    AddSlot();  // one row at a time grows by the growth rule, not to the exact size
  } else {
    SetCount(static_cast<int32_t>(start + count));
  }
  SetInitial(start, count);
}

uint32_t TColumn::EmptyObjectCell() { return ObjectCellOf(ValueManager().EmptyValue()); }

void TColumn::ReleaseCell(uint32_t row) {
  if (ColumnType != COLUMN_OBJECT) return;
  // The node is found first, since overwriting the cell loses its Id; releasing last means the
  // cell no longer names the value by then.
  TSearchObject* old = FindObjectCellValue(static_cast<uint32_t>(GetInt(row)));
  SetInitial(row, 1);
  ValueManager().Release(old);
}

// Cells are left unchanged, so a second call without refilling would release the same references
// again.
void TColumn::ReleaseAllCells() {
  if (ColumnType != COLUMN_OBJECT) return;
  for (uint32_t row = 0; row < GetCount(); ++row)
    ValueManager().Release(FindObjectCellValue(static_cast<uint32_t>(GetInt(row))));
}

}  // namespace morvanix
