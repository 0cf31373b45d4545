// Members whose work is not available yet: they are registered with their names and shapes, and a
// call raises a message that names the member.

#include "extension/pending_members.h"

#include <string>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

[[noreturn]] void RaiseNotSupported(std::string_view englishName) {
  throw EError(std::string("Метод пока не поддерживается: "_1251) + std::string(englishName));
}

}  // namespace

TFunctionHandler PendingFunction(std::string_view englishName) {
  return [englishName](SAFEARRAY*, platform::TVariant&) { RaiseNotSupported(englishName); };
}

TProcedureHandler PendingProcedure(std::string_view englishName) {
  return [englishName](SAFEARRAY*) { RaiseNotSupported(englishName); };
}

}  // namespace morvanix
