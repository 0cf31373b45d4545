#pragma once

// The in-memory table behind every table object. Cells are kept column by column (TColumn); the
// table's visible lines are a list of storage rows, so several tables can show the same data in
// different selections and orders without copying it.
//
// Three kinds of table:
//   main table    owns its data; no Parent
//   totals table  owns its data; Parent is the table it was computed from, GroupRows lists for
//                 each of its storage rows the parent's rows summed into it
//   subset        owns only its Lines (storage rows of its DataOwner); shares the owner's
//                 Columns, ColumnNames and GroupRows
// Owners (DataOwner == this) are the only tables that get new lines or indexes.
//
// The lines and the links between tables are private: an owner's Lines and RowLines always pair
// (RowLines[Lines[i]] == i), and only the operations below change them, each keeping the pairs:
// inserting, deleting and appending lines, permuting them in place (sorting), and replacing a
// subset's lines whole (subsets, filters, line ranges).
//
// Lines and columns are 0-based. Errors are EError with the messages given below, raised before
// the table changes. A line or column outside the table passed to an operation that does not
// check it raises the typed array's "Неправильный индекс списка".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/string_list.h"
#include "storage/base_list.h"
#include "table/column.h"
#include "table/column_changes.h"
#include "table/table_host.h"

namespace morvanix {

class TColumnList;

using TColumnArray = std::vector<std::unique_ptr<TColumn>>;
using TColumnNames = platform::TStringList<TColumn>;         // sorted, without regard to case
using TGroupRows = std::vector<std::unique_ptr<TBaseList>>;  // storage row -> int32 parent rows

class TValueTable {
 public:
  TValueTable(const TValueTable&) = delete;
  TValueTable& operator=(const TValueTable&) = delete;

  // Construction. Every table enters TableRegistry() under a new identity.
  //
  // A main table without lines or columns.
  static TValueTable* Create();
  // An empty totals table computed from parent: Root = parent's Root, Parent = parent.
  static TValueTable* CreateTotalsTable(TValueTable* parent);
  // A subset of source's DataOwner (Root, DataOwner and Parent those of source). With list, its
  // lines are set by SetSubsetLines(*list, rowsGiven, *source).
  static TValueTable* CreateSubset(TValueTable* source, bool rowsGiven, const TBaseList* list);

  // A subset's Lines := the int32 elements of list (rowsGiven: storage rows; else lines of
  // source, each replaced by source.Lines of it), in the list's order. Raises "Неправильный индекс
  // списка" for a line outside source, before anything changes; on an owner, as ReplaceLines.
  void SetSubsetLines(const TBaseList& list, bool rowsGiven, const TValueTable& source);

  // Takes the table out of the registry and frees it, an owner with its columns (object cells give
  // back their references). When the registry is then empty and no other Destroy is under way (a
  // table freed by this one's cells), the string pool is emptied and the value manager reset.
  // Raises "Нельзя удалять таблицу, прежде чем не удалить все ее дочерние таблицы" and keeps the
  // table while it has children. Allocates nothing, so that freeing works when memory is
  // exhausted, and looks at no other table than its DataOwner and Parent, so that its cost does
  // not grow with the number of live tables.
  void Destroy();
  // True when another live table has this one as its DataOwner or Parent; allocates nothing and
  // looks at no other table.
  bool HasChildTables() const { return FirstChild != nullptr; }
  // list (4-byte elements, else raises "Передан неправильный TBaseList") := the identities of every
  // other live table whose DataOwner or Parent is this one, in creation order; looks at those
  // tables only.
  void ChildTables(TBaseList& list) const;
  // The nearest table this one is a child of: the DataOwner of a subset, the Parent of an owner
  // (none for a main table). A subset's Parent is its DataOwner's, so the tables a table is a
  // child of, and theirs, are the chain of Above from it.
  TValueTable* Above() const { return IsOwner() ? ParentTable : OwnerTable; }

  // This table's identity in TableRegistry(); TableById gives the table back while it lives.
  uint32_t Id() const { return TableId; }
  bool IsOwner() const { return OwnerTable == this; }
  // Raises the owner message as InsertLine unless this table owns its data: for a caller that
  // must refuse to clear a subset before it changes anything of its own.
  void RequireOwner() const {
    if (!IsOwner()) RaiseNotOwner();
  }
  int32_t ColumnCount() const { return static_cast<int32_t>(Columns->size()); }
  int32_t LineCount() const { return static_cast<int32_t>(LineRows.GetCount()); }
  // The storage row of a line (checked).
  int32_t RowOf(int32_t line) const { return LineRows.GetInt(static_cast<uint32_t>(line)); }

  // Lines.
  //
  // A new line at pos (pos == LineCount appends) with every cell at its initial value, reusing the
  // last freed storage row first; answers pos. A table without columns always appends. Raises
  // "Таблица не является владельцем данных, добавлять строки невозможно (в основном владельцем
  // данных являются главная таблица или таблицы итогов)" for a subset and
  // "Неправильный номер строки: %d (Count = %d)" for pos outside 0..LineCount.
  int32_t InsertLine(int32_t pos);
  int32_t AddLine() {
    return GoesOnNewRow(LineCount()) ? AppendLine() : InsertLine(LineCount());
  }
  // A new last line with, for each entry of map, the cell of source's line in column ExistingIndex
  // copied into column TargetIndex (converted through a variant when the types differ). Checks the
  // line and every column first; when a conversion raises, the new line is taken out again.
  int32_t AddLineFrom(const TValueTable& source, int32_t line, const TColumnList& map);
  // count new last lines on new storage rows (free rows stay free), every cell at its initial
  // value, for a loader that then fills the rows' cells whole; answers the first new line. Raises
  // the owner message as InsertLine for a subset, "Неправильный размер списка" for a negative
  // count and "Недостаточно памяти для списка" when the lists cannot grow, before anything
  // changes.
  int32_t AppendLines(int32_t count);
  // Takes line out (an owner keeps its storage row for reuse); deleting the only line is
  // ClearLines. Raises "Неправильный номер строки: %d (Count = %d)" for line outside the table.
  int32_t DeleteLine(int32_t line);
  // Deletes lines (0-based, ascending, no repeats) in one pass, with exactly the outcome of
  // DeleteLine for each of them from the highest to the lowest: the other lines keep their order,
  // an owner keeps the rows for reuse (the lowest line's row is reused first), and deleting every
  // line is ClearLines. Raises "Неправильный номер строки: %d (Count = %d)" for a line outside the
  // table and "Непредусмотренная ситуация №5, сообщите в центр поддержки" for lines out of order,
  // before anything changes.
  void DeleteLinesAt(const std::vector<int32_t>& lines);
  // Reorders the lines with the typed array's quicksort (not stable), compare receiving pointers
  // to two storage rows (int32). Cells and indexes stay; an owner without columns keeps its order
  // (all its lines are alike). When compare raises, the lines stay in whatever order the sort had
  // reached, still paired, and the error passes on.
  void PermuteLines(TBaseList::TCompare compare, void* context);
  // Reorders the lines by reorder(context, rows, count), which is handed the storage rows of the
  // lines in line order (count int32 elements at rows) and leaves each of them there once, in the
  // new order. Cells and indexes stay; an owner without columns keeps its order. When reorder
  // raises, the lines stay in whatever order it left, still paired, and the error passes on.
  using TLineReorder = void (*)(void* context, uint8_t* rows, uint32_t count);
  void ReorderLines(TLineReorder reorder, void* context);
  // A subset's Lines := rows (int32 storage rows of its owner, not checked: a row the owner has
  // since let go raises "Неправильный индекс списка" when a cell of it is read). An owner's lines
  // cannot be replaced: raises "Непредусмотренная ситуация №3, сообщите в центр поддержки".
  void ReplaceLines(const TBaseList& rows);
  // Totals tables: appends parentRow to the list of parent rows of storage row row. Raises as
  // GroupRowsOf.
  void AddToGroup(int32_t row, int32_t parentRow);
  // Totals tables: the list of parent rows of storage row row := count int32 rows copied from
  // parentRows, or count undefined ones when parentRows is null, in one block of exactly that
  // size; answers the block, for the caller to fill while nothing else changes the list. Raises as
  // GroupRowsOf, and "Недостаточно памяти для списка" with the list unchanged when the block
  // cannot be had.
  uint8_t* SetGroupRows(int32_t row, const uint8_t* parentRows, uint32_t count);
  // No lines. An owner also forgets its free rows and every cell (object cells give back their
  // references); indexes stay, emptied.
  void ClearLines();
  // No lines and no columns. Raises the owner message as InsertLine for a subset, whose columns
  // are its owner's, before anything changes.
  void Clear();
  // Records that line shows row (RowLines of an owner). Raises "Непредусмотренная ситуация №3,
  // сообщите в центр поддержки" unless Lines[line] == row, and "Непредусмотернная ситуация №4,
  // сообщите в центр поддержки" when row lies beyond the rows the owner has mapped.
  void MapLine(int32_t line, int32_t row);

  // Columns (through a subset they act on the owner's shared columns).
  //
  // Raises "Неправильное имя для новой колонки: " + name unless name is an identifier that a
  // column may take (string_utils.h): what InsertColumn and RenameColumn check first.
  static void RequireColumnName(std::string_view name);
  // A new column at pos, every cell at the type's initial value; answers pos. Raises
  // "Неправильное имя для новой колонки: " + name unless name is an identifier,
  // "Неправильный номер колонки: %d (Count = %d)" for pos outside 0..ColumnCount,
  // "Колонка с указаным именем уже существует: " + name + "(существующие=" + names + ")" for a
  // name taken without regard to case, "Неверный тип колонки" for a type above 4.
  int32_t InsertColumn(std::string_view name, int32_t pos, uint8_t columnType);
  int32_t AddColumn(std::string_view name, uint8_t columnType) {
    return InsertColumn(name, ColumnCount(), columnType);
  }
  // Destroys column and answers its former position. When no column is left, the owner forgets
  // its free rows and its lines show rows 0, 1, ... again. Raises "Ошибка компоненты - неверный
  // указатель для колонки " + name + " (существующие=" + names + ")" for a column of no table
  // sharing these columns.
  int32_t DeleteColumn(TColumn& column);
  // Raises "Непредусмотренная ситуация №6, сообщите в центр поддержки" when column's name is not
  // listed, the identifier error as InsertColumn, and the "already exists" error for a name taken
  // without regard to case, the column's own included.
  void RenameColumn(TColumn& column, std::string_view name);

  // Column references. A reference is trimmed; one that begins with a digit is a column number
  // counted from 1 (read leniently), any other is a name without regard to case.
  //
  // The position, or -1 when ref is empty, names no column or is a number outside
  // 1..ColumnCount. Raises "Ошибка компоненты - неверный указатель для колонки " + ref +
  // " (существующие=" + names + ")" for a listed name whose column is missing.
  int32_t FindColumn(std::string_view ref) const;
  // FindColumn, raising for -1 "Число вне диапазона целых чисел: " + the number for a column
  // number outside int32, else "Неверное имя колонки: " + ref + " (существующие=" + names + ")".
  int32_t ColumnIndex(std::string_view ref) const;
  TColumn& ColumnByRef(std::string_view ref) const { return ColumnAt(ColumnIndex(ref)); }
  // Raises "Неправильный номер колонки: %d (Count = %d)" for i outside 0..ColumnCount - 1.
  TColumn& ColumnAt(int32_t i) const {
    if (i < 0 || i >= ColumnCount()) RaiseBadColumn(i);
    return *(*Columns)[static_cast<size_t>(i)];
  }
  // list (int32) := ColumnIndex of each comma-separated item of text (trimmed, empty items
  // dropped), in order.
  void ColumnListIndexes(std::string_view text, TBaseList& list) const;
  // The name / column of each int32 position of positions, through ColumnAt.
  void ColumnNamesOf(const TBaseList& positions, std::vector<std::string>& names) const;
  void ColumnsAt(const TBaseList& positions, std::vector<TColumn*>& list) const;
  // ColumnByRef of each name.
  void ColumnsByNames(const std::vector<std::string>& names, std::vector<TColumn*>& list) const;
  // The column names in ColumnNames order, comma-separated, quoted where needed (the
  // "существующие=" part of the messages).
  std::string NamesText() const;

  // ---- State, read-only: changed only through the operations above, which keep it paired --------

  // The object that currently shows this table to scripts, or none; set and cleared by the
  // object layer, which supplies the interface.
  TTableHost* HostObject() const { return Host; }
  void SetHostObject(TTableHost* host) { Host = host; }
  // Column names -> columns, sorted without regard to case (the owner's).
  const TColumnNames& ColumnNames() const { return *Names; }
  // Line -> storage row.
  const TBaseList& Lines() const { return LineRows; }
  // Owners: storage rows of deleted lines, the last freed reused first. Empty for a subset.
  const TBaseList& FreeRows() const { return FreeRowList; }
  // Owners: storage row -> line; entries of free rows are stale. Empty for a subset. While an
  // owner's lines show its rows in storage order (until the first sort, deletion or insertion
  // before the end) the map is not kept; asking for it makes it and keeps it from then on.
  const TBaseList& RowLines() const;
  // Owners: the line that shows storage row row, or -1 (rows of deleted lines, rows outside the
  // table); without a look-up while the lines are in storage order.
  int32_t LineOfStorageRow(int32_t row) const;
  // Bytes of the lists of lines: Lines, FreeRows and RowLines when kept.
  uint64_t LineListBytes() const;
  // Totals tables and their subsets: the owner's lists of parent rows, one per storage row;
  // otherwise null.
  const TGroupRows* GroupRows() const { return GroupRowLists; }
  // The parent rows summed into storage row row. Raises "Таблица не имеет подмножества" for a
  // table without GroupRows and "Неправильный индекс списка" for a row it has no list for.
  const TBaseList& GroupRowsOf(int32_t row) const;
  TValueTable* Root() const { return RootTable; }        // main table of the family
  TValueTable* DataOwner() const { return OwnerTable; }  // the owner of the cells shown
  TValueTable* Parent() const { return ParentTable; }    // a totals table's source, or none

 private:
  TValueTable();
  ~TValueTable();

  // A table made but not yet in the registry, which nothing else knows: freed when making it
  // fails. Once registered it is released, and only Destroy frees it.
  struct TUnregisteredDeleter {
    void operator()(TValueTable* table) const;
  };
  using TUnregistered = std::unique_ptr<TValueTable, TUnregisteredDeleter>;

  // A table's place in the list of children of its DataOwner (when another table) or of its
  // Parent: the list runs through the children themselves, so that entering and leaving it
  // allocate nothing and look at no other table. A table's DataOwner and Parent differ, so the
  // parent tells which of a child's two places it lists.
  struct TChildLink {
    TValueTable* Previous = nullptr;
    TValueTable* Next = nullptr;
  };
  TChildLink& LinkIn(const TValueTable& parent) {
    return OwnerTable == &parent ? OwnerLink : ParentLink;
  }
  const TChildLink& LinkIn(const TValueTable& parent) const {
    return OwnerTable == &parent ? OwnerLink : ParentLink;
  }
  void LinkInto(TValueTable& parent);    // appends this table to parent's children
  void UnlinkFrom(TValueTable& parent);  // takes it out again
  TBaseList& GroupOf(int32_t row) const;  // GroupRowsOf, writable
  [[noreturn]] static void RaiseNotOwner();  // the "не является владельцем данных" message
  [[noreturn]] void RaiseBadColumn(int32_t i) const;  // the "Неправильный номер колонки" message
  int32_t StorageRowCount() const;         // cells per column, or the owner's lines without any
  void RenumberLines();                    // Lines[i] := i, MapLine for each
  void ForgetRowsWithoutColumns();         // the last column went: no free rows, lines renumbered
  void MapLinesFrom(int32_t line);         // MapLine for every line from line to the last
  void ReserveNewLine();                   // room in every list that a line inserted grows
  int32_t TakeRow();                       // a storage row for a new line, cells initial
  int32_t AppendLine();                    // InsertLine at the end on a new storage row
  // Whether InsertLine(pos) is AppendLine: an owner with columns and no free row, at the end.
  bool GoesOnNewRow(int32_t pos) const {
    return IsOwner() && ColumnCount() > 0 && FreeRowList.GetCount() == 0 && pos == LineCount();
  }
  void KeepRowLines() const;               // RowLines made and kept from now on
  void ClearGroupRow(int32_t row);         // totals tables: GroupRows[row] exists and is empty
  // TColumn::Position := i for the columns from pos on.
  void NumberColumnsFrom(int32_t pos);
  // The position of column in Columns, or -1 when it is not there; without a search.
  int32_t PositionOf(const TColumn& column) const;
  // FindColumn of ref, whose trimmed text name is not empty, without the remembered answer.
  int32_t LookUpColumn(std::string_view ref, std::string_view name) const;
  [[noreturn]] void RaiseNameTaken(std::string_view name) const;

  TTableHost* Host = nullptr;  // not owned
  TColumnNames* Names;         // the owner's
  TColumnArray* Columns;       // the owner's, in column order
  TBaseList LineRows{4};       // Lines: line -> storage row
  TBaseList FreeRowList{4};    // owners only
  mutable TBaseList RowLineList{4};  // owners only, when kept: RowLines[Lines[i]] == i
  mutable bool LinesInRowOrder = true;  // owners: Lines[i] == i for every line; RowLines not kept
  TGroupRows* GroupRowLists;   // the owner's, or none
  // The last column reference FindColumn resolved (trimmed) and its answer, kept while no column
  // has changed: a script names the same column call after call.
  mutable std::string RememberedRef;
  mutable int32_t RememberedPosition = -1;
  mutable TColumnsStamp RememberedWhen;
  TValueTable* RootTable;
  TValueTable* OwnerTable;     // this table for an owner
  TValueTable* ParentTable;
  TChildLink OwnerLink;        // in OwnerTable's children, for a subset
  TChildLink ParentLink;       // in ParentTable's children, when there is one
  TValueTable* FirstChild = nullptr;  // the tables whose DataOwner or Parent this is, oldest first
  TValueTable* LastChild = nullptr;
  uint32_t TableId = 0;
  std::unique_ptr<TColumnNames> OwnColumnNames;  // owners only
  std::unique_ptr<TColumnArray> OwnColumns;      // owners only
  std::unique_ptr<TGroupRows> OwnGroupRows;      // totals tables only
};

}  // namespace morvanix
