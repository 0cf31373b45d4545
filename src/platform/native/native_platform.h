#pragma once

// Native-build-only hooks of the platform layer, for tests and the substitute host. Nothing here
// exists in the Windows build.

#include <cstdint>
#include <string>
#include <string_view>

namespace morvanix::platform {

// Makes ModuleFileName answer path for every module name (empty: back to the executable's path).
void SetNativeModulePath(std::string path);

// Adds an export to the process-wide table of named modules, creating the module entry when it is
// new; FindModule and FindExport then find it. A second registration of a name replaces the address.
void RegisterNativeExport(const char* module, const char* name, void* address);

// Makes AddressSpaceBytes answer bytes, as a 32-bit process's would (0: back to the 64-bit
// process's own).
void SetNativeAddressSpace(uint64_t bytes);

// Forgets every key of the in-memory registry.
void RegistryClearAll();

// Makes the in-memory registry refuse every write to key and the keys below it, as a registry
// without the rights would (empty: refuse nothing).
void SetNativeRegistryRefusal(std::string_view key);

}  // namespace morvanix::platform
