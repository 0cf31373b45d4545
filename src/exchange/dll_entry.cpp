// The entry points of Morvanix.dll: DllMain and the four in-process server exports. Each one only
// forwards: to the COM server (host/com_server.h), and for the class object to the class that this
// top level makes (table_object_class.h); nothing here knows what the server serves. The entry
// points sit at the top level because they are the root of the module: everything below is
// reached from them, and nothing below calls up. The host calls these on its own thread with its
// own floating-point state, and no exception may ever reach it, so every entry runs under
// host/com_guard.h.

#include "exchange/table_object_class.h"
#include "host/com_guard.h"
#include "host/com_server.h"
#include "platform/com.h"

namespace {

// True between the library start that DllMain ran and the matching stop, so that a second attach
// notification (there should be none) cannot start the library twice.
bool LibraryStarted = false;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // A library that failed to start refuses to load; a failed stop changes nothing for the caller.
  const BOOL failure = reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
  return morvanix::GuardedCall(failure, [&]() -> BOOL {
    switch (reason) {
      case DLL_PROCESS_ATTACH:
        if (!LibraryStarted) {
          morvanix::LibraryStart();
          LibraryStarted = true;
        }
        break;
      case DLL_PROCESS_DETACH:
        // A null reserved pointer means FreeLibrary. At process exit (non-null) other threads are
        // gone, the host's objects may already be freed and the system reclaims everything anyway:
        // tearing down there could only touch dead memory.
        if (reserved == nullptr && LibraryStarted) {
          LibraryStarted = false;
          morvanix::LibraryStop();
        }
        break;
      default:
        break;
    }
    return TRUE;
  });
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* object) {
  return morvanix::GuardedCall(E_UNEXPECTED, [&] {
    return morvanix::ServerGetClassObject(classId, interfaceId, object);
  });
}

// Anything but S_OK keeps the library loaded.
STDAPI DllCanUnloadNow() { return morvanix::GuardedCall(E_UNEXPECTED, morvanix::ServerCanUnloadNow); }

STDAPI DllRegisterServer() { return morvanix::GuardedCall(E_FAIL, morvanix::ServerRegister); }

STDAPI DllUnregisterServer() { return morvanix::GuardedCall(E_FAIL, morvanix::ServerUnregister); }
