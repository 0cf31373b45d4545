#pragma once

// The registry of live table objects: every TMyObject that has registered its members is known
// here under a 32-bit identity of its own, which is what its GetSelf answers. Numbers that come
// back from the host are looked up here before any object is touched; an identity that names no
// live object finds nothing.

#include "storage/identity_registry.h"

namespace morvanix {

class TMyObject;

// The registry of the process. Created on first use and never freed (objects may go while the
// process ends); objects enter it in RegisterMembers and leave it in ReleaseMembers.
TIdentityRegistry<TMyObject>& LiveTableObjects();

}  // namespace morvanix
