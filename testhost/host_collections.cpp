#include "host_collections.h"

#include <vector>

#include "export_object.h"
#include "host_members.h"
#include "platform/text_1251.h"
#include "platform/wide_text.h"
#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

void AnswerInteger(VARIANT* result, int32_t number) {
  if (result == nullptr) return;
  VariantInit(result);
  result->vt = VT_I4;
  result->lVal = number;
}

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

class TValueListContext final : public TNamedMembersContext {
 public:
  TValueListContext() : TNamedMembersContext({{1, {}, "РазмерСписка"_1251}}, std::string("СписокЗначений"_1251)) {}
  HRESULT Invoke(DISPID, WORD, const DISPPARAMS&, VARIANT* result) override {
    AnswerInteger(result, 0);
    return S_OK;
  }
};

class TValueTableContext final : public TNamedMembersContext {
 public:
  enum : DISPID { kFold = 1, kNewColumn, kColumnCount, kRowCount };

  TValueTableContext()
      : TNamedMembersContext({{kFold, {}, "Свернуть"_1251},
                              {kNewColumn, {}, "НоваяКолонка"_1251},
                              {kColumnCount, {}, "КоличествоКолонок"_1251},
                              {kRowCount, {}, "КоличествоСтрок"_1251}},
                             std::string("ТаблицаЗначений"_1251)) {
    if (ValueLibrary().TestHostTableCreate(TableSlot()) == 0) throw std::bad_alloc();
  }
  ~TValueTableContext() override { ValueLibrary().TestHostTableDestroy(TableSlot()); }

  HRESULT Invoke(DISPID id, WORD, const DISPPARAMS& params, VARIANT* result) override {
    const TValueLibrary& library = ValueLibrary();
    switch (id) {
      case kFold:
        return S_OK;
      case kNewColumn: {
        std::string name;
        if (!ArgumentText(TInvokeArguments(params).At(0), name)) return DISP_E_TYPEMISMATCH;
        int column = library.TestHostTableAddColumn(TableSlot());
        if (column < 0) return E_OUTOFMEMORY;
        ColumnNames.push_back(name);
        AnswerInteger(result, column + 1);
        return S_OK;
      }
      case kColumnCount:
        AnswerInteger(result, library.TestHostTableColumnCount(TableSlot()));
        return S_OK;
      case kRowCount:
        AnswerInteger(result, library.TestHostTableRowCount(TableSlot()));
        return S_OK;
      default:
        return DISP_E_MEMBERNOTFOUND;
    }
  }

 private:
  std::vector<std::string> ColumnNames;
};

class TQueryContext final : public TNamedMembersContext {
 public:
  TQueryContext() : TNamedMembersContext({{1, {}, "ЗначениеУпорядочивания"_1251}}, std::string("Запрос"_1251)) {}
  HRESULT Invoke(DISPID, WORD, const DISPPARAMS&, VARIANT* result) override {
    if (result != nullptr) VariantInit(result);
    return S_OK;
  }
};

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

IDispatch* MakeValueList() { return THostExportObject::Make(new TValueListContext); }
IDispatch* MakeValueTable() { return THostExportObject::Make(new TValueTableContext); }
IDispatch* MakeQueryResult() { return THostExportObject::Make(new TQueryContext); }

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
