// Module paths and the process-wide table of named modules and exports of the native build.

#include <unistd.h>

#include <map>
#include <memory>
#include <string>

#include "platform/case_1251.h"
#include "platform/module_path.h"
#include "platform/native/native_platform.h"
#include "platform/wide_text.h"

namespace morvanix::platform {
namespace {

struct TNativeModule {
  std::map<std::string, void*> Exports;  // by exact export name, as GetProcAddress matches
};

// Process-wide: created at first use, lives until the process ends.
std::string& ModulePathOverride() {
  static std::string path;
  return path;
}

std::map<std::string, std::unique_ptr<TNativeModule>>& Modules() {
  static std::map<std::string, std::unique_ptr<TNativeModule>> modules;
  return modules;
}

// Module names match without case, and a name without an extension means the ".dll" file.
std::string ModuleKey(const char* name) {
  std::string key = LowerText(name);
  if (key.find('.') == std::string::npos) key += ".dll";
  return key;
}

std::string ExecutablePath() {
  char buffer[4096];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
  return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

}  // namespace

void SetNativeModulePath(std::string path) { ModulePathOverride() = std::move(path); }

std::string ModuleFileName(const char*) {
  if (!ModulePathOverride().empty()) return ModulePathOverride();
  return ExecutablePath();
}

std::basic_string<OLECHAR> ModuleFilePath(const char* moduleName) {
  return TextToWide(ModuleFileName(moduleName));
}

void RegisterNativeExport(const char* module, const char* name, void* address) {
  std::unique_ptr<TNativeModule>& entry = Modules()[ModuleKey(module)];
  if (!entry) entry = std::make_unique<TNativeModule>();
  entry->Exports[name] = address;
}

void* FindModule(const char* name) {
  if (name == nullptr) return nullptr;
  auto found = Modules().find(ModuleKey(name));
  return found == Modules().end() ? nullptr : found->second.get();
}

void* FindExport(void* module, const char* name) {
  if (module == nullptr || name == nullptr) return nullptr;
  // Only a handle that FindModule gave out is looked into.
  for (auto& [key, entry] : Modules()) {
    if (entry.get() != module) continue;
    auto found = entry->Exports.find(name);
    return found == entry->Exports.end() ? nullptr : found->second;
  }
  return nullptr;
}

}  // namespace morvanix::platform
