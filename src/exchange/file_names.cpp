#include "exchange/file_names.h"

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"

namespace morvanix {

using namespace morvanix::literals;

void RaiseCannotCreate(std::string_view name) {
  throw EError(platform::FormatText("Невозможно создать файл %s"_1251, name));
}

void RequireFileOrNothing(std::string_view name) {
  if (platform::KindOfName(name) == platform::TNameKind::Other) RaiseCannotCreate(name);
}

}  // namespace morvanix
