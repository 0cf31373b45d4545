#pragma once

// Small helpers that every host context uses: member name tables matched without regard to case,
// and the arguments of an Invoke read in their natural order.

#include <span>
#include <string>
#include <string_view>

#include "platform/com.h"

namespace morvanix::testhost {

// One member of a host object under its English and Russian names (1251; either may be empty).
struct THostMemberName {
  DISPID Id;
  std::string_view English;
  std::string_view Russian;
};

// The identifier of name among members, compared without regard to case (Cyrillic too); S_OK, or
// DISP_E_UNKNOWNNAME.
HRESULT FindHostMember(std::span<const THostMemberName> members, std::string_view name, DISPID& id);

// The positional arguments of one Invoke, first argument first (DISPPARAMS holds them last first,
// after the named ones).
class TInvokeArguments {
 public:
  explicit TInvokeArguments(const DISPPARAMS& params) : Params(params) {}

  UINT Count() const { return Params.cArgs - Params.cNamedArgs; }
  // Argument i with a by-reference variant seen through, or null when i is beyond those passed or
  // the caller left it out (VT_ERROR with DISP_E_PARAMNOTFOUND, as automation marks omitted ones).
  const VARIANT* At(UINT i) const;
  // The variable behind argument i when the caller passed it by reference (a by-reference
  // variant), for a member that gives a value back through it; null otherwise.
  VARIANT* ByReference(UINT i) const;
  // The value a property write passes (the named argument DISPID_PROPERTYPUT), or null.
  const VARIANT* PutValue() const;

 private:
  const DISPPARAMS& Params;
};

// The 1251 text of a string argument, passed by value or by reference; an omitted or empty one is
// the empty text and a 32-bit integer its decimal form. False for other kinds.
bool ArgumentText(const VARIANT* argument, std::string& text);

}  // namespace morvanix::testhost
