/*
 * Helpers for host context objects that carry values between the library's CValue, VARIANT and
 * plain C++ types. Member names resolve through FindHostMember; the Answer functions fill a
 * caller's result, and the argument readers turn missing or unsuitable input into 0 or false
 * instead of raising an error.
 */
#include "collection_context.h"

#include <utility>

#include "message_window.h"
#include "platform/text_1251.h"
#include "platform/wide_text.h"
#include "value_library_binding.h"

namespace morvanix::testhost {

using namespace morvanix::literals;

TNamedMembersContext::TNamedMembersContext(std::vector<THostMemberName> members,
                                           std::string presentation, uint16_t typeCode,
                                           char letter, std::string_view kind)
    : THostContext(typeCode, letter, kind),
      Members(std::move(members)),
      PresentationText(std::move(presentation)) {}

HRESULT TNamedMembersContext::FindMember(std::string_view name, DISPID& id) {
  return FindHostMember(Members, name, id);
}

void AnswerInteger(VARIANT* result, int32_t number) {
  // A null result means the caller wants no answer. VariantInit overwrites without releasing, so
  // the result must not own a string or object on entry.
  if (result == nullptr) return;
  VariantInit(result);
  result->vt = VT_I4;
  result->lVal = number;
}

void AnswerNumber(VARIANT* result, double number) {
  if (result == nullptr) return;
  VariantInit(result);
  result->vt = VT_R8;
  result->dblVal = number;
}

HRESULT AnswerText(VARIANT* result, std::string_view text) {
  if (result == nullptr) return S_OK;
  VariantInit(result);
  result->vt = VT_BSTR;
  result->bstrVal = platform::TextToBstr(text);
  return S_OK;
}

void AnswerCopy(VARIANT* result, const VARIANT& value) {
  if (result == nullptr) return;
  // The copy is taken before the result is cleared, so value may be the result itself or something
  // it keeps alive; Detach then hands ownership over without a second copy.
  platform::TVariant copy(value);
  VariantClear(result);
  *result = copy.Detach();
}

int32_t ElementNumber(CValue** arguments, int position) {
  if (arguments == nullptr || arguments[position] == nullptr) return 0;
  const double number = HostValueNumber(arguments[position]);
  // The range is tested before the cast because converting an out-of-range double is undefined.
  // NaN fails both comparisons and gives 0; 2.9 gives 2, and 0.5 gives 0.
  return number >= 1 && number <= 2147483647.0 ? static_cast<int32_t>(number) : 0;
}

int32_t ArgumentNumber(const VARIANT* argument) {
  if (argument == nullptr) return 0;
  // Only VT_I4 and VT_R8 are read here: -5 gives 0, 3.7 gives 3, and a VT_I2 gives 0 although
  // ArgumentDouble accepts it.
  if (argument->vt == VT_I4) return argument->lVal > 0 ? argument->lVal : 0;
  if (argument->vt == VT_R8 && argument->dblVal >= 1 && argument->dblVal <= 2147483647.0)
    return static_cast<int32_t>(argument->dblVal);
  return 0;
}

// On false, number keeps its former value.
bool ArgumentDouble(const VARIANT* argument, double& number) {
  if (argument == nullptr) return false;
  switch (argument->vt) {
    case VT_I2: number = argument->iVal; return true;
    case VT_I4: number = argument->lVal; return true;
    case VT_R4: number = argument->fltVal; return true;
    case VT_R8: number = argument->dblVal; return true;
    default: return false;
  }
}

std::string PresentationOf(const CValue* value) {
  if (value == nullptr) return {};
  switch (HostValueType(value)) {
    case hostlib::kTypeEmpty:
      return {};
    case hostlib::kTypeString:
      return HostValueText(value);
    default: {
      // The text is copied into a string at once, so the answer doesn't depend on the library's
      // buffer; null becomes empty text.
      const char* text = ValueLibrary().CValue_Format(value);
      return text != nullptr ? std::string(text) : std::string();
    }
  }
}

bool HostValueToVariant(const CValue* value, platform::TVariant& variant) {
  return ValueLibrary().CBLExportContext_ValueToVariant(nullptr, value, variant.Out()) != 0;
}

int FindLibraryMethod(std::string_view name, bool withAdd) {
  DISPID id = 0;
  const THostMemberName names[] = {{kGetValueMethod, "GetValue", "ПолучитьЗначение"_1251},
                                   {kAddValueMethod, "AddValue", "ДобавитьЗначение"_1251}};
  // The id is tested only after a successful look-up; without withAdd, the adding method is
  // reported as unknown.
  if (FindHostMember(names, name, id) != S_OK || (id == kAddValueMethod && !withAdd)) return -1;
  return static_cast<int>(id);
}

HRESULT RefuseArgument(std::string_view message) {
  MessageWindow().AddLine(std::string(message), std::string("!!!"_1251));
  return E_INVALIDARG;
}

}  // namespace morvanix::testhost
