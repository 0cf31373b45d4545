#pragma once

// String values under HKEY_CLASSES_ROOT, for COM registration. Key paths use backslashes
// ("CLSID\\{...}\\InprocServer32"); names and values are 1251 text; keys and value names compare
// without regard to case. Windows uses the registry; the native build keeps an in-memory map so that
// tests can read back what registration wrote.

#include <string>
#include <string_view>

#include "platform/com.h"

namespace morvanix::platform {

// Creates key (and its parents) when missing and sets its string value; an empty valueName sets the
// key's default value. False when the registry refuses.
bool RegistrySetString(std::string_view key, std::string_view valueName, std::string_view value);

// RegistrySetString with a UTF-16 value, for texts that 1251 may not hold (file paths). The native
// build keeps the value as 1251 text.
bool RegistrySetWideString(std::string_view key, std::string_view valueName,
                           std::basic_string_view<OLECHAR> value);

// Deletes key with all its subkeys and values. True when the key is gone afterwards (also when it
// never existed); false when the registry refuses.
bool RegistryDeleteTree(std::string_view key);

// Reads a string value (empty valueName: the default value) into out. False when the key or value
// is missing or not a string; out is then left as it was.
bool RegistryGetString(std::string_view key, std::string_view valueName, std::string& out);

// RegistryGetString in UTF-16.
bool RegistryGetWideString(std::string_view key, std::string_view valueName,
                           std::basic_string<OLECHAR>& out);

// True when the key exists.
bool RegistryKeyExists(std::string_view key);

}  // namespace morvanix::platform
