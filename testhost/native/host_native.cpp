// The native build's host: the component's library is linked in, so objects come from its class
// factory, and the platform's message boxes are handed straight to the message window.

#include <cstdlib>
#include <string>

#include "component_object.h"
#include "exchange/table_object_class.h"
#include "host/com_server.h"
#include "host_platform.h"
#include "message_window.h"
#include "platform/message_box.h"
#include "value_library/library_exports.h"
#include "value_library_binding.h"

namespace morvanix::testhost {
namespace {

void RecordMessageBox(std::string_view text, std::string_view caption) {
  MessageWindow().AddMessageBox(std::string(text), std::string(caption));
}

// The library is "loaded" once per process, as the DLL would be, and stopped at exit.
void StartLibrary() {
  static const bool started = [] {
    morvanix::LibraryStart();
    std::atexit(morvanix::LibraryStop);
    return true;
  }();
  (void)started;
}

}  // namespace

void LoadValueLibraryModules() { RegisterValueLibraryExports(); }

void StartHostPlatform() {
  platform::SetMessageBoxObserver(RecordMessageBox);
  ValueLibrary();
}

HRESULT CreateComponentInstance(IComponentInit*& component) {
  component = nullptr;
  StartHostPlatform();
  StartLibrary();
  return morvanix::ServerCreateInstance(component);
}

}  // namespace morvanix::testhost
