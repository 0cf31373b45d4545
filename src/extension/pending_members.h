#pragma once

// Handlers for members whose work is not available yet: each raises
// "Метод пока не поддерживается: " + the member's English name.

#include <string_view>

#include "host/member_registry.h"

namespace morvanix {

TFunctionHandler PendingFunction(std::string_view englishName);
TProcedureHandler PendingProcedure(std::string_view englishName);

}  // namespace morvanix
