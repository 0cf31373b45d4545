#include "host_members.h"

#include "platform/case_1251.h"
#include "platform/wide_text.h"

namespace morvanix::testhost {

HRESULT FindHostMember(std::span<const THostMemberName> members, std::string_view name, DISPID& id) {
  for (const THostMemberName& member : members) {
    // Empty table names are skipped, or an empty name asked for would match a member that lacks
    // one of its two names. The first match wins.
    if ((!member.English.empty() && platform::SameText(member.English, name)) ||
        (!member.Russian.empty() && platform::SameText(member.Russian, name))) {
      id = member.Id;
      return S_OK;
    }
  }
  id = DISPID_UNKNOWN;
  return DISP_E_UNKNOWNNAME;
}

const VARIANT* TInvokeArguments::At(UINT i) const {
  if (i >= Count() || Params.rgvarg == nullptr) return nullptr;
  // With three positional and one named argument cArgs is 4 and index 0 holds the named one:
  // argument 0 is at index 3, argument 2 at index 1.
  const VARIANT* argument = &Params.rgvarg[Params.cArgs - 1 - i];
  if (argument->vt == (VT_BYREF | VT_VARIANT) && argument->pvarVal != nullptr)
    argument = argument->pvarVal;
  // Tested after the reference is followed, so an omission marker behind a reference counts as
  // left out too.
  if (argument->vt == VT_ERROR && argument->scode == DISP_E_PARAMNOTFOUND) return nullptr;
  return argument;
}

const VARIANT* TInvokeArguments::PutValue() const {
  if (Params.cNamedArgs != 1 || Params.rgdispidNamedArgs == nullptr || Params.rgvarg == nullptr ||
      Params.rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
    return nullptr;
  const VARIANT* value = &Params.rgvarg[0];
  if (value->vt == (VT_BYREF | VT_VARIANT) && value->pvarVal != nullptr) value = value->pvarVal;
  return value;
}

VARIANT* TInvokeArguments::ByReference(UINT i) const {
  if (i >= Count() || Params.rgvarg == nullptr) return nullptr;
  const VARIANT& argument = Params.rgvarg[Params.cArgs - 1 - i];
  return argument.vt == (VT_BYREF | VT_VARIANT) ? argument.pvarVal : nullptr;
}

bool ArgumentText(const VARIANT* argument, std::string& text) {
  // Cleared first, so text is empty whenever the answer is false.
  text.clear();
  if (argument == nullptr || argument->vt == VT_EMPTY) return true;
  if (argument->vt == VT_BSTR) {
    text = platform::BstrToText(argument->bstrVal);
    return true;
  }
  if (argument->vt == (VT_BYREF | VT_BSTR)) {
    text = argument->pbstrVal != nullptr ? platform::BstrToText(*argument->pbstrVal) : std::string();
    return true;
  }
  if (argument->vt == VT_I4) {
    text = std::to_string(argument->lVal);
    return true;
  }
  return false;
}

}  // namespace morvanix::testhost
