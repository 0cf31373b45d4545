#pragma once

// TMyObject: the one creatable class, the object a script gets for "AddIn.Morvanix": one table, a
// line cursor and the script-visible members that work on them. Its members are registered from
// the member table it is handed when it is made (member_table.h), in the table's order; every
// column of the table is also a property of the object under the column's name. It is its table's
// HostObject: the table engine reaches result objects and nested tables through the TTableHost
// interface it implements.
//
// The member handlers are free functions in files by subject, each with its own header; the
// object's class knows none of them:
//   my_object.cpp            class basics, RegisterMembers / ReleaseMembers, ReleaseTableTree
//   member_table.*           the shape of the member table, and its stored defaults; the table
//                            itself is made at the level that sees every subject
//                            (exchange/member_table.*), which also makes the objects
//                            (exchange/table_object_class.*)
//   live_objects.*           the registry of live table objects, by identity
//   argument_conversion.cpp  LineNumberFromValue, ColumnFromValue, ColumnListFromValue,
//                            FilterColumnsFromValue
//   cursor_members.*         the cursor and selection walk, LineNum
//   column_properties.cpp    column properties: registration, removal, getter and setter
//   column_followers.*       the other objects showing the same columns, whose properties
//                            follow every column change
//   row_column_members.*     rows, columns and values; ResetObject, AddColumnsFromList
//   diagnostic_members.*     Version, Debug, test
//   result_objects.*         MakeResultObject, ObjectFromHostObject, GetSelf, TableFromVariant
//   copy_member.*            Copy
//   value_filters.*          FindByFilters and MatchFilter, the filter chain of the search members
//   search_members.*         finding, setting, selecting and deleting by value; Index
//   totals_members.*         totals, maxima and minima, sorting, subsets and line ranges

#include <cstdint>
#include <string>
#include <string_view>

#include "extension/remembered_columns.h"
#include "host/add_in_object.h"
#include "platform/com.h"
#include "platform/variant_value.h"
#include "table/table_host.h"

namespace morvanix {

class TBaseList;
class TColumn;
class TValueTable;
struct TMemberTable;

class TMyObject final : public TAddInObject, public TTableHost {
 public:
  // An object whose members will be those of members, which must outlive it.
  explicit TMyObject(const TMemberTable& members) : Members(members) {}

  // ---- State the member handlers work on ------------------------------------------------------

  // The object's table; null only before RegisterMembers and after ReleaseMembers.
  TValueTable* GetTable() const { return Table; }
  // The current line, 1-based; 0 = no current line (-2 after LineNum := -2, one past the last
  // line after a finished selection walk).
  int32_t GetCurrentLine() const { return CurrentLine; }
  void SetCurrentLine(int32_t line) { CurrentLine = line; }
  // A SelectLines walk is in progress.
  bool IsSelectionOpen() const { return SelectionOpen; }
  void SetSelectionOpen(bool open) { SelectionOpen = open; }

  // This object's 32-bit identity among the live table objects (what GetSelf answers), and the
  // live object of an identity, or null. Never an address.
  uint32_t Identity() const { return ObjectId; }
  static TMyObject* ObjectById(uint32_t id);

  // ---- Argument conversions shared by the handlers --------------------------------------------

  // A 1-based line number from a script value: empty -> defaultLine; integers, doubles
  // (truncated) and strings (lenient) -> the number. -2 passes unchanged; anything else outside
  // 1..LineCount raises "Неверный номер строки %d, допустимые 1..%d", and a string of a number
  // outside int32 "Число вне диапазона целых чисел: ..." (platform::IntegerFromText).
  int32_t LineNumberFromValue(const VARIANT& value, int32_t defaultLine);
  // As above, but -2 too raises the line-number message: for members that hand the line to the
  // table.
  int32_t ExistingLineFromValue(const VARIANT& value, int32_t defaultLine);
  // A column of the table by 1-based number or by name. A name that names the same column of
  // this table as the call before is not converted or looked up again.
  TColumn* ColumnFromValue(const VARIANT& value);
  // 0-based column positions (4-byte elements) by number or by a comma-separated list of names.
  void ColumnListFromValue(const VARIANT& value, TBaseList& positions);
  // The columns of a filter chain as ColumnListFromValue gives them: answers their count and
  // puts the first of them (at most kMaxPositions) in positions. A text that names the same
  // columns of this table as the call before is not converted or split again.
  static constexpr uint32_t kMaxFilterColumns = TRememberedColumns::kMaxPositions;
  uint32_t FilterColumnsFromValue(const VARIANT& value, int32_t (&positions)[kMaxFilterColumns]);

  // ---- Column properties ----------------------------------------------------------------------

  // Registers the property of column: no English name, the column's name, writable, the column
  // getter and setter, and the column's checked identity as its tag. Raises the registry's
  // messages ("Свойство уже существует: " + name); the column then stays without a property.
  void RegisterColumnProperty(TColumn* column);
  // Removes the property that belongs to column, if it has one; never another member's property.
  void RemoveColumnProperty(TColumn* column);
  // RemoveColumnProperty of every column of the table, in one pass over the properties.
  void RemoveAllColumnProperties();
  // RegisterColumnProperty, unless the name is taken by another member (not a property whose
  // column is gone): the column is then left without a property, and nothing raises but a failed
  // allocation.
  void RegisterColumnPropertyIfFree(TColumn* column);
  // RegisterColumnPropertyIfFree of every column of the table, in column order.
  void RegisterAllColumnProperties();

  // ---- Operations other members use -------------------------------------------------------------

  // Removes every column property, here and on every object sharing the columns (its subsets'
  // objects), clears the table (lines and columns), CurrentLine 0, SelectionOpen false. A table
  // that does not own its data (a subset, whose columns are its owner's) raises the table's
  // owner message before anything changes.
  void ResetObject();
  // Creates the columns of a list ("Число: Сумма, Количество") with their properties, here and
  // on every object sharing the columns; answers the 1-based number of the first new column, or
  // -1.
  int32_t AddColumnsFromList(std::string_view listText, std::string_view defaultType);

  // ---- Result tables as objects (TTableHost) --------------------------------------------------

  // A new host object "AddIn.Morvanix" that owns table, as a variant; its current line is 1 when
  // the table has lines, else 0. The caller gives the table up, also when this raises ("Не
  // удалось создать объект AddIn.Morvanix" when the host creates no object).
  platform::TVariant MakeResultObject(TValueTable* table) override;
  // The component's table object behind a host automation object that a script passed in; raises
  // a clear message for anything that is not a live table object of this component.
  TMyObject* ObjectFromHostObject(IDispatch* object);
  // The table of the table object in value, or null for any other value.
  TValueTable* TableFromVariant(const VARIANT& value) override;

  // "Morvanix": the extension name the object reports to the host.
  std::string GetExtensionName() override;

  // Frees table and, through its children, every table below it that neither is shown by a live
  // object nor has a descendant that is; when table goes, then each table above it (Above) that
  // is thereby left neither shown nor with a child table, from the bottom up. For the table of an
  // object that goes, these are the tables of its family that a walk from the family's main table
  // frees. Answers whether table survives. Looks at no table outside table's own descendants and
  // the chain above it.
  static bool ReleaseTableTree(TValueTable* table);

 protected:
  ~TMyObject() override;

  void RegisterMembers() override;
  void ReleaseMembers() override;
  void InitRegistrationInstance() override {}

 private:
  // Gives this object table in place of its own (which is freed), as MakeResultObject does for
  // the new object: HostObject, cursor, selection flag and column properties.
  void AdoptTable(TValueTable* table);
  // The position of the column name names (TValueTable::ColumnIndex of its text).
  int32_t NamedColumnPosition(BSTR name);

  const TMemberTable& Members;   // what RegisterMembers registers; not owned
  TValueTable* Table = nullptr;  // shown by this object; freed through ReleaseTableTree
  int32_t CurrentLine = 0;       // 1-based; 0 = no current line
  bool SelectionOpen = false;    // a SelectLines walk is in progress
  uint32_t ObjectId = 0;         // identity among live table objects; 0 until RegisterMembers
  TRememberedColumns FilterColumns;  // the last text FilterColumnsFromValue resolved
  TRememberedColumns NamedColumn;    // the last name ColumnFromValue resolved
};

}  // namespace morvanix
