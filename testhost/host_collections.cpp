// The query result and the reference objects of host_collections.h; the value list and the value
// table have files of their own.

#include "host_collections.h"

#include <utility>
#include <vector>

#include "collection_context.h"
#include "export_object.h"
#include "host_value_conversion.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;

// A query's result: named fields and records. "вНачалоВыборки" goes back before the first
// record, "Группировка" steps to the next one and answers 1, or 0 past the last. The fields are
// the context's properties, read through the value library; before the first step they give the
// first record's values, so that a reader can see their types.
class TQueryContext final : public TNamedMembersContext {
 public:
  // Ids start at 1 because 0 is DISPID_VALUE, COM's default member. The constructor's name table
  // and the switch in Invoke must use the same ids.
  enum : DISPID { kOrderValue = 1, kToStart, kGroup };

  // The lengths of fields and records are not compared here; GetPropVal copes with a record that
  // is shorter than the field list.
  TQueryContext(std::vector<std::string> fields, std::vector<std::vector<platform::TVariant>> records)
      : TNamedMembersContext({{kOrderValue, {}, "ЗначениеУпорядочивания"_1251},
                              {kToStart, {}, "вНачалоВыборки"_1251},
                              {kGroup, {}, "Группировка"_1251}},
                             std::string("Запрос"_1251)),
        Fields(std::move(fields)),
        Records(std::move(records)) {}

  // The flags and arguments are ignored, so a property read and a method call get the same answer.
  // Going to the start, the ordering value and an unlisted id all succeed with an empty result.
  // VariantInit overwrites without freeing, so result must own nothing on entry.
  HRESULT Invoke(DISPID id, WORD, const DISPPARAMS&, VARIANT* result) override {
    switch (id) {
      case kToStart:
        Position = -1;
        break;
      case kGroup:
        // Position stops at Records.size(), so further steps past the end keep answering 0. With
        // two records it goes -1, 0, 1, 2 and the answers are 1, 1, 0.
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
  // The pointer is into Fields, which does not change after construction, so it stays valid while
  // the context lives.
  const char* GetPropName(int index) override {
    return index >= 0 && index < GetNProps() ? Fields[static_cast<size_t>(index)].c_str() : nullptr;
  }
  // False means a bad index, no place for the value, or a failed conversion. A missing value is no
  // failure: value is reset and the answer is true.
  bool GetPropVal(int index, CValue* value) override {
    if (value == nullptr || index < 0 || index >= GetNProps()) return false;
    const int32_t record = Position < 0 ? 0 : Position;
    // True after the last step, and also before the first one when there are no records, since -1
    // was mapped to 0 above.
    if (record >= static_cast<int32_t>(Records.size())) {
      ValueLibrary().CValue_Reset(value);
      return true;
    }
    const std::vector<platform::TVariant>& fields = Records[static_cast<size_t>(record)];
    const size_t field = static_cast<size_t>(index);
    // With three fields and a record of two values, index 2 stops here instead of reading past the
    // record's end.
    if (field >= fields.size()) {
      ValueLibrary().CValue_Reset(value);
      return true;
    }
    return VariantToHostValue(fields[field].Get(), value);
  }

 private:
  std::vector<std::string> Fields;
  std::vector<std::vector<platform::TVariant>> Records;
  // Ranges from -1 to Records.size(), the latter meaning past the last record.
  int32_t Position = -1;  // the current record; -1 before the first
};

class TCatalogItemContext final : public TNamedMembersContext {
 public:
  TCatalogItemContext(std::string_view kind, std::string_view presentation)
      : TNamedMembersContext({{1, {}, "ТекущийЭлемент"_1251}}, std::string(presentation),
                             hostlib::kTypeCatalog, 'B', kind) {}
  // Each call wraps this same context in a further automation object, which holds its own
  // reference on it, so the item outlives the wrapper it was asked through. The new object's one
  // reference passes to result, and the caller releases it by clearing the variant. When wrapping
  // fails, result is left as it was.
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
  // The presentation joins both texts with a space: kind "Order" and position "007" show as "Order
  // 007".
  TDocumentContext(std::string_view kind, std::string_view position)
      : TNamedMembersContext({{1, {}, "Провести"_1251}, {2, "GetPosition", {}}},
                             std::string(kind) + " " + std::string(position),
                             hostlib::kTypeDocument, 'O', kind),
        Position(position) {}
  // Id 1 succeeds without touching result, so a caller that passes one must have initialised it.
  // Any other id answers the position.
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
  // Any id but 1 answers the kind.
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

// With no records the first step moves Position from -1 to 0, which is already past the end, and
// answers 0.
IDispatch* MakeQueryResult() { return MakeQueryResultWith({}, {}); }
IDispatch* MakeQueryResultWith(std::vector<std::string> fields,
                               std::vector<std::vector<platform::TVariant>> records) {
  // Make takes charge of the new context and also frees it when it cannot be wrapped, so nothing
  // is deleted here or in the makers below; null then reaches the caller.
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
