#pragma once

// A table object of the linked component for the benchmarks, made and attached as the host makes
// it, with its members called by name as the host's engine calls them.

#include <initializer_list>
#include <string_view>

#include "application_context.h"
#include "component_object.h"
#include "exchange/table_object_class.h"
#include "host/extension_protocol.h"
#include "platform/com.h"
#include "platform/variant_value.h"
#include "support/extension_calls.h"

namespace morvanix::bench {

// One table object of the linked component, with its members resolved by name once.
class TMemberTable {
 public:
  TMemberTable() {
    testhost::SetComponentSource(ServerCreateInstance);
    if (testhost::LoadComponent().Code != S_OK || ServerCreateInstance(Init) != S_OK) return;
    IDispatch* connection = testhost::MakeConnection();
    Init->Attach(connection);
    connection->Release();
    Init->QueryInterface(IID_IScriptExtension, reinterpret_cast<void**>(&Extension));
  }
  TMemberTable(const TMemberTable&) = delete;
  TMemberTable& operator=(const TMemberTable&) = delete;
  ~TMemberTable() {
    if (Extension != nullptr) Extension->Release();
    if (Init != nullptr) {
      Init->Detach();
      Init->Release();
    }
  }

  explicit operator bool() const { return Extension != nullptr; }
  IScriptExtension* operator->() const { return Extension; }

  long Method(std::string_view name) const { return Calls().Method(name); }
  long Property(std::string_view name) const { return Calls().Property(name); }
  // A function call with the given arguments; false when it failed.
  bool Call(long method, std::initializer_list<platform::TVariant> args, platform::TVariant& result) const {
    return Calls().Call(method, args, result) == S_OK;
  }
  bool Run(long method, std::initializer_list<platform::TVariant> args) const {
    return Calls().Run(method, args) == S_OK;
  }

 private:
  testing::TExtensionCalls Calls() const { return testing::TExtensionCalls(Extension); }

  IComponentInit* Init = nullptr;
  IScriptExtension* Extension = nullptr;
};

}  // namespace morvanix::bench
