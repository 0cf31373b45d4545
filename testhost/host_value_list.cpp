#include "host_value_list.h"

#include <utility>

#include "export_object.h"
#include "host_collections.h"
#include "host_value_conversion.h"
#include "host_value_order.h"
#include "platform/text_1251.h"
#include "platform/wide_text.h"
#include "value_library_binding.h"

namespace morvanix::testhost {

using namespace morvanix::literals;

namespace {

enum : DISPID { kSize = 1, kAdd, kRemoveAll, kGet, kSet, kFind, kDelete };

}  // namespace

TValueListContext::TValueListContext()
    : TNamedMembersContext({{kSize, "GetListSize", "РазмерСписка"_1251},
                            {kAdd, "AddValue", "ДобавитьЗначение"_1251},
                            {kRemoveAll, "RemoveAll", "УдалитьВсе"_1251},
                            {kGet, "GetValue", "ПолучитьЗначение"_1251},
                            {kSet, "SetValue", "УстановитьЗначение"_1251},
                            {kFind, "FindValue", "НайтиЗначение"_1251},
                            {kDelete, "DeleteValue", "УдалитьЗначение"_1251}},
                           std::string("СписокЗначений"_1251)) {}

TValueListContext::TItem* TValueListContext::ItemAt(const VARIANT* argument) {
  const int32_t n = ArgumentNumber(argument);
  if (n < 1 || n > static_cast<int32_t>(Items.size())) return nullptr;
  return &Items[static_cast<size_t>(n - 1)];
}

HRESULT TValueListContext::Invoke(DISPID id, WORD, const DISPPARAMS& params, VARIANT* result) {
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
      const TItem* item = ItemAt(arguments.At(0));
      if (item == nullptr) return DISP_E_BADINDEX;
      if (VARIANT* presentation = arguments.ByReference(1)) {
        VariantClear(presentation);
        presentation->vt = VT_BSTR;
        presentation->bstrVal = platform::TextToBstr(item->Presentation);
      }
      AnswerCopy(result, item->Value.Get());
      return S_OK;
    }
    case kSet: {
      TItem* item = ItemAt(arguments.At(0));
      std::string presentation;
      if (item == nullptr) return DISP_E_BADINDEX;
      if (!ArgumentText(arguments.At(2), presentation)) return DISP_E_TYPEMISMATCH;
      const VARIANT* value = arguments.At(1);
      item->Value = value != nullptr ? platform::TVariant(*value) : platform::TVariant();
      item->Presentation = std::move(presentation);
      return S_OK;
    }
    case kFind: {
      const VARIANT* value = arguments.At(0);
      const platform::TVariant empty;
      int32_t found = 0;
      for (size_t i = 0; i < Items.size() && found == 0; ++i)
        if (SameHostValue(Items[i].Value.Get(), value != nullptr ? *value : empty.Get()))
          found = static_cast<int32_t>(i + 1);
      AnswerInteger(result, found);
      return S_OK;
    }
    case kDelete: {
      const TItem* item = ItemAt(arguments.At(0));
      if (item == nullptr) return DISP_E_BADINDEX;
      Items.erase(Items.begin() + (item - Items.data()));
      return S_OK;
    }
    default:
      AnswerInteger(result, static_cast<int32_t>(Items.size()));
      return S_OK;
  }
}

// "ДобавитьЗначение"(value, presentation).
bool TValueListContext::CallAsProc(int method, CValue** arguments) {
  if (method != kAddValueMethod || arguments == nullptr || arguments[0] == nullptr) return false;
  TItem item;
  if (!HostValueToVariant(arguments[0], item.Value)) return false;
  item.Presentation = PresentationOf(arguments[1]);
  Items.push_back(std::move(item));
  return true;
}

// "ПолучитьЗначение"(n, presentation): element n (1-based) as the result, its presentation into
// the second argument.
bool TValueListContext::CallAsFunc(int method, CValue* result, CValue** arguments) {
  const int32_t n = ElementNumber(arguments, 0);
  if (method != kGetValueMethod || result == nullptr || n < 1 || n > static_cast<int32_t>(Items.size()))
    return false;
  const TItem& item = Items[static_cast<size_t>(n - 1)];
  if (arguments[1] != nullptr) ValueLibrary().CValue_AssignText(arguments[1], item.Presentation.c_str());
  return VariantToHostValue(item.Value.Get(), result);
}

void TValueListContext::ReplaceValues(std::vector<platform::TVariant> values) {
  std::vector<TItem> items;
  items.reserve(values.size());
  for (platform::TVariant& value : values) items.push_back({std::move(value), {}});
  Items = std::move(items);
}

IDispatch* MakeValueList() { return THostExportObject::Make(new TValueListContext); }

}  // namespace morvanix::testhost
