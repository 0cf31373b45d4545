#pragma once

// The library's registry of live contexts by identity: the saved form of an object names its
// identity, and loading looks the identity up here. Process-wide, created on first use and never
// freed (contexts may outlive any static destructor order).

#include <cstdint>

#include "bridge/host_library_abi.h"

namespace morvanix::testhost {

// The live context of identity, or null.
CBLContext* FindRegisteredContext(uint32_t identity);

}  // namespace morvanix::testhost
