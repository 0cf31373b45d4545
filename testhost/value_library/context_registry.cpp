/*
 * Hands out identities counting up from 1 and maps each to a context held as a bare pointer, with
 * no reference taken. Registering stores, finding reads back and forgetting erases, so an owner
 * must forget a context before freeing it, or lookups would return a dangling pointer.
 */
#include "context_registry.h"

#include <new>
#include <unordered_map>

#include "library_exports.h"

namespace morvanix::testhost {
namespace {

struct TRegistry {
  std::unordered_map<uint32_t, CBLContext*> Contexts;
  uint32_t NextIdentity = 1;
};

TRegistry& Registry() {
  static TRegistry* const registry = new TRegistry;
  return *registry;
}

}  // namespace

CBLContext* FindRegisteredContext(uint32_t identity) {
  auto found = Registry().Contexts.find(identity);
  return found == Registry().Contexts.end() ? nullptr : found->second;
}

}  // namespace morvanix::testhost

using morvanix::testhost::Registry;

uint32_t TestHostRegisterContext(morvanix::CBLContext* context) {
  if (context == nullptr) return 0;
  try {
    // The number is used up even if the insert below throws; 0 stands for failure.
    uint32_t identity = Registry().NextIdentity++;
    Registry().Contexts[identity] = context;
    return identity;
  } catch (...) {
    return 0;
  }
}

void TestHostForgetContext(uint32_t identity) { Registry().Contexts.erase(identity); }
