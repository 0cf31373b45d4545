#pragma once

// The in-process COM server of Morvanix.dll: one creatable class under the ProgID
// "AddIn.Morvanix", its registry entries and the library-wide state that goes with them. The class
// object itself is served from the level that knows the class's members
// (exchange/table_object_class.h). The DLL's entry points forward here; natively the substitute
// host calls these itself. All of it runs on the host's one thread, without locks.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "host/version.h"
#include "platform/com.h"

namespace morvanix {

// The class identifier of the one creatable class, fixed for good:
// {AAAFCDFD-BC87-44B2-AD8C-27DE29A9E1B4}. The host finds the class through the ProgID.
inline const CLSID CLSID_Morvanix = {
    0xAAAFCDFD, 0xBC87, 0x44B2, {0xAD, 0x8C, 0x27, 0xDE, 0x29, 0xA9, 0xE1, 0xB4}};
inline constexpr std::string_view kClassIdText = "{AAAFCDFD-BC87-44B2-AD8C-27DE29A9E1B4}";

inline constexpr std::string_view kServerName = "AddIn";
inline constexpr std::string_view kClassName = "Morvanix";
inline constexpr std::string_view kProgId = "AddIn.Morvanix";
// The description of the class and of its ProgID: "Morvanix " followed by the version
// (host/version.h), put together at compile time.
inline constexpr auto kDescriptionChars = [] {
  constexpr std::string_view prefix = "Morvanix ";
  std::array<char, prefix.size() + kVersion.size()> chars{};
  std::copy(kVersion.begin(), kVersion.end(), std::copy(prefix.begin(), prefix.end(), chars.begin()));
  return chars;
}();
inline constexpr std::string_view kDescription(kDescriptionChars.data(), kDescriptionChars.size());
// The file the library is loaded from; its directory is ModuleDirectory.
inline constexpr const char* kModuleFileName = "Morvanix.dll";

// Library start: computes ModuleDirectory and binds the host's value library (which stays unbound
// when the host has none). Called once per load (by DllMain, or natively by the substitute host or
// a test). Never throws.
void LibraryStart();

// Library stop (FreeLibrary): forgets the library-wide state and frees the value bridge's scratch
// host objects through the host's library, which the host keeps loaded (DllMain does not call it
// at process exit, when the host's libraries may be gone). Objects still alive keep working on
// what they own.
void LibraryStop();

// The directory of the loaded library with a trailing "\", as LibraryStart computed it (empty
// before the first start).
const std::string& ModuleDirectory();

// The directory part of path (everything before its last "\" or "/") with one trailing "\".
std::string DirectoryOfPath(std::string_view path);

// DllCanUnloadNow: S_OK when no object of the library lives and no LockServer lock is held,
// S_FALSE otherwise.
HRESULT ServerCanUnloadNow();

// DllRegisterServer: writes the class and ProgID keys under HKEY_CLASSES_ROOT, and on Windows
// registers the type library embedded in the module. SELFREG_E_CLASS when the registry refuses.
HRESULT ServerRegister();

// DllUnregisterServer: removes exactly the keys ServerRegister wrote (and the type library).
HRESULT ServerUnregister();

}  // namespace morvanix
