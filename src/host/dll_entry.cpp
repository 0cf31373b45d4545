// The entry points of Morvanix.dll: DllMain and the four in-process server exports. Each one only
// forwards to the COM server of this folder; nothing here knows what the server serves. The host
// calls these on its own thread with its own floating-point state, and no exception may ever reach
// it, so every entry sets the component's x87 state and catches everything.

#include "host/com_server.h"
#include "platform/com.h"

namespace {

// True between the library start that DllMain ran and the matching stop, so that a second attach
// notification (there should be none) cannot start the library twice.
bool LibraryStarted = false;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  morvanix::platform::TFpuGuard fpu;
  try {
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
  } catch (...) {
    // A library that failed to start refuses to load; a failed stop changes nothing for the caller.
    return reason == DLL_PROCESS_ATTACH ? FALSE : TRUE;
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID classId, REFIID interfaceId, LPVOID* object) {
  morvanix::platform::TFpuGuard fpu;
  try {
    return morvanix::ServerGetClassObject(classId, interfaceId, object);
  } catch (...) {
    return E_UNEXPECTED;
  }
}

STDAPI DllCanUnloadNow() {
  morvanix::platform::TFpuGuard fpu;
  try {
    return morvanix::ServerCanUnloadNow();
  } catch (...) {
    // Anything but S_OK keeps the library loaded.
    return E_UNEXPECTED;
  }
}

STDAPI DllRegisterServer() {
  morvanix::platform::TFpuGuard fpu;
  try {
    return morvanix::ServerRegister();
  } catch (...) {
    return E_FAIL;
  }
}

STDAPI DllUnregisterServer() {
  morvanix::platform::TFpuGuard fpu;
  try {
    return morvanix::ServerUnregister();
  } catch (...) {
    return E_FAIL;
  }
}
