/*
 * Keeps a table as lines laid over storage rows: LineRows gives the row each line shows, the
 * columns hold the cells by row, and an owner also keeps the reverse map in RowLineList. Inserting
 * and deleting lines moves entries of these lists, not cells; a row that lost its line waits in
 * FreeRowList until TakeRow resets it. While line i of an owner shows row i, LinesInRowOrder
 * stands in for the map, and KeepRowLines must write the map out before that order is disturbed. A
 * subset has lines of its own but borrows names, columns and group lists from its owner.
 */
#include "table/value_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "columns/column_list.h"
#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/lenient_number.h"
#include "platform/lookup_count.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/text_scan.h"
#include "platform/variant_value.h"
#include "storage/string_utils.h"
#include "table/cell_conversion.h"
#include "table/column_index.h"
#include "table/table_registry.h"
#include "table/value_manager.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

[[noreturn]] void RaiseBadLine(int32_t line, int32_t count) {
  throw EError(platform::FormatText("Неправильный номер строки: %d (Count = %d)"_1251, line, count));
}

[[noreturn]] void RaiseBadColumnNumber(int32_t column, int32_t count) {
  throw EError(
      platform::FormatText("Неправильный номер колонки: %d (Count = %d)"_1251, column, count));
}

// A name as the string list's delimited text writes it: quoted, with quotes doubled, when it
// holds a blank, a comma or a quote.
std::string DelimitedItem(const std::string& name) {
  bool quote = name.empty() ? false : std::any_of(name.begin(), name.end(), [](char c) {
    return platform::IsBlank(c) || c == ',' || c == '"';
  });
  if (!quote) return name;
  // The quotes inside are written twice: a"b becomes "a""b".
  std::string item = "\"";
  for (char c : name) {
    item += c;
    if (c == '"') item += '"';
  }
  return item + "\"";
}

// Destroy calls running now, nested ones included. Process-wide like the registry it guards; only
// Destroy changes it.
int32_t DestructionsUnderway = 0;

}  // namespace

TValueTable::TValueTable() = default;
TValueTable::~TValueTable() = default;

void TValueTable::TUnregisteredDeleter::operator()(TValueTable* table) const { delete table; }

TValueTable* TValueTable::Create() {
  // Until release, a failure frees the table by plain delete; Destroy would also try to take it
  // out of the registry.
  TUnregistered table(new TValueTable());
  table->OwnColumnNames = std::make_unique<TColumnNames>(true, false);
  table->OwnColumns = std::make_unique<TColumnArray>();
  table->Names = table->OwnColumnNames.get();
  table->Columns = table->OwnColumns.get();
  table->GroupRowLists = nullptr;
  table->RootTable = table.get();
  table->OwnerTable = table.get();
  table->ParentTable = nullptr;
  table->TableId = TableRegistry().Add(table.get());
  return table.release();  // Destroy frees it from here on
}

// A totals table owns its lines and columns like any table from Create; from the parent it takes
// the root and a place among the children. Its group list for row i holds rows of the parent.
TValueTable* TValueTable::CreateTotalsTable(TValueTable* parent) {
  auto groupRows = std::make_unique<TGroupRows>();  // before the table, which nothing holds yet
  TValueTable* table = Create();
  table->OwnGroupRows = std::move(groupRows);
  table->GroupRowLists = table->OwnGroupRows.get();
  table->RootTable = parent->RootTable;
  table->ParentTable = parent;
  table->LinkInto(*parent);
  return table;
}

TValueTable* TValueTable::CreateSubset(TValueTable* source, bool rowsGiven, const TBaseList* list) {
  TUnregistered table(new TValueTable());
  // A subset of a subset hangs on the same owner, not on source. If B is made from subset A of
  // table T, both are children of T, and A can be destroyed before B.
  TValueTable* owner = source->OwnerTable;
  table->Names = owner->Names;
  table->Columns = owner->Columns;
  table->GroupRowLists = owner->GroupRowLists;
  table->RootTable = source->RootTable;
  table->OwnerTable = owner;
  table->ParentTable = owner->ParentTable;
  // Done before registering and linking, so a failure here has nothing to undo.
  if (list != nullptr) table->SetSubsetLines(*list, rowsGiven, *source);
  table->TableId = TableRegistry().Add(table.get());
  table->LinkInto(*owner);
  // A subset of a totals table sits in two child lists, its owner's and that of the owner's
  // parent. Destroy leaves both.
  if (table->ParentTable != nullptr) table->LinkInto(*table->ParentTable);
  return table.release();  // Destroy frees it from here on
}

// With rowsGiven the list already holds storage rows; otherwise it holds lines of source, which
// are translated. If source shows rows 4, 2, 7, the list 2, 0 becomes rows 7, 4.
void TValueTable::SetSubsetLines(const TBaseList& list, bool rowsGiven, const TValueTable& source) {
  if (rowsGiven) {
    ReplaceLines(list);
    return;
  }
  TBaseList rows(4);
  rows.SetCapacity(static_cast<int32_t>(list.GetCount()));
  for (uint32_t i = 0; i < list.GetCount(); ++i) {
    const int32_t row = source.RowOf(list.GetInt(i));
    rows.Add(&row);
  }
  ReplaceLines(rows);
}

void TValueTable::ReplaceLines(const TBaseList& rows) {
  // An owner's lines are tied to its row map and free rows, and replacing them wholesale would
  // leave both wrong.
  if (IsOwner()) throw EError("Непредусмотренная ситуация №3, сообщите в центр поддержки"_1251);
  if (&rows != &LineRows) LineRows.Assign(rows);
}

void TValueTable::PermuteLines(TBaseList::TCompare compare, void* context) {
  // Without columns line i must show row i, and the lines are alike anyway.
  if (IsOwner() && ColumnCount() == 0) return;
  // Written out while the lines are still in order, since KeepRowLines records line i for row i.
  // If its memory cannot be had, the lines are untouched.
  if (IsOwner()) KeepRowLines();
  try {
    LineRows.Sort(compare, context);
  } catch (...) {
    // A comparison that throws may leave the lines partly sorted, so the map is brought in line
    // with whatever order they have now.
    MapLinesFrom(0);
    throw;
  }
  MapLinesFrom(0);
}

// Like PermuteLines, but the callback rearranges the raw array of rows itself. It must only
// permute them: a row left out would have no line without being free, and a row written twice
// would map to the later line.
void TValueTable::ReorderLines(TLineReorder reorder, void* context) {
  if (IsOwner() && ColumnCount() == 0) return;
  if (IsOwner()) KeepRowLines();
  try {
    reorder(context, LineRows.Data(), LineRows.GetCount());
  } catch (...) {
    MapLinesFrom(0);
    throw;
  }
  MapLinesFrom(0);
}

// The reference stays good when GroupRowLists grows, because the lists are held by pointer;
// ClearLines, which destroys them, ends it.
TBaseList& TValueTable::GroupOf(int32_t row) const {
  if (GroupRowLists == nullptr) throw EError("Таблица не имеет подмножества"_1251);
  if (row < 0 || static_cast<size_t>(row) >= GroupRowLists->size())
    throw EError("Неправильный индекс списка"_1251);
  return *(*GroupRowLists)[static_cast<size_t>(row)];
}

const TBaseList& TValueTable::GroupRowsOf(int32_t row) const { return GroupOf(row); }

void TValueTable::AddToGroup(int32_t row, int32_t parentRow) { GroupOf(row).Add(&parentRow); }

void TValueTable::LinkInto(TValueTable& parent) {
  // The links live inside the children, and a table can be in two parents' lists at once, so each
  // neighbour is asked for the link that belongs to this parent. New children go last.
  TChildLink& link = LinkIn(parent);
  link.Previous = parent.LastChild;
  link.Next = nullptr;
  if (parent.LastChild != nullptr) {
    parent.LastChild->LinkIn(parent).Next = this;
  } else {
    parent.FirstChild = this;
  }
  parent.LastChild = this;
}

// The table must be in parent's list now. A missing neighbour is taken to mean the end of the
// list, so a table that is not linked would overwrite the parent's first and last child.
void TValueTable::UnlinkFrom(TValueTable& parent) {
  TChildLink& link = LinkIn(parent);
  if (link.Previous != nullptr) {
    link.Previous->LinkIn(parent).Next = link.Next;
  } else {
    parent.FirstChild = link.Next;
  }
  if (link.Next != nullptr) {
    link.Next->LinkIn(parent).Previous = link.Previous;
  } else {
    parent.LastChild = link.Previous;
  }
  link = TChildLink();
}

// Replaces the group list of a row. With parentRows null the list is only sized, and the caller
// fills the returned block of count 4-byte rows before the list changes again.
uint8_t* TValueTable::SetGroupRows(int32_t row, const uint8_t* parentRows, uint32_t count) {
  TBaseList& list = GroupOf(row);
  // SetCount takes a signed count, which a larger number would turn negative.
  if (count > static_cast<uint32_t>(INT32_MAX)) RaiseListOutOfMemory();
  list.SetCount(static_cast<int32_t>(count));  // grows to exactly count, or keeps its block
  if (parentRows != nullptr && count != 0)
    std::memcpy(list.Data(), parentRows, static_cast<size_t>(count) * sizeof(int32_t));
  return list.Data();
}

void TValueTable::ChildTables(TBaseList& list) const {
  // Ids are added as raw 4-byte elements, so a list of another width would read wrong bytes.
  if (list.GetElementSize() != 4) throw EError("Передан неправильный TBaseList"_1251);
  list.Clear();
  for (const TValueTable* child = FirstChild; child != nullptr; child = child->LinkIn(*this).Next) {
    CountTableVisit();
    list.Add(&child->TableId);
  }
}

void TValueTable::Destroy() {
  if (HasChildTables())
    throw EError("Нельзя удалять таблицу, прежде чем не удалить все ее дочерние таблицы"_1251);

  // The id goes first, so the table cannot be found by it while it is being taken apart.
  TableRegistry().Remove(TableId);
  // An owner is its own OwnerTable and was never linked into itself.
  if (!IsOwner()) UnlinkFrom(*OwnerTable);
  if (ParentTable != nullptr) UnlinkFrom(*ParentTable);
  // Columns own their indexes and give back their object cells' references as they go. A cell's
  // reference may be the last on a table object, whose table is then destroyed inside this one.
  ++DestructionsUnderway;
  // No member may be touched from here on; the rest uses only process-wide state.
  delete this;
  // Suppose table A holds the last reference to table B. B's Destroy runs inside this delete and
  // lowers the counter from 2 to 1 with both ids already out of the registry, so the registry
  // count alone would empty the pool while A's cells are still going.
  --DestructionsUnderway;

  // The outermost destruction alone empties the pool and resets the values: the cells of an outer
  // table still hold references while the tables inside it go.
  if (DestructionsUnderway == 0 && TableRegistry().Count() == 0) {
    StringPool().Clear();
    ValueManager().Reset();
  }
}

const TBaseList& TValueTable::RowLines() const {
  if (IsOwner()) KeepRowLines();
  return RowLineList;
}

// Counts the room the three line lists have taken, not the part in use; columns and group lists
// are left out.
uint64_t TValueTable::LineListBytes() const {
  const TBaseList* lists[] = {&LineRows, &FreeRowList, &RowLineList};
  uint64_t bytes = 0;
  for (const TBaseList* list : lists)
    bytes += static_cast<uint64_t>(list->GetCapacity()) * static_cast<uint64_t>(list->GetElementSize());
  return bytes;
}

// Leaves the order mode by writing the map it stood for: three lines give 0, 1, 2. Once the map
// exists the call does nothing, so callers need not test first. It must run before the lines
// change, as the values come from the line numbers alone.
void TValueTable::KeepRowLines() const {
  if (!LinesInRowOrder) return;
  RowLineList.SetCount(LineCount());  // raises, leaving the order mode, when it cannot be had
  for (int32_t line = 0; line < LineCount(); ++line)
    RowLineList.SetInt(static_cast<uint32_t>(line), line);
  LinesInRowOrder = false;
}

int32_t TValueTable::LineOfStorageRow(int32_t row) const {
  const TValueTable& owner = *OwnerTable;
  // In this mode line and row numbers are the same, so the range is all there is to check.
  if (owner.LinesInRowOrder) return row >= 0 && row < owner.LineCount() ? row : -1;
  if (row < 0 || static_cast<uint32_t>(row) >= owner.RowLineList.GetCount()) return -1;
  const int32_t line = owner.RowLineList.GetInt(static_cast<uint32_t>(row));
  if (line < 0 || line >= owner.LineCount() || owner.RowOf(line) != row) return -1;
  return line;
}

// Records that line shows row, which LineRows must already say. A subset keeps no map, so for it
// only the check is made.
void TValueTable::MapLine(int32_t line, int32_t row) {
  if (RowOf(line) != row)
    throw EError("Непредусмотренная ситуация №3, сообщите в центр поддержки"_1251);
  if (!IsOwner()) return;
  if (LinesInRowOrder) {
    if (line == row) return;  // the order itself records it
    KeepRowLines();
  }
  // Widened so that the unsigned count and the signed row compare as numbers.
  const int64_t mapped = RowLineList.GetCount();
  // The map grows by one entry at its end. A row further out would leave a gap, so new rows have
  // to be mapped in rising order.
  if (mapped == row) {
    RowLineList.Add(&line);
  } else if (mapped > row) {
    RowLineList.SetInt(static_cast<uint32_t>(row), line);
  } else {
    throw EError("Непредусмотернная ситуация №4, сообщите в центр поддержки"_1251);
  }
}

// Lines before the given one kept their numbers, so their entries still hold; a change at line n
// costs only the lines from n on.
void TValueTable::MapLinesFrom(int32_t line) {
  for (int32_t i = line; i < LineCount(); ++i) MapLine(i, RowOf(i));
}

// Makes line i show row i without moving a cell, so it fits only a table that has no columns left.
void TValueTable::RenumberLines() {
  for (int32_t i = 0; i < LineCount(); ++i) {
    LineRows.SetInt(static_cast<uint32_t>(i), i);
    MapLine(i, i);
  }
  // A free row would be a gap, and the order mode has no way to tell it from a row that is shown.
  if (IsOwner() && FreeRowList.GetCount() == 0) {  // storage order again: no map needed
    RowLineList.Clear();
    LinesInRowOrder = true;
  }
}

void TValueTable::ClearGroupRow(int32_t row) {
  if (GroupRowLists == nullptr) return;
  if (static_cast<int32_t>(GroupRowLists->size()) > row) {
    (*GroupRowLists)[static_cast<size_t>(row)]->Clear();
    return;
  }
  // Lists are found by row number, so the gap is filled too: with two lists and row 4, three empty
  // ones are added.
  while (static_cast<int32_t>(GroupRowLists->size()) <= row)
    GroupRowLists->push_back(std::make_unique<TBaseList>(4));
}

// Made before a line inserted changes anything, so that a failed allocation leaves the table as it
// was.
void TValueTable::ReserveNewLine() {
  LineRows.Reserve(1);
  if (IsOwner() && !LinesInRowOrder) RowLineList.Reserve(1);
  // A reused row already has its cell in each column, so the columns need no more room.
  if (FreeRowList.GetCount() != 0) return;
  ClearGroupRow(StorageRowCount());  // an empty group list for a row still to come is harmless
  for (auto& column : *Columns) column->Reserve(1);
}

// Gives a row with initial values, the last one freed or else a new one at the end. At least one
// column must exist. Index entries are not touched, so the caller brings them up to date.
int32_t TValueTable::TakeRow() {
  TColumnArray& columns = *Columns;
  if (FreeRowList.GetCount() != 0) {
    const uint32_t last = FreeRowList.GetCount() - 1;
    const int32_t row = FreeRowList.GetInt(last);
    FreeRowList.Delete(last);
    ClearGroupRow(row);
    for (auto& column : columns) {
      // The old values stayed in the cells when the line was deleted. They are given back before
      // being overwritten, or their references would be lost.
      column->ReleaseCell(static_cast<uint32_t>(row));
      column->SetInitial(static_cast<uint32_t>(row), 1);
    }
    return row;
  }
  const int32_t row = static_cast<int32_t>(columns.front()->GetCount());
  for (auto& column : columns) column->AppendInitial(1);
  ClearGroupRow(row);
  return row;
}

void TValueTable::RaiseNotOwner() {
  throw EError(
      "Таблица не является владельцем данных, добавлять строки невозможно (в основном "
      "владельцем данных являются главная таблица или таблицы итогов)"_1251);
}

// Counts free rows too. The columns are kept equally long, so the first speaks for all; without
// columns rows and lines are the same.
int32_t TValueTable::StorageRowCount() const {
  return ColumnCount() > 0 ? static_cast<int32_t>(Columns->front()->GetCount())
                           : OwnerTable->LineCount();
}

int32_t TValueTable::InsertLine(int32_t pos) {
  RequireOwner();
  if (pos < 0 || pos > LineCount()) RaiseBadLine(pos, LineCount());

  if (ColumnCount() == 0) {
    ReserveNewLine();
    // All lines of a table without columns are alike: the new one always goes last.
    const int32_t row = LineCount();
    LineRows.Add(&row);
    MapLine(row, row);
    ClearGroupRow(row);
    return pos;
  }

  if (GoesOnNewRow(pos)) return AppendLine();
  // Asked now, because TakeRow removes the row from the free list.
  const bool reused = FreeRowList.GetCount() != 0;
  KeepRowLines();  // the lines leave storage order
  ReserveNewLine();
  for (auto& column : *Columns) ReserveIndexRoom(*this, *column, reused ? 0 : 1);
  const int32_t row = TakeRow();
  LineRows.Insert(static_cast<uint32_t>(pos), &row);
  MapLinesFrom(pos);
  // A reused row is still in the index under its old value and has to be moved; a new row has no
  // entry yet.
  if (reused) {
    for (auto& column : *Columns) RelinkIndexEntry(*this, row, *column);
  } else {
    ExtendIndexes(*this);
  }
  return pos;
}

// The common case of a new line: a new storage row at the end. Every list grows before anything is
// recorded, and a column that could not grow takes the others back, so that running out of memory
// leaves the table as it was.
int32_t TValueTable::AppendLine() {
  const int32_t line = LineCount();
  TColumnArray& columns = *Columns;
  const int32_t row = static_cast<int32_t>(columns.front()->GetCount());
  const uint32_t emptyString = EmptyString();
  bool indexed = false;
  // Columns that already have the new cell, so that a failure shortens those and no others.
  size_t grown = 0;
  try {
    for (const size_t count = columns.size(); grown < count; ++grown) {
      TColumn& column = *columns[grown];
      if (HasIndex(column)) {
        // Comes before the cell is added, because ExtendIndexes runs after the point where the
        // line could be taken back.
        ReserveIndexRoom(*this, column, 1);
        indexed = true;
      }
      column.AppendInitialCell(emptyString);
    }
    if (GroupRowLists != nullptr) ClearGroupRow(row);  // an empty list for a row is harmless
    LineRows.AddInt(row);
    // Lines in storage order record themselves; otherwise the map takes the line.
    if (!LinesInRowOrder || line != row) MapLine(line, row);
  } catch (...) {
    for (size_t i = 0; i < grown; ++i) columns[i]->SetCount(row);
    // The line may already be recorded when mapping it fails.
    if (LineCount() > line) LineRows.Delete(static_cast<uint32_t>(line));
    throw;
  }
  if (indexed) ExtendIndexes(*this);  // room reserved above: cannot fail
  return line;
}

int32_t TValueTable::AddLineFrom(const TValueTable& source, int32_t line, const TColumnList& map) {
  const int32_t sourceRow = source.RowOf(line);
  struct TPair {
    TColumn* From;
    TColumn* To;
  };
  // The columns are looked up before the line is added, so a lookup that raises leaves the table
  // unchanged.
  std::vector<TPair> pairs;
  for (int32_t i = 0; i < map.Count(); ++i) {
    const TStrCol& entry = map.Entry(i);
    pairs.push_back({&source.ColumnAt(entry.ExistingIndex), &ColumnAt(entry.TargetIndex)});
  }

  const int32_t newLine = AddLine();
  const int32_t row = RowOf(newLine);
  try {
    for (const TPair& pair : pairs) {
      ReserveIndexRoom(*this, *pair.To, 0);
      // Both addresses are taken after AddLine, which may move the cells when source uses these
      // same columns.
      void* cell = pair.To->ItemPtr(static_cast<uint32_t>(row));
      const void* from = pair.From->ItemPtr(static_cast<uint32_t>(sourceRow));
      if (pair.From->ColumnType == pair.To->ColumnType) {
        if (pair.To->ColumnType == COLUMN_OBJECT) {
          // The new cell holds a reference of its own; the initial empty value needs none back.
          uint32_t id;
          std::memcpy(&id, from, sizeof(id));
          TSearchObject* value = ObjectCellValue(id);
          // Copying the id alone would leave two cells sharing one reference, and the second
          // release would be one too many.
          ValueManager().AddRef(value);
          pair.To->ReleaseCell(static_cast<uint32_t>(row));
        }
        std::memcpy(cell, from, static_cast<size_t>(pair.To->GetElementSize()));
      } else {
        // Columns of different types meet in a VARIANT, so the value follows the conversions that
        // outside values go through.
        platform::TVariant value;
        CellToVariant(from, pair.From->ColumnType, value.Out());
        CellFromVariant(cell, pair.To->ColumnType, value.Get());
      }
      // Follows the write, since the entry is placed by the cell's new value.
      RelinkIndexEntry(*this, row, *pair.To);
    }
  } catch (...) {
    // Takes the half-filled line away again; its row is freed, or the table cleared if this was
    // the only line.
    DeleteLine(newLine);
    throw;
  }
  return newLine;
}

int32_t TValueTable::AppendLines(int32_t count) {
  RequireOwner();
  if (count < 0) throw EError("Неправильный размер списка"_1251);
  const int32_t firstLine = LineCount();
  const int32_t firstRow = StorageRowCount();
  // Added in 64 bits, so the test cannot itself overflow.
  if (static_cast<int64_t>(firstRow) + count > INT32_MAX ||
      static_cast<int64_t>(firstLine) + count > INT32_MAX)
    throw EError("Недостаточно памяти для списка"_1251);
  if (count == 0) return firstLine;

  // Every list takes its room first, so that running out of it leaves the table as it was; the
  // lines and their rows are then recorded without growing anything.
  std::vector<TColumn*> grown;
  try {
    for (auto& column : *Columns) ReserveIndexRoom(*this, *column, static_cast<uint32_t>(count));
    for (auto& column : *Columns) {
      column->AppendInitial(static_cast<uint32_t>(count));
      grown.push_back(column.get());
    }
    // The larger of the two, so that spare room already taken is not given up.
    LineRows.SetCapacity(std::max(LineRows.GetCapacity(), firstLine + count));
    if (!LinesInRowOrder)
      RowLineList.SetCapacity(std::max(RowLineList.GetCapacity(), firstRow + count));
    if (GroupRowLists != nullptr) GroupRowLists->reserve(static_cast<size_t>(firstRow + count));
  } catch (...) {
    // Only the column lengths need undoing; spare capacity in the other lists changes no line.
    for (TColumn* column : grown) column->SetCount(firstRow);
    throw;
  }
  for (int32_t i = 0; i < count; ++i) {
    const int32_t row = firstRow + i;
    LineRows.Add(&row);
    MapLine(firstLine + i, row);
    ClearGroupRow(row);
  }
  ExtendIndexes(*this);
  return firstLine;
}

int32_t TValueTable::DeleteLine(int32_t line) {
  if (line < 0 || line >= LineCount()) RaiseBadLine(line, LineCount());
  // Emptying the table also drops the free rows and returns an owner to storage order, so the next
  // line starts at row 0.
  if (LineCount() == 1) {
    ClearLines();
    return line;
  }
  const int32_t row = RowOf(line);
  if (IsOwner() && ColumnCount() > 0) KeepRowLines();  // the lines leave storage order
  LineRows.Delete(static_cast<uint32_t>(line));
  if (!IsOwner()) return line;
  if (ColumnCount() == 0) {
    RenumberLines();
    return line;
  }
  // Cells and index entries stay as they are until the row is reused; LineOfStorageRow hides the
  // row meanwhile.
  FreeRowList.Add(&row);
  MapLinesFrom(line);
  return line;
}

// The lines must rise strictly, without duplicates, and all are checked before anything changes.
// Deleting 1 and 3 from lines over rows 0 to 3 keeps rows 0, 2 and frees 3 and then 1, so the next
// reuse takes row 1.
void TValueTable::DeleteLinesAt(const std::vector<int32_t>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] < 0 || lines[i] >= LineCount()) RaiseBadLine(lines[i], LineCount());
    if (i > 0 && lines[i] <= lines[i - 1])
      throw EError("Непредусмотренная ситуация №5, сообщите в центр поддержки"_1251);
  }
  if (lines.empty()) return;
  // One by one, the last delete finds the table with its only line and clears it.
  if (lines.size() == static_cast<size_t>(LineCount())) {
    ClearLines();
    return;
  }
  TBaseList kept(4);
  kept.SetCapacity(LineCount() - static_cast<int32_t>(lines.size()));
  size_t next = 0;
  for (int32_t line = 0; line < LineCount(); ++line) {
    // Rising order lets one pass over the table match them all.
    if (next < lines.size() && lines[next] == line) {
      ++next;
      continue;
    }
    const int32_t row = RowOf(line);
    kept.Add(&row);
  }
  const bool freesRows = IsOwner() && ColumnCount() > 0;
  if (freesRows) {
    KeepRowLines();  // the lines leave storage order
    // Freed highest line first, as the one-by-one deletes free them.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
      // RowOf still reads the old lines here, so this has to come before LineRows is replaced.
      const int32_t row = RowOf(*it);
      FreeRowList.Add(&row);
    }
  }
  LineRows.Assign(kept);
  if (!IsOwner()) return;
  if (!freesRows) {
    RenumberLines();
    return;
  }
  MapLinesFrom(lines.front());
}

void TValueTable::ClearLines() {
  LineRows.Clear();
  // A subset forgets only its own lines; the cells belong to its owner.
  if (!IsOwner()) return;
  FreeRowList.Clear();
  RowLineList.Clear();
  LinesInRowOrder = true;
  for (auto& column : *Columns) {
    // The references are given back while the cells still count, before the length drops to zero.
    column->ReleaseAllCells();
    column->SetCount(0);
    if (HasIndex(*column)) {
      // The entries name rows that are gone, so the index starts anew on the empty column.
      DropIndex(*this, *column);
      BuildIndex(*this, *column);
    }
  }
  if (GroupRowLists != nullptr) GroupRowLists->clear();
}

void TValueTable::Clear() {
  RequireOwner();  // a subset's columns are its owner's
  ClearLines();
  if (ColumnCount() == 0) return;
  // Every column at once: the lists are emptied before the columns are destroyed, so the table
  // is never seen half cleared.
  TColumnArray gone;
  gone.swap(*Columns);
  // The name list points at the columns, which live until gone is destroyed at the end of the
  // method.
  Names->Clear();
  ForgetRowsWithoutColumns();
}

void TValueTable::RequireColumnName(std::string_view name) {
  if (!IsIdentifier(name))
    throw EError(std::string("Неправильное имя для новой колонки: "_1251) + std::string(name));
}

int32_t TValueTable::InsertColumn(std::string_view name, int32_t pos, uint8_t columnType) {
  RequireColumnName(name);
  if (pos < 0 || pos > ColumnCount()) RaiseBadColumnNumber(pos, ColumnCount());
  if (Names->Contains(name)) RaiseNameTaken(name);

  auto column = std::make_unique<TColumn>(name, columnType);
  // Filled for free rows as well, so that the new column is as long as the others.
  column->AppendInitial(static_cast<uint32_t>(StorageRowCount()));
  TColumn* added = column.get();
  Columns->insert(Columns->begin() + pos, std::move(column));
  NumberColumnsFrom(pos);
  NoteColumnsChanged();
  Names->Add(added->Name, added);
  return pos;
}

int32_t TValueTable::DeleteColumn(TColumn& column) {
  const int32_t pos = PositionOf(column);
  if (pos < 0)
    throw EError(platform::FormatText(
        "Ошибка компоненты - неверный указатель для колонки %s (существующие=%s)"_1251,
        column.Name, NamesText()));
  const int32_t named = Names->IndexOf(column.Name);
  // The entry under this name counts only if it points at this very column; otherwise the list is
  // searched by address.
  if (named >= 0 && Names->Object(named) == &column) {
    Names->Delete(named);
  } else {
    for (int32_t i = 0; i < Names->Count(); ++i) {
      if (Names->Object(i) == &column) {
        Names->Delete(i);
        break;
      }
    }
  }
  // Destroys the column, so its name entry had to go first and the reference passed in is dead
  // from here on.
  Columns->erase(Columns->begin() + pos);
  NumberColumnsFrom(pos);
  NoteColumnsChanged();
  if (ColumnCount() == 0) ForgetRowsWithoutColumns();
  return pos;
}

// Keeps each column's Position equal to its slot, which PositionOf relies on; needed after each
// insert or erase.
void TValueTable::NumberColumnsFrom(int32_t pos) {
  for (size_t i = static_cast<size_t>(pos); i < Columns->size(); ++i)
    (*Columns)[i]->Position = static_cast<int32_t>(i);
}

int32_t TValueTable::PositionOf(const TColumn& column) const {
  const int32_t position = column.Position;
  platform::CountLookUpComparison();
  // A column of another table can carry a number that fits here, so the address in the slot
  // decides.
  const bool listed = position >= 0 && position < ColumnCount() &&
                      (*Columns)[static_cast<size_t>(position)].get() == &column;
  return listed ? position : -1;
}

void TValueTable::ForgetRowsWithoutColumns() {
  // Without columns every line is alike: lines show rows 0, 1, ... and no row is free.
  OwnerTable->FreeRowList.Clear();
  // Returns to storage order only because the free rows were dropped first.
  OwnerTable->RenumberLines();
  // A subset shares the columns that just went, so its own lines are renumbered as well.
  if (!IsOwner()) RenumberLines();
}

void TValueTable::RenameColumn(TColumn& column, std::string_view name) {
  int32_t entry = -1;
  for (int32_t i = 0; i < Names->Count() && entry < 0; ++i) {
    if (Names->Object(i) == &column) entry = i;
  }
  if (entry < 0) throw EError("Непредусмотренная ситуация №6, сообщите в центр поддержки"_1251);
  RequireColumnName(name);
  // The column's own entry is still listed, so renaming it to its present name is refused too.
  if (Names->Contains(name)) RaiseNameTaken(name);
  Names->Delete(entry);
  column.Name = name;
  Names->Add(column.Name, &column);
  NoteColumnsChanged();  // what was found by the old name is found by it no more
}

void TValueTable::RaiseNameTaken(std::string_view name) const {
  throw EError(platform::FormatText(
      "Колонка с указаным именем уже существует: %s(существующие=%s)"_1251, name, NamesText()));
}

// Names joined for error messages: the names a and b c give a,"b c".
std::string TValueTable::NamesText() const {
  std::string text;
  for (int32_t i = 0; i < Names->Count(); ++i) {
    if (i > 0) text += ',';
    text += DelimitedItem(Names->String(i));
  }
  return text;
}

int32_t TValueTable::FindColumn(std::string_view ref) const {
  const std::string_view name = platform::TrimBlanks(ref);
  if (name.empty()) return -1;
  // The last answer is kept by trimmed text, and -1 is remembered like any other.
  if (RememberedWhen.Holds(TableId) && RememberedRef == name) return RememberedPosition;
  const int32_t position = LookUpColumn(ref, name);
  try {
    RememberedRef = name;
    RememberedPosition = position;
    // Marked valid only after text and position are both stored.
    RememberedWhen.Take(TableId);
  } catch (const std::bad_alloc&) {
    RememberedWhen.Forget();  // nothing remembered: the next call looks up again
  }
  return position;
}

// The name must not be empty, as its first character chooses the route. One that starts with a
// digit is read as a number only: 3 gives position 2, while 0 or a number above the column count
// gives -1.
int32_t TValueTable::LookUpColumn(std::string_view ref, std::string_view name) const {
  if (platform::IsDigit(name.front())) {
    // Scripts count columns from 1.
    const int32_t number = platform::ReadLenientInt(name);
    return number >= 1 && number <= ColumnCount() ? number - 1 : -1;
  }
  const int32_t entry = Names->IndexOf(name);
  if (entry < 0) return -1;
  const int32_t position = PositionOf(*Names->Object(entry));
  if (position >= 0) return position;
  throw EError(platform::FormatText(
      "Ошибка компоненты - неверный указатель для колонки %s (существующие=%s)"_1251, ref,
      NamesText()));
}

int32_t TValueTable::ColumnIndex(std::string_view ref) const {
  const int32_t position = FindColumn(ref);
  if (position >= 0) return position;
  // A column number outside the 32-bit range is refused as that number is everywhere else.
  const std::string_view name = platform::TrimBlanks(ref);
  // Called for the error it may raise; the number itself is not used.
  if (!name.empty() && platform::IsDigit(name.front())) platform::IntegerFromText(name);
  throw EError(platform::FormatText("Неверное имя колонки: %s (существующие=%s)"_1251, ref,
                                    NamesText()));
}

void TValueTable::RaiseBadColumn(int32_t i) const { RaiseBadColumnNumber(i, ColumnCount()); }

void TValueTable::ColumnListIndexes(std::string_view text, TBaseList& list) const {
  auto addTo = [&](TBaseList& positions) {
    ForEachPiece(text, ",", false, [&](std::string_view item) {
      const int32_t position = ColumnIndex(item);
      positions.Add(&position);
    });
  };
  if (list.GetCount() != 0 || list.GetElementSize() != 4) {
    // The old positions stay until the new ones are all known.
    TBaseList positions(4);
    addTo(positions);
    list.Assign(positions);
    return;
  }
  try {
    // An empty list is filled directly, which saves the copy; clearing it restores what the caller
    // had.
    addTo(list);
  } catch (...) {
    list.Clear();  // empty again, as it was
    throw;
  }
}

// Appends without clearing; if a position is refused midway, the names before it stay in the list.
void TValueTable::ColumnNamesOf(const TBaseList& positions, std::vector<std::string>& names) const {
  for (uint32_t i = 0; i < positions.GetCount(); ++i)
    names.push_back(ColumnAt(positions.GetInt(i)).Name);
}

// The pointers still belong to the table and end with their columns.
void TValueTable::ColumnsAt(const TBaseList& positions, std::vector<TColumn*>& list) const {
  for (uint32_t i = 0; i < positions.GetCount(); ++i)
    list.push_back(&ColumnAt(positions.GetInt(i)));
}

void TValueTable::ColumnsByNames(const std::vector<std::string>& names,
                                 std::vector<TColumn*>& list) const {
  for (const std::string& name : names) list.push_back(&ColumnByRef(name));
}

}  // namespace morvanix
