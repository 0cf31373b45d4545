#pragma once

// Host values from variants, as the host's script engine takes a value a script or a component
// hands it.

#include "bridge/host_library_abi.h"
#include "platform/com.h"

namespace morvanix::testhost {

// Writes variant into value: numbers, texts, dates, the host's own objects, nothing. False for
// anything else (a foreign object, an array, ...).
bool VariantToHostValue(const VARIANT& variant, CValue* value);

}  // namespace morvanix::testhost
