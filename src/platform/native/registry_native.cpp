// The native build's registry: an in-memory map of keys under HKEY_CLASSES_ROOT, so that tests can
// read back what registration wrote.

#include <map>
#include <string>

#include "platform/case_1251.h"
#include "platform/native/native_platform.h"
#include "platform/registry.h"
#include "platform/wide_text.h"

namespace morvanix::platform {
namespace {

struct TRegistryKey {
  std::map<std::string, std::string> Values;  // by lower-case value name ("" is the default)
};

// Process-wide, by lower-case key path: created at first use, emptied by RegistryClearAll.
std::map<std::string, TRegistryKey>& Keys() {
  static std::map<std::string, TRegistryKey> keys;
  return keys;
}

// The lower-case key path under which writes are refused (SetNativeRegistryRefusal), or empty.
std::string& RefusedKey() {
  static std::string key;
  return key;
}

bool Refused(const std::string& path) {
  const std::string& refused = RefusedKey();
  return !refused.empty() && (path == refused || path.starts_with(refused + '\\'));
}

}  // namespace

void SetNativeRegistryRefusal(std::string_view key) { RefusedKey() = LowerText(key); }

bool RegistrySetWideString(std::string_view key, std::string_view valueName,
                           std::basic_string_view<OLECHAR> value) {
  return RegistrySetString(key, valueName, WideToText(value.data(), value.size()));
}

bool RegistryGetWideString(std::string_view key, std::string_view valueName,
                           std::basic_string<OLECHAR>& out) {
  std::string value;
  if (!RegistryGetString(key, valueName, value)) return false;
  out = TextToWide(value);
  return true;
}

bool RegistrySetString(std::string_view key, std::string_view valueName, std::string_view value) {
  if (key.empty()) return false;
  std::string path = LowerText(key);
  if (Refused(path)) return false;
  // Parents exist as keys of their own, as RegCreateKeyEx makes them.
  for (size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1))
    Keys()[path.substr(0, slash)];
  Keys()[path].Values[LowerText(valueName)] = std::string(value);
  return true;
}

bool RegistryDeleteTree(std::string_view key) {
  if (key.empty()) return false;
  std::string path = LowerText(key);
  std::string prefix = path + '\\';
  auto& keys = Keys();
  keys.erase(path);
  for (auto it = keys.lower_bound(prefix); it != keys.end() && it->first.starts_with(prefix);)
    it = keys.erase(it);
  return true;
}

bool RegistryGetString(std::string_view key, std::string_view valueName, std::string& out) {
  auto found = Keys().find(LowerText(key));
  if (found == Keys().end()) return false;
  auto value = found->second.Values.find(LowerText(valueName));
  if (value == found->second.Values.end()) return false;
  out = value->second;
  return true;
}

bool RegistryKeyExists(std::string_view key) { return Keys().count(LowerText(key)) != 0; }

void RegistryClearAll() { Keys().clear(); }

}  // namespace morvanix::platform
