#pragma once

// TMyObject: the one creatable class, the object a script gets for "AddIn.Morvanix": one table, a
// line cursor and the script-visible members that work on them. Its methods are registered from
// one table of data (names, kind, parameter count, stored defaults, handler), in the table's
// order; every column of the table is also a property of the object under the column's name.
//
// The handlers live in files by subject:
//   my_object.cpp          class basics, RegisterMembers / ReleaseMembers, ReleaseTableTree
//   member_table.cpp       the member table
//   argument_conversion.cpp  LineNumberFromValue, ColumnFromValue, ColumnListFromValue
//   cursor_members.cpp     the cursor and selection walk, LineNum
//   column_properties.cpp  column properties: registration, removal, getter and setter
//   row_column_members.cpp rows, columns and values; ResetObject, AddColumnsFromList
//   diagnostic_members.cpp Version, Debug, test
//   result_objects.cpp     MakeResultObject, ObjectFromHostObject, GetSelf, TableFromVariant
//   pending_members.cpp    members whose work is not available yet

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/add_in_object.h"
#include "platform/com.h"

namespace morvanix {

class TBaseList;
class TColumn;
class TValueTable;

class TMyObject final : public TAddInObject {
 public:
  TMyObject() = default;

  // One stored default of a method parameter.
  struct TDefault {
    enum class TKind { Empty, Null, Integer, Text };
    TKind Kind = TKind::Empty;
    int32_t Number = 0;
    std::string_view Text;
    platform::TVariant Make() const;
  };

  using TFunction = void (TMyObject::*)(SAFEARRAY* params, platform::TVariant& result);
  using TProcedure = void (TMyObject::*)(SAFEARRAY* params);

  // One row of the member table: a function has Function set, a procedure Procedure; a member
  // whose work is not available yet has neither and raises a clear message when called.
  struct TMethodEntry {
    std::string_view EnglishName;
    std::string_view RussianName;  // empty for members with an English name only
    int32_t ParamCount;
    std::vector<TDefault> Defaults;
    TFunction Function;
    TProcedure Procedure;
    bool HasResult;  // what the host is told; true for functions
  };

  // ---- State seen by the exchange code -------------------------------------------------------

  TValueTable* GetTable() const { return Table; }
  int32_t GetCurrentLine() const { return CurrentLine; }

  // This object's 32-bit identity among the live table objects (what GetSelf answers), and the
  // live object of an identity, or null. Never an address.
  uint32_t Identity() const { return ObjectId; }
  static TMyObject* ObjectById(uint32_t id);

  // ---- Argument conversions shared by the handlers --------------------------------------------

  // A 1-based line number from a script value: empty -> defaultLine; integers, doubles
  // (truncated) and strings (lenient) -> the number. -2 passes unchanged; anything else outside
  // 1..LineCount raises "Неверный номер строки %d, допустимые 1..%d".
  int32_t LineNumberFromValue(const VARIANT& value, int32_t defaultLine);
  // As above, but -2 too raises the line-number message: for members that hand the line to the
  // table.
  int32_t ExistingLineFromValue(const VARIANT& value, int32_t defaultLine);
  // A column of the table by 1-based number or by name.
  TColumn* ColumnFromValue(const VARIANT& value);
  // 0-based column positions (4-byte elements) by number or by a comma-separated list of names.
  void ColumnListFromValue(const VARIANT& value, TBaseList& positions);

  // ---- Column properties ----------------------------------------------------------------------

  // Registers the property of column: no English name, the column's name, writable, the column
  // getter and setter, and the column's checked identity as its tag. Raises the registry's
  // messages ("Свойство уже существует: " + name); the column then stays without a property.
  void RegisterColumnProperty(TColumn* column);
  // Removes the property that belongs to column, if it has one; never another member's property.
  void RemoveColumnProperty(TColumn* column);
  // Registers the property of every column of the table, in column order, skipping (not failing
  // on) a column whose name is taken by another member.
  void RegisterAllColumnProperties();

  // ---- Operations other members use -------------------------------------------------------------

  // Removes every column property, clears the table (lines and columns), CurrentLine 0,
  // SelectionOpen false.
  void ResetObject();
  // Creates the columns of a list ("Число: Сумма, Количество") with their properties; answers the
  // 1-based number of the first new column, or -1.
  int32_t AddColumnsFromList(std::string_view listText, std::string_view defaultType);

  // A new host object "AddIn.Morvanix" that owns table (the caller gives the table up), as a
  // variant; its current line is 1 when the table has lines, else 0.
  platform::TVariant MakeResultObject(TValueTable* table);
  // The component's table object behind a host automation object that a script passed in; raises
  // a clear message for anything that is not a live table object of this component.
  TMyObject* ObjectFromHostObject(IDispatch* object);
  // The table of the table object in value, or null for any other value.
  TValueTable* TableFromVariant(const VARIANT& value);

  // Frees table and, through its children, every table of its family that neither is shown by a
  // live object nor has a descendant that is. Answers whether table survives.
  static bool ReleaseTableTree(TValueTable* table);

 protected:
  ~TMyObject() override;

  void RegisterMembers() override;
  void ReleaseMembers() override;
  void InitRegistrationInstance() override {}
  std::string GetExtensionName() override;

 private:
  static const std::vector<TMethodEntry>& MethodTable();

  // Gives this object table in place of its own (which is freed), as MakeResultObject does for
  // the new object: HostObject, cursor, selection flag and column properties.
  void AdoptTable(TValueTable* table);

  // ---- Cursor and selection walk (property LineNum / НомерСтроки too) ---------------------------
  void First(SAFEARRAY* params, platform::TVariant& result);
  void Next(SAFEARRAY* params, platform::TVariant& result);
  void Last(SAFEARRAY* params, platform::TVariant& result);
  void Prev(SAFEARRAY* params, platform::TVariant& result);
  void SelectLines(SAFEARRAY* params, platform::TVariant& result);
  void GetLine(SAFEARRAY* params, platform::TVariant& result);
  void GetLineByNumber(SAFEARRAY* params);
  void ReadLineNum(TProp& property, platform::TVariant& value);
  void WriteLineNum(TProp& property, const VARIANT& value);

  // ---- Column properties' handlers ----------------------------------------------------------
  void ReadColumnProperty(TProp& property, platform::TVariant& value);
  void WriteColumnProperty(TProp& property, const VARIANT& value);

  // ---- Rows, columns and values -----------------------------------------------------------------
  void ColumnCount(SAFEARRAY* params, platform::TVariant& result);
  void LinesCnt(SAFEARRAY* params, platform::TVariant& result);
  void NewLine(SAFEARRAY* params, platform::TVariant& result);
  void NewColumn(SAFEARRAY* params, platform::TVariant& result);
  void DeleteLines(SAFEARRAY* params);
  void DeleteLine(SAFEARRAY* params, platform::TVariant& result);
  void DeleteColumn(SAFEARRAY* params, platform::TVariant& result);
  void ColumnName(SAFEARRAY* params, platform::TVariant& result);
  void ColumnType(SAFEARRAY* params, platform::TVariant& result);
  void ColumnNum(SAFEARRAY* params, platform::TVariant& result);
  void SetValue(SAFEARRAY* params);
  void GetValue(SAFEARRAY* params, platform::TVariant& result);
  void Set(SAFEARRAY* params);
  void Get(SAFEARRAY* params, platform::TVariant& result);
  void Clear(SAFEARRAY* params);
  void RenameColumn(SAFEARRAY* params);
  void CopyColumn(SAFEARRAY* params);

  // ---- Results as objects -----------------------------------------------------------------------
  void GetSelf(SAFEARRAY* params, platform::TVariant& result);

  // ---- Version and diagnostics ------------------------------------------------------------------
  void Version(SAFEARRAY* params, platform::TVariant& result);
  void Debug(SAFEARRAY* params, platform::TVariant& result);
  void Test(SAFEARRAY* params, platform::TVariant& result);

  TValueTable* Table = nullptr;  // shown by this object; freed through ReleaseTableTree
  int32_t CurrentLine = 0;       // 1-based; 0 = no current line
  bool SelectionOpen = false;    // a SelectLines walk is in progress
  uint32_t ObjectId = 0;         // identity among live table objects; 0 until RegisterMembers
};

}  // namespace morvanix
