#pragma once

// The file path of a loaded module, and look-up of modules and their exports by name.

#include <string>

#include "platform/com.h"

namespace morvanix::platform {

// The full file path (1251) of the loaded module named moduleName (null: the executable). On
// Windows a module that is not loaded gives the executable's path; paths are cut at 255 characters.
// Natively the executable's path, or the one a test set with SetNativeModulePath.
std::string ModuleFileName(const char* moduleName);

// A loaded module's handle by name (case-insensitive), or null when it is not loaded.
void* FindModule(const char* name);

// The address of an exported function of module (from FindModule), or null when it has none.
void* FindExport(void* module, const char* name);

}  // namespace morvanix::platform
