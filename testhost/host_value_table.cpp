// The host's value table "ТаблицаЗначений": named columns and rows of host values. Its cells are
// the CValueTable at hostlib::kValueTableOffset of its context, which the component reads and
// writes through the value library; scripts use the late-bound members (host_collections.h), where
// a column is a number from 1 or a name, and the columns of the current line are properties.

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "collection_context.h"
#include "export_object.h"
#include "host_collections.h"
#include "host_value_conversion.h"
#include "host_value_list.h"
#include "host_value_order.h"
#include "platform/case_1251.h"
#include "platform/text_1251.h"
#include "platform/wide_text.h"
#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

// One key of Сортировать: a column (0-based) and its direction.
struct TSortKey {
  int Column;
  bool Descending;
};

class TValueTableContext final : public TNamedMembersContext {
 public:
  enum : DISPID {
    kFold = 1, kNewColumn, kColumnCount, kRowCount, kNewRow, kSetValue, kGetValue,
    kColumnParameters, kClear, kSelectLines, kGetLine, kLineNumber, kCurrentLine, kSort,
    kUnloadColumn, kTotal,
    kFirstColumn = 1000,  // the column properties: kFirstColumn + the column's index
  };

  TValueTableContext()
      : TNamedMembersContext({{kFold, {}, "Свернуть"_1251},
                              {kNewColumn, "NewColumn", "НоваяКолонка"_1251},
                              {kColumnCount, "ColumnCount", "КоличествоКолонок"_1251},
                              {kRowCount, "LinesCnt", "КоличествоСтрок"_1251},
                              {kNewRow, "NewLine", "НоваяСтрока"_1251},
                              {kSetValue, "SetValue", "УстановитьЗначение"_1251},
                              {kGetValue, "GetValue", "ПолучитьЗначение"_1251},
                              {kColumnParameters, "GetColumnParameters",
                               "ПолучитьПараметрыКолонки"_1251},
                              {kClear, "Clear", "Очистить"_1251},
                              {kSelectLines, "SelectLines", "ВыбратьСтроки"_1251},
                              {kGetLine, "GetLine", "ПолучитьСтроку"_1251},
                              {kLineNumber, "LineNum", "НомерСтроки"_1251},
                              {kCurrentLine, "CurrentLine", "ТекущаяСтрока"_1251},
                              {kSort, "Sort", "Сортировать"_1251},
                              {kUnloadColumn, "UnloadColumn", "ВыгрузитьКолонку"_1251},
                              {kTotal, "Total", "Итог"_1251}},
                             std::string("ТаблицаЗначений"_1251)) {
    if (ValueLibrary().TestHostTableCreate(TableSlot()) == 0) throw std::bad_alloc();
  }
  ~TValueTableContext() override { ValueLibrary().TestHostTableDestroy(TableSlot()); }

  // The members, then the columns by name.
  HRESULT FindMember(std::string_view name, DISPID& id) override {
    if (TNamedMembersContext::FindMember(name, id) == S_OK) return S_OK;
    const int32_t column = ColumnByName(name);
    if (column == 0) return DISP_E_UNKNOWNNAME;
    id = kFirstColumn + column - 1;
    return S_OK;
  }

  HRESULT Invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) override {
    const TValueLibrary& library = ValueLibrary();
    const TInvokeArguments arguments(params);
    if (id >= kFirstColumn) return ColumnProperty(id - kFirstColumn, flags, arguments, result);
    switch (id) {
      case kFold:
        return S_OK;
      case kNewColumn:
        return NewColumn(arguments, result);
      case kColumnCount:
        AnswerInteger(result, library.TestHostTableColumnCount(TableSlot()));
        return S_OK;
      case kRowCount:
        AnswerInteger(result, RowCount());
        return S_OK;
      case kNewRow: {
        const int row = library.CValueTable_NewRow(TableSlot(), -1);
        if (row < 0) return E_OUTOFMEMORY;
        CurrentRow = row + 1;
        AnswerInteger(result, CurrentRow);
        return S_OK;
      }
      case kSetValue:
        return SetValue(arguments);
      case kGetValue:
        return GetValue(arguments, result);
      case kColumnParameters: {
        const int32_t column = ArgumentNumber(arguments.At(0));
        if (column < 1 || column > static_cast<int32_t>(ColumnNames.size())) return DISP_E_BADINDEX;
        return AnswerText(result, ColumnNames[static_cast<size_t>(column - 1)]);
      }
      case kClear:
        // Rows and columns go.
        library.TestHostTableDestroy(TableSlot());
        ColumnNames.clear();
        CurrentRow = 0;
        if (library.TestHostTableCreate(TableSlot()) == 0) return E_OUTOFMEMORY;
        return S_OK;
      case kSelectLines:
        CurrentRow = 0;
        AnswerInteger(result, RowCount() > 0 ? 1 : 0);
        return S_OK;
      case kGetLine:
        if (CurrentRow < RowCount()) ++CurrentRow;
        else CurrentRow = RowCount() + 1;
        AnswerInteger(result, CurrentRow <= RowCount() ? 1 : 0);
        return S_OK;
      case kLineNumber:
        AnswerInteger(result, CurrentRow <= RowCount() ? CurrentRow : 0);
        return S_OK;
      case kCurrentLine:
        return CurrentLine(arguments, result);
      case kSort:
        return Sort(arguments);
      case kUnloadColumn:
        return UnloadColumn(arguments);
      case kTotal:
        return Total(arguments, result);
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

  // "ПолучитьЗначение"(row, column), both 1-based: the cell's value.
  int FindMethod(std::string_view name) override { return FindLibraryMethod(name, false); }
  bool CallAsFunc(int method, CValue* result, CValue** arguments) override {
    const int32_t row = ElementNumber(arguments, 0);
    const int32_t column = ElementNumber(arguments, 1);
    if (method != kGetValueMethod || result == nullptr || !IsCell(row, column)) return false;
    platform::TVariant value;
    if (!HostValueToVariant(Cell(row, column), value)) return false;
    return VariantToHostValue(value.Get(), result);
  }

 private:
  int32_t RowCount() { return ValueLibrary().TestHostTableRowCount(TableSlot()); }
  const CValue* Cell(int32_t row, int32_t column) {
    return ValueLibrary().CValueTable_GetValue(TableSlot(), column - 1, row - 1);
  }

  // "НоваяКолонка"(name): a name the table has already (in any case) is refused, as the host
  // refuses it.
  HRESULT NewColumn(const TInvokeArguments& arguments, VARIANT* result) {
    std::string name;
    if (!ArgumentText(arguments.At(0), name) || name.empty()) return DISP_E_TYPEMISMATCH;
    if (ColumnByName(name) != 0) return E_INVALIDARG;
    int column = ValueLibrary().TestHostTableAddColumn(TableSlot());
    if (column < 0) return E_OUTOFMEMORY;
    ColumnNames.push_back(name);
    AnswerInteger(result, column + 1);
    return S_OK;
  }

  // The 1-based column of a late-bound argument: a number, or a column name; 0 for none.
  int32_t ColumnOf(const VARIANT* argument) const {
    if (argument != nullptr && argument->vt == VT_BSTR)
      return ColumnByName(platform::BstrToText(argument->bstrVal));
    const int32_t column = ArgumentNumber(argument);
    return column <= static_cast<int32_t>(ColumnNames.size()) ? column : 0;
  }
  int32_t ColumnByName(std::string_view name) const {
    for (size_t i = 0; i < ColumnNames.size(); ++i)
      if (platform::SameText(ColumnNames[i], name)) return static_cast<int32_t>(i + 1);
    return 0;
  }
  // A column a member was given, else the host's message about it.
  HRESULT RequireColumn(const VARIANT* argument, int32_t& column) const {
    column = ColumnOf(argument);
    if (column != 0) return S_OK;
    std::string message("Колонка не найдена: "_1251);
    std::string name;
    message += argument != nullptr && ArgumentText(argument, name) ? name : std::string("?");
    return RefuseArgument(message);
  }
  bool IsCell(int32_t row, int32_t column) {
    return row >= 1 && column >= 1 && row <= RowCount() &&
           column <= ValueLibrary().TestHostTableColumnCount(TableSlot());
  }

  // "УстановитьЗначение"(row, column, value).
  HRESULT SetValue(const TInvokeArguments& arguments) {
    return WriteCell(ArgumentNumber(arguments.At(0)), ColumnOf(arguments.At(1)), arguments.At(2));
  }
  HRESULT WriteCell(int32_t row, int32_t column, const VARIANT* value) {
    if (!IsCell(row, column) || value == nullptr) return DISP_E_BADINDEX;
    THostValue cell = NewHostValue();
    if (!VariantToHostValue(*value, cell.Get())) return DISP_E_TYPEMISMATCH;
    ValueLibrary().CValueTable_SetValue(TableSlot(), cell.Get(), column - 1, row - 1);
    return S_OK;
  }

  // "ПолучитьЗначение"(row, column): the cell as a script gets it.
  HRESULT GetValue(const TInvokeArguments& arguments, VARIANT* result) {
    return ReadCell(ArgumentNumber(arguments.At(0)), ColumnOf(arguments.At(1)), result);
  }
  HRESULT ReadCell(int32_t row, int32_t column, VARIANT* result) {
    if (!IsCell(row, column)) return DISP_E_BADINDEX;
    platform::TVariant value;
    if (!HostValueToVariant(Cell(row, column), value)) return E_FAIL;
    if (result != nullptr) {
      VariantClear(result);
      *result = value.Detach();
    }
    return S_OK;
  }

  // A column as a property: its cell in the current line, read or written.
  HRESULT ColumnProperty(DISPID index, WORD flags, const TInvokeArguments& arguments, VARIANT* result) {
    const int32_t column = static_cast<int32_t>(index) + 1;
    if (column > static_cast<int32_t>(ColumnNames.size())) return DISP_E_MEMBERNOTFOUND;
    if (!IsCell(CurrentRow, column))
      return RefuseArgument(std::string("Нет текущей строки: "_1251) + ColumnNames[static_cast<size_t>(index)]);
    if ((flags & DISPATCH_PROPERTYPUT) != 0) return WriteCell(CurrentRow, column, arguments.PutValue());
    return ReadCell(CurrentRow, column, result);
  }

  // "ТекущаяСтрока"(number): answers the current line's number, first making line number the
  // current one when it is given (0 goes before the first line).
  HRESULT CurrentLine(const TInvokeArguments& arguments, VARIANT* result) {
    if (const VARIANT* line = arguments.At(0)) {
      double number = 0;
      if (!ArgumentDouble(line, number) || number < 0 || number > RowCount() || number != static_cast<int32_t>(number))
        return RefuseArgument("Неверный номер строки"_1251);
      CurrentRow = static_cast<int32_t>(number);
    }
    AnswerInteger(result, CurrentRow <= RowCount() ? CurrentRow : 0);
    return S_OK;
  }

  // The keys of a sort text: columns by name or number, each with "-" after it for descending
  // ("+" or nothing for ascending), separated by commas.
  HRESULT SortKeys(std::string_view text, std::vector<TSortKey>& keys) const {
    for (size_t from = 0; from <= text.size();) {
      size_t comma = text.find(',', from);
      if (comma == std::string_view::npos) comma = text.size();
      std::string item(text.substr(from, comma - from));
      from = comma + 1;
      item.erase(0, item.find_first_not_of(" \t"));
      item.erase(item.find_last_not_of(" \t") + 1);
      bool descending = false;
      if (!item.empty() && (item.back() == '-' || item.back() == '+')) {
        descending = item.back() == '-';
        item.pop_back();
        item.erase(item.find_last_not_of(" \t") + 1);
      }
      int32_t column = ColumnByName(item);
      if (column == 0 && !item.empty() && item.find_first_not_of("0123456789") == std::string::npos &&
          item.size() < 10)
        column = std::stoi(item);
      if (column < 1 || column > static_cast<int32_t>(ColumnNames.size()))
        return RefuseArgument(std::string("Колонка не найдена: "_1251) + item);
      keys.push_back({column - 1, descending});
    }
    return S_OK;
  }

  // "Сортировать"(keys): the lines in the order of the keys, equal lines in the order they had.
  // Every cell is read before any is written, so that a cell that cannot be read leaves the table
  // as it was.
  HRESULT Sort(const TInvokeArguments& arguments) {
    std::string text;
    if (!ArgumentText(arguments.At(0), text)) return DISP_E_TYPEMISMATCH;
    std::vector<TSortKey> keys;
    if (HRESULT refused = SortKeys(text, keys); refused != S_OK) return refused;
    const int32_t rows = RowCount();
    const auto columns = static_cast<int32_t>(ColumnNames.size());
    std::vector<platform::TVariant> cells(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    for (int32_t row = 1; row <= rows; ++row)
      for (int32_t column = 1; column <= columns; ++column)
        if (!HostValueToVariant(Cell(row, column), cells[static_cast<size_t>((row - 1) * columns + column - 1)]))
          return E_FAIL;
    auto cellOf = [&](int32_t row, int column) -> const VARIANT& {
      return cells[static_cast<size_t>(row * columns + column)].Get();
    };
    std::vector<int32_t> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
      for (const TSortKey& key : keys) {
        const int compared = CompareHostValues(cellOf(a, key.Column), cellOf(b, key.Column));
        if (compared != 0) return key.Descending ? compared > 0 : compared < 0;
      }
      return false;
    });
    std::vector<THostValue> sorted;
    sorted.reserve(cells.size());
    for (int32_t row : order)
      for (int32_t column = 0; column < columns; ++column) {
        sorted.push_back(NewHostValue());
        if (!VariantToHostValue(cellOf(row, column), sorted.back().Get())) return E_FAIL;
      }
    for (int32_t row = 0; row < rows; ++row)
      for (int32_t column = 0; column < columns; ++column)
        ValueLibrary().CValueTable_SetValue(TableSlot(), sorted[static_cast<size_t>(row * columns + column)].Get(),
                                            column, row);
    CurrentRow = 0;
    return S_OK;
  }

  // "ВыгрузитьКолонку"(list, column): the value list gets the column's values, line by line, in
  // place of what it held.
  HRESULT UnloadColumn(const TInvokeArguments& arguments) {
    const VARIANT* destination = arguments.At(0);
    THostContext* context = destination != nullptr && destination->vt == VT_DISPATCH
                                ? THostExportObject::ContextOf(destination->pdispVal)
                                : nullptr;
    auto* list = dynamic_cast<TValueListContext*>(context);
    if (list == nullptr) return RefuseArgument("Ожидается список значений"_1251);
    int32_t column = 0;
    if (HRESULT refused = RequireColumn(arguments.At(1), column); refused != S_OK) return refused;
    std::vector<platform::TVariant> values(static_cast<size_t>(RowCount()));
    for (int32_t row = 1; row <= RowCount(); ++row)
      if (!HostValueToVariant(Cell(row, column), values[static_cast<size_t>(row - 1)])) return E_FAIL;
    list->ReplaceValues(std::move(values));
    return S_OK;
  }

  // "Итог"(column): the sum of the column's numbers; its other values do not count.
  HRESULT Total(const TInvokeArguments& arguments, VARIANT* result) {
    int32_t column = 0;
    if (HRESULT refused = RequireColumn(arguments.At(0), column); refused != S_OK) return refused;
    double sum = 0;
    for (int32_t row = 1; row <= RowCount(); ++row)
      if (HostValueType(Cell(row, column)) == hostlib::kTypeNumber) sum += HostValueNumber(Cell(row, column));
    AnswerNumber(result, sum);
    return S_OK;
  }

  std::vector<std::string> ColumnNames;
  // The current line (1-based): 0 before the first, one past the last after the walk.
  int32_t CurrentRow = 0;
};

}  // namespace

IDispatch* MakeValueTable() { return THostExportObject::Make(new TValueTableContext); }

}  // namespace morvanix::testhost
