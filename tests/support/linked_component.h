#pragma once

// New component objects from the component linked into the test program itself (in the Windows
// build too), so that the objects the substitute host creates share the program's live objects and
// tables. The library is started on the first call and stopped when the program ends.

#include <cstdlib>

#include "exchange/table_object_class.h"
#include "host/com_server.h"

namespace morvanix::testing {

inline void StartLinkedLibrary() {
  static const bool started = [] {
    LibraryStart();
    std::atexit(LibraryStop);
    return true;
  }();
  (void)started;
}

inline HRESULT NewLinkedComponent(IComponentInit*& component) {
  component = nullptr;
  StartLinkedLibrary();
  return ServerCreateInstance(component);
}

}  // namespace morvanix::testing
