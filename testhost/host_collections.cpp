/*
 * Builds the host objects a script can hold, from collections to documents and enumeration values,
 * as contexts wrapped in automation objects. A late-bound call turns a name into a DISPID through
 * FindMember and acts on it in Invoke with VARIANT arguments. The value library takes a second
 * route into the same state: FindMethod gives an index that CallAsProc or CallAsFunc receives with
 * CValue arguments, and a query's fields are read as properties. Element, row and column numbers
 * start at 1 on both routes and are lowered by one just before storage is touched, with 0 standing
 * for an unusable number.
 */
#include "host_collections.h"

#include <utility>
#include <vector>

#include "export_object.h"
#include "host_members.h"
#include "host_value_conversion.h"
#include "platform/case_1251.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

// Does nothing when the caller passes no result. VariantInit overwrites result without releasing
// what it held, so the caller must pass one that owns nothing.
void AnswerInteger(VARIANT* result, int32_t number) {
  if (result == nullptr) return;
  VariantInit(result);
  result->vt = VT_I4;
  result->lVal = number;
}

// Answers S_OK even without a result, so a call made as a statement succeeds and no string is
// allocated. Otherwise the new BSTR belongs to the caller, who releases it with the variant.
HRESULT AnswerText(VARIANT* result, std::string_view text) {
  if (result == nullptr) return S_OK;
  VariantInit(result);
  result->vt = VT_BSTR;
  result->bstrVal = platform::TextToBstr(text);
  return S_OK;
}

// A context whose members are a fixed table of names.
class TNamedMembersContext : public THostContext {
 public:
  // The member numbers given here come back as the id in the derived class's Invoke, so a table
  // entry and its switch case must carry the same number.
  TNamedMembersContext(std::vector<THostMemberName> members, std::string presentation,
                       uint16_t typeCode = hostlib::kTypeObject, char letter = 0,
                       std::string_view kind = {})
      : THostContext(typeCode, letter, kind),
        Members(std::move(members)),
        PresentationText(std::move(presentation)) {}

  HRESULT FindMember(std::string_view name, DISPID& id) override {
    return FindHostMember(Members, name, id);
  }
  std::string Presentation() override { return PresentationText; }

 private:
  std::vector<THostMemberName> Members;
  std::string PresentationText;
};

// A 1-based element number from an argument of the value library's calls, or 0.
int32_t ElementNumber(CValue** arguments, int position) {
  if (arguments == nullptr || arguments[position] == nullptr) return 0;
  const double number = HostValueNumber(arguments[position]);
  // The range test comes before the cast because converting an out-of-range double to int32_t is
  // undefined. A fraction is dropped, so 2.7 gives 2, while 0.5, 3000000000 and NaN fail the test
  // and give 0.
  return number >= 1 && number <= 2147483647.0 ? static_cast<int32_t>(number) : 0;
}

// A 1-based number from a late-bound argument (an integer or a whole double), or 0.
int32_t ArgumentNumber(const VARIANT* argument) {
  if (argument == nullptr) return 0;
  if (argument->vt == VT_I4) return argument->lVal > 0 ? argument->lVal : 0;
  if (argument->vt == VT_R8 && argument->dblVal >= 1 && argument->dblVal <= 2147483647.0)
    return static_cast<int32_t>(argument->dblVal);
  // Types other than VT_I4 and VT_R8, a numeric string among them, end up here as 0, which the
  // callers answer with DISP_E_BADINDEX.
  return 0;
}

// The text a host value gives as a presentation: a string itself, nothing for the empty value,
// the library's presentation for anything else.
std::string PresentationOf(const CValue* value) {
  if (value == nullptr) return {};
  switch (HostValueType(value)) {
    case hostlib::kTypeEmpty:
      return {};
    case hostlib::kTypeString:
      return HostValueText(value);
    default: {
      const char* text = ValueLibrary().CValue_Format(value);
      return text != nullptr ? std::string(text) : std::string();
    }
  }
}

// The variant of a host value, as the host hands it to a script; false when it has none.
bool HostValueToVariant(const CValue* value, platform::TVariant& variant) {
  return ValueLibrary().CBLExportContext_ValueToVariant(nullptr, value, variant.Out()) != 0;
}

// The indexes of "ПолучитьЗначение"/"GetValue" and "ДобавитьЗначение"/"AddValue" among the
// context operations' methods.
constexpr int kGetValueMethod = 0;
constexpr int kAddValueMethod = 1;

int FindLibraryMethod(std::string_view name, bool withAdd) {
  DISPID id = 0;
  const THostMemberName names[] = {{kGetValueMethod, "GetValue", "ПолучитьЗначение"_1251},
                                   {kAddValueMethod, "AddValue", "ДобавитьЗначение"_1251}};
  // id starts at 0, which is also kGetValueMethod, so the status must be tested and not id alone.
  // With withAdd false, as the value table passes it, "AddValue" is found but still answered with
  // -1.
  if (FindHostMember(names, name, id) != S_OK || (id == kAddValueMethod && !withAdd)) return -1;
  return static_cast<int>(id);
}

// A value list: elements of a value and a presentation, numbered from 1. Scripts reach it by
// late-bound calls; the component adds and reads elements through the value library's methods,
// "ПолучитьЗначение" giving the presentation back through its second argument.
class TValueListContext final : public TNamedMembersContext {
 public:
  enum : DISPID { kSize = 1, kAdd, kRemoveAll, kGet };

  TValueListContext()
      : TNamedMembersContext({{kSize, "GetListSize", "РазмерСписка"_1251},
                              {kAdd, "AddValue", "ДобавитьЗначение"_1251},
                              {kRemoveAll, "RemoveAll", "УдалитьВсе"_1251},
                              {kGet, "GetValue", "ПолучитьЗначение"_1251}},
                             std::string("СписокЗначений"_1251)) {}

  HRESULT Invoke(DISPID id, WORD, const DISPPARAMS& params, VARIANT* result) override {
    const TInvokeArguments arguments(params);
    switch (id) {
      case kAdd: {
        const VARIANT* value = arguments.At(0);
        std::string presentation;
        if (!ArgumentText(arguments.At(1), presentation)) return DISP_E_TYPEMISMATCH;
        Items.push_back({value != nullptr ? platform::TVariant(*value) : platform::TVariant(),
                         std::move(presentation)});
        return S_OK;
      }
      case kRemoveAll:
        Items.clear();
        return S_OK;
      case kGet: {
        const int32_t n = ArgumentNumber(arguments.At(0));
        if (n < 1 || n > static_cast<int32_t>(Items.size())) return DISP_E_BADINDEX;
        const TItem& item = Items[static_cast<size_t>(n - 1)];
        if (VARIANT* presentation = arguments.ByReference(1)) {
          // The caller's variable may still hold an earlier string or object, which VariantClear
          // releases before the new BSTR takes its place.
          VariantClear(presentation);
          presentation->vt = VT_BSTR;
          presentation->bstrVal = platform::TextToBstr(item.Presentation);
        }
        if (result != nullptr) {
          // The item is copied first because Detach gives the copy's contents to the caller,
          // leaving the list with its own value for the next read.
          platform::TVariant value(item.Value);
          VariantClear(result);
          *result = value.Detach();
        }
        return S_OK;
      }
      default:
        AnswerInteger(result, static_cast<int32_t>(Items.size()));
        return S_OK;
    }
  }

  // "ДобавитьЗначение"(value, presentation) and "ПолучитьЗначение"(n, presentation): element n
  // (1-based) as the result, its presentation into the second argument.
  int FindMethod(std::string_view name) override { return FindLibraryMethod(name, true); }
  bool CallAsProc(int method, CValue** arguments) override {
    if (method != kAddValueMethod || arguments == nullptr || arguments[0] == nullptr) return false;
    TItem item;
    // The item is filled before it is added, so a value that has no variant leaves the list
    // unchanged. A null arguments[1] gives an empty presentation.
    if (!HostValueToVariant(arguments[0], item.Value)) return false;
    item.Presentation = PresentationOf(arguments[1]);
    Items.push_back(std::move(item));
    return true;
  }
  bool CallAsFunc(int method, CValue* result, CValue** arguments) override {
    // A null argument array or first argument makes n 0, so the test below returns before
    // arguments[1] is read.
    const int32_t n = ElementNumber(arguments, 0);
    if (method != kGetValueMethod || result == nullptr || n < 1 ||
        n > static_cast<int32_t>(Items.size()))
      return false;
    const TItem& item = Items[static_cast<size_t>(n - 1)];
    if (arguments[1] != nullptr)
      ValueLibrary().CValue_AssignText(arguments[1], item.Presentation.c_str());
    return VariantToHostValue(item.Value.Get(), result);
  }

 private:
  struct TItem {
    platform::TVariant Value;
    std::string Presentation;
  };
  std::vector<TItem> Items;
};

// A value table: named columns and rows of host values. Its cells are the CValueTable at
// hostlib::kValueTableOffset of its context, which the component reads and writes through the
// value library; scripts use the late-bound members, where a column is a number from 1 or a name.
class TValueTableContext final : public TNamedMembersContext {
 public:
  enum : DISPID {
    kFold = 1, kNewColumn, kColumnCount, kRowCount, kNewRow, kSetValue, kGetValue,
    kColumnParameters, kClear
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
                              {kClear, "Clear", "Очистить"_1251}},
                             std::string("ТаблицаЗначений"_1251)) {
    // A throw here keeps the destructor from running, so TestHostTableDestroy is not called on a
    // table that was never created; MakeValueTable lets the exception out instead of answering
    // null.
    if (ValueLibrary().TestHostTableCreate(TableSlot()) == 0) throw std::bad_alloc();
  }
  ~TValueTableContext() override { ValueLibrary().TestHostTableDestroy(TableSlot()); }

  HRESULT Invoke(DISPID id, WORD, const DISPPARAMS& params, VARIANT* result) override {
    const TValueLibrary& library = ValueLibrary();
    const TInvokeArguments arguments(params);
    switch (id) {
      case kFold:
        return S_OK;
      case kNewColumn:
        return NewColumn(arguments, result);
      case kColumnCount:
        AnswerInteger(result, library.TestHostTableColumnCount(TableSlot()));
        return S_OK;
      case kRowCount:
        AnswerInteger(result, library.TestHostTableRowCount(TableSlot()));
        return S_OK;
      case kNewRow: {
        const int row = library.CValueTable_NewRow(TableSlot(), -1);
        if (row < 0) return E_OUTOFMEMORY;
        // The library counts rows from 0 and scripts from 1, so row 0 is answered as 1; a negative
        // index is taken as no row added.
        AnswerInteger(result, row + 1);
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
        // ColumnNames goes with the columns, because a name's place in it is its column number. A
        // name left behind would make NewColumn refuse it and ColumnOf point at a column that is
        // gone.
        ColumnNames.clear();
        if (library.TestHostTableCreate(TableSlot()) == 0) return E_OUTOFMEMORY;
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

  // "ПолучитьЗначение"(row, column), both 1-based: the cell's value.
  int FindMethod(std::string_view name) override { return FindLibraryMethod(name, false); }
  bool CallAsFunc(int method, CValue* result, CValue** arguments) override {
    const int32_t row = ElementNumber(arguments, 0);
    const int32_t column = ElementNumber(arguments, 1);
    // IsCell also turns away the 0 that ElementNumber gives for a missing or bad argument, so the
    // indexes below cannot drop under 0.
    if (method != kGetValueMethod || result == nullptr || !IsCell(row, column)) return false;
    platform::TVariant value;
    // The library takes the column before the row and counts both from 0: row 2, column 3 becomes
    // (2, 1). The cell passes through a variant on its way to result.
    if (!HostValueToVariant(ValueLibrary().CValueTable_GetValue(TableSlot(), column - 1, row - 1), value))
      return false;
    return VariantToHostValue(value.Get(), result);
  }

 private:
  // "НоваяКолонка"(name): a name the table has already (in any case) is refused, as the host
  // refuses it.
  HRESULT NewColumn(const TInvokeArguments& arguments, VARIANT* result) {
    std::string name;
    if (!ArgumentText(arguments.At(0), name) || name.empty()) return DISP_E_TYPEMISMATCH;
    if (ColumnByName(name) != 0) return E_INVALIDARG;
    int column = ValueLibrary().TestHostTableAddColumn(TableSlot());
    if (column < 0) return E_OUTOFMEMORY;
    // The name is stored only after the library has added the column, so a failure there leaves
    // names and columns in step. After two columns the third has index 2, and the script is told
    // 3.
    ColumnNames.push_back(name);
    AnswerInteger(result, column + 1);
    return S_OK;
  }

  // The 1-based column of a late-bound argument: a number, or a column name; 0 for none.
  int32_t ColumnOf(const VARIANT* argument) const {
    // A string is looked up as a name and not parsed, so "2" finds a column called 2 and not the
    // second one. An unknown name gives 0, which IsCell rejects.
    if (argument != nullptr && argument->vt == VT_BSTR)
      return ColumnByName(platform::BstrToText(argument->bstrVal));
    return ArgumentNumber(argument);
  }
  int32_t ColumnByName(std::string_view name) const {
    for (size_t i = 0; i < ColumnNames.size(); ++i)
      if (platform::SameText(ColumnNames[i], name)) return static_cast<int32_t>(i + 1);
    return 0;
  }
  bool IsCell(int32_t row, int32_t column) {
    const TValueLibrary& library = ValueLibrary();
    return row >= 1 && column >= 1 && row <= library.TestHostTableRowCount(TableSlot()) &&
           column <= library.TestHostTableColumnCount(TableSlot());
  }

  // "УстановитьЗначение"(row, column, value).
  HRESULT SetValue(const TInvokeArguments& arguments) {
    const int32_t row = ArgumentNumber(arguments.At(0));
    const int32_t column = ColumnOf(arguments.At(1));
    const VARIANT* value = arguments.At(2);
    if (!IsCell(row, column) || value == nullptr) return DISP_E_BADINDEX;
    // The value is converted into a temporary host value first, so one that cannot be converted
    // leaves the table's cell untouched.
    THostValue cell = NewHostValue();
    if (!VariantToHostValue(*value, cell.Get())) return DISP_E_TYPEMISMATCH;
    ValueLibrary().CValueTable_SetValue(TableSlot(), cell.Get(), column - 1, row - 1);
    return S_OK;
  }

  // "ПолучитьЗначение"(row, column): the cell as a script gets it.
  HRESULT GetValue(const TInvokeArguments& arguments, VARIANT* result) {
    const int32_t row = ArgumentNumber(arguments.At(0));
    const int32_t column = ColumnOf(arguments.At(1));
    if (!IsCell(row, column)) return DISP_E_BADINDEX;
    platform::TVariant value;
    if (!HostValueToVariant(ValueLibrary().CValueTable_GetValue(TableSlot(), column - 1, row - 1), value))
      return E_FAIL;
    if (result != nullptr) {
      VariantClear(result);
      *result = value.Detach();
    }
    return S_OK;
  }

  std::vector<std::string> ColumnNames;
};

// A query's result: named fields and records. "вНачалоВыборки" goes back before the first
// record, "Группировка" steps to the next one and answers 1, or 0 past the last. The fields are
// the context's properties, read through the value library; before the first step they give the
// first record's values, so that a reader can see their types.
class TQueryContext final : public TNamedMembersContext {
 public:
  enum : DISPID { kOrderValue = 1, kToStart, kGroup };

  TQueryContext(std::vector<std::string> fields, std::vector<std::vector<platform::TVariant>> records)
      : TNamedMembersContext({{kOrderValue, {}, "ЗначениеУпорядочивания"_1251},
                              {kToStart, {}, "вНачалоВыборки"_1251},
                              {kGroup, {}, "Группировка"_1251}},
                             std::string("Запрос"_1251)),
        Fields(std::move(fields)),
        Records(std::move(records)) {}

  HRESULT Invoke(DISPID id, WORD, const DISPPARAMS&, VARIANT* result) override {
    switch (id) {
      case kToStart:
        // Position -1 stands before the first record, so the next kGroup steps to record 0 rather
        // than skipping it.
        Position = -1;
        break;
      case kGroup:
        // Position stops at Records.size(), so repeated calls past the end keep answering 0. With
        // two records the calls answer 1, 1, 0, 0 while Position goes 0, 1, 2, 2; with none the
        // first call already answers 0.
        if (Position < static_cast<int32_t>(Records.size())) ++Position;
        AnswerInteger(result, Position < static_cast<int32_t>(Records.size()) ? 1 : 0);
        return S_OK;
      default:
        break;
    }
    if (result != nullptr) VariantInit(result);
    return S_OK;
  }

  int GetNProps() override { return static_cast<int>(Fields.size()); }
  const char* GetPropName(int index) override {
    // The pointer goes into Fields, which is not changed after construction, so it stays valid as
    // long as the context lives.
    return index >= 0 && index < GetNProps() ? Fields[static_cast<size_t>(index)].c_str() : nullptr;
  }
  bool GetPropVal(int index, CValue* value) override {
    if (value == nullptr || index < 0 || index >= GetNProps()) return false;
    const int32_t record = Position < 0 ? 0 : Position;
    // Past the last record, or with no records at all, a field still exists but is empty, so the
    // read succeeds. A null value, a bad index or a failed conversion answers false.
    if (record >= static_cast<int32_t>(Records.size())) {
      ValueLibrary().CValue_Reset(value);
      return true;
    }
    const std::vector<platform::TVariant>& fields = Records[static_cast<size_t>(record)];
    const size_t field = static_cast<size_t>(index);
    // A record may be shorter than the field list; its absent trailing fields read as empty.
    if (field >= fields.size()) {
      ValueLibrary().CValue_Reset(value);
      return true;
    }
    return VariantToHostValue(fields[field].Get(), value);
  }

 private:
  std::vector<std::string> Fields;
  std::vector<std::vector<platform::TVariant>> Records;
  int32_t Position = -1;  // the current record; -1 before the first
};

// A catalog item whose one member answers the item itself, whatever the id: a new automation
// object around this same context, which takes its own reference, so the context outlives the
// object the call came through.
class TCatalogItemContext final : public TNamedMembersContext {
 public:
  TCatalogItemContext(std::string_view kind, std::string_view presentation)
      : TNamedMembersContext({{1, {}, "ТекущийЭлемент"_1251}}, std::string(presentation),
                             hostlib::kTypeCatalog, 'B', kind) {}
  HRESULT Invoke(DISPID, WORD, const DISPPARAMS&, VARIANT* result) override {
    if (result == nullptr) return S_OK;
    IDispatch* self = THostExportObject::Make(this);
    if (self == nullptr) return E_OUTOFMEMORY;
    VariantInit(result);
    result->vt = VT_DISPATCH;
    result->pdispVal = self;
    return S_OK;
  }
};

// A document that presents itself as its kind and position joined by a space, so kind "Order" and
// position "7" give "Order 7". Posting it succeeds without doing anything or writing result; any
// other id answers the position.
class TDocumentContext final : public TNamedMembersContext {
 public:
  TDocumentContext(std::string_view kind, std::string_view position)
      : TNamedMembersContext({{1, {}, "Провести"_1251}, {2, "GetPosition", {}}},
                             std::string(kind) + " " + std::string(position),
                             hostlib::kTypeDocument, 'O', kind),
        Position(position) {}
  HRESULT Invoke(DISPID id, WORD, const DISPPARAMS&, VARIANT* result) override {
    if (id == 1) return S_OK;
    return AnswerText(result, Position);
  }

 private:
  std::string Position;
};

// An enumeration value. The ordinal is kept as given, with no range check, and member 2 answers
// the kind, not the presentation passed to the constructor.
class TEnumerationContext final : public TNamedMembersContext {
 public:
  TEnumerationContext(std::string_view kind, int32_t ordinal, std::string_view presentation)
      : TNamedMembersContext({{1, {}, "ПорядковыйНомер"_1251}, {2, {}, "ПредставлениеВида"_1251}},
                             std::string(presentation), hostlib::kTypeEnumeration, 'E', kind),
        Kind(kind),
        Ordinal(ordinal) {}
  HRESULT Invoke(DISPID id, WORD, const DISPPARAMS&, VARIANT* result) override {
    if (id == 1) {
      AnswerInteger(result, Ordinal);
      return S_OK;
    }
    return AnswerText(result, Kind);
  }
  bool GetOwnValue(CValue*) override { return false; }

 private:
  std::string Kind;
  int32_t Ordinal;
};

}  // namespace

// The new context starts with no holder. Make takes the first reference, or frees the context when
// it cannot build the object, so a null answer leaves nothing for the caller to release.
IDispatch* MakeValueList() { return THostExportObject::Make(new TValueListContext); }
IDispatch* MakeValueTable() { return THostExportObject::Make(new TValueTableContext); }
IDispatch* MakeQueryResult() { return MakeQueryResultWith({}, {}); }
IDispatch* MakeQueryResultWith(std::vector<std::string> fields,
                               std::vector<std::vector<platform::TVariant>> records) {
  return THostExportObject::Make(new TQueryContext(std::move(fields), std::move(records)));
}

IDispatch* MakeCatalogItem(std::string_view kind, std::string_view presentation) {
  return THostExportObject::Make(new TCatalogItemContext(kind, presentation));
}

IDispatch* MakeDocument(std::string_view kind, std::string_view position) {
  return THostExportObject::Make(new TDocumentContext(kind, position));
}

IDispatch* MakeEnumerationValue(std::string_view kind, int32_t ordinal,
                                std::string_view presentation) {
  return THostExportObject::Make(new TEnumerationContext(kind, ordinal, presentation));
}

}  // namespace morvanix::testhost
