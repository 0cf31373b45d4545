// The native build links the component in, so every file name stands for it.

#include "component_object.h"
#include "external_component.h"
#include "platform/text_1251.h"

namespace morvanix::testhost {

using namespace morvanix::literals;

bool LoadExternalComponent(std::string_view path, std::string& error) {
  if (LoadComponent().Code == S_OK) return true;
  error = std::string("Не удалось загрузить внешнюю компоненту: "_1251) + std::string(path);
  return false;
}

}  // namespace morvanix::testhost
