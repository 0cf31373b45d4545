#pragma once

// The substitute host's value library as the host has it before the component loads: its modules
// in the process and the component's bridge bound to them, for test programs of host values.

#include "bridge/host_value_bridge.h"
#include "value_library_binding.h"

namespace morvanix::testing {

// Loads the library's modules and binds the bridge; HostLibraryBound() tells whether it took.
inline void BindSubstituteHostLibrary() {
  testhost::LoadValueLibraryModules();
  BindHostLibrary();
}

}  // namespace morvanix::testing
