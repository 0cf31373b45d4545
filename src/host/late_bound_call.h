#pragma once

// Late-bound calls on host objects by member name that raise the component's error on failure, so
// that a caller states what it calls and what it reads back and never checks an HRESULT itself.
// A failed call reaches the script through the member's error path.

#include <string_view>

#include "platform/com.h"
#include "platform/variant_value.h"

namespace morvanix {

// Calls method name of object with argCount arguments in their natural order (the caller keeps
// them) and answers the result. Raises "Ошибка запроса dispid для " + name when object does not
// know the name (a null object included), and "Ошибка вызова метода " + name when the call fails.
platform::TVariant CallHostMethod(IDispatch* object, std::string_view name,
                                  const VARIANT* args = nullptr, int argCount = 0);

// Reads property name of object. Raises the dispid message as CallHostMethod, and
// "Ошибка чтения свойства " + name when the read fails.
platform::TVariant GetHostProperty(IDispatch* object, std::string_view name);

}  // namespace morvanix
