// The native build's stand-in for loading BkEnd.dll and Type32.dll: every export of the library
// under its module and name, in the platform's table of named modules.

#include "value_library/library_exports.h"
#include "platform/native/native_platform.h"

namespace morvanix::testhost {
namespace {

template <typename Function>
void Register(const char* module, const char* name, Function* function) {
  platform::RegisterNativeExport(module, name, reinterpret_cast<void*>(function));
}

void RegisterAll() {
#define MORVANIX_REGISTER_EXPORT(module, function, name) \
  Register(hostlib::k##module##Module, name, function);
  MORVANIX_HOST_LIBRARY_EXPORTS(MORVANIX_REGISTER_EXPORT)
  MORVANIX_SUBSTITUTE_LIBRARY_EXPORTS(MORVANIX_REGISTER_EXPORT)
#undef MORVANIX_REGISTER_EXPORT
}

}  // namespace

void RegisterValueLibraryExports() {
  static const bool registered = (RegisterAll(), true);
  (void)registered;
}

}  // namespace morvanix::testhost
