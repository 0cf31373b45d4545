#pragma once

// The registry of live table objects: every TMyObject that has registered its members is known
// here under a 32-bit identity of its own, which is what its GetSelf answers. Numbers that come
// back from the host are looked up here before any object is touched; an identity that names no
// live object finds nothing.

#include <cstdint>

namespace morvanix {

class TMyObject;

// Enters object and answers its new identity, never 0 and never one of another live object.
uint32_t RegisterLiveObject(TMyObject* object);
// Takes the object of identity id out; nothing when id names no live object.
void ForgetLiveObject(uint32_t id);
// Live table objects in the process (for tests and diagnostics).
int32_t LiveObjectCount();

}  // namespace morvanix
