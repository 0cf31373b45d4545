#pragma once

// The file path of a loaded module, and look-up of modules and their exports by name.

#include <string>

#include "platform/com.h"

namespace morvanix::platform {

// The whole file path of the loaded module named moduleName (null: the executable), however long,
// in UTF-16. On Windows a module that is not loaded gives the executable's path; an empty path
// means the loader gave none. Natively the executable's path, or the one a test set with
// SetNativeModulePath.
std::basic_string<OLECHAR> ModuleFilePath(const char* moduleName);

// ModuleFilePath as 1251 text (a character that 1251 cannot hold becomes '?').
std::string ModuleFileName(const char* moduleName);

// A loaded module's handle by name (case-insensitive), or null when it is not loaded.
void* FindModule(const char* name);

// The address of an exported function of module (from FindModule), or null when it has none.
void* FindExport(void* module, const char* name);

}  // namespace morvanix::platform
