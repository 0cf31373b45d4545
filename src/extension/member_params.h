#pragma once

// Reading the parameters of a member call, shared by the handlers of every subject.

#include <cstdint>
#include <string>

#include "bridge/host_value_bridge.h"
#include "host/add_in_object.h"
#include "platform/com.h"
#include "platform/variant_convert.h"
#include "platform/variant_value.h"

namespace morvanix {

// Parameter i of a call (0-based), empty when the script left it out.
inline platform::TVariant Param(SAFEARRAY* params, int32_t i) {
  platform::TVariant value;
  TAddInObject::GetParam(params, i, value);
  return value;
}

// A parameter read as text whatever its kind: a null as the empty text, a host object by its
// presentation, anything else by the platform conversion (which raises for values that have no
// text, such as arrays).
inline std::string ParamText(const VARIANT& value) {
  if (value.vt == VT_NULL) return std::string();
  if (value.vt == VT_DISPATCH) return HostObjectFormat(value.pdispVal);
  return platform::VariantToText(value);
}

}  // namespace morvanix
