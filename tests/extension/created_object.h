#pragma once

// A table object made through the class factory, as the host makes it, attached to a fake host,
// with calls by member name through its IScriptExtension.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../host/fake_host.h"
#include "exchange/table_object_class.h"
#include "extension/my_object.h"
#include "host/com_server.h"
#include "platform/com.h"
#include "platform/variant_value.h"
#include "support/extension_calls.h"

namespace morvanix::testing {

class TCreatedObject {
 public:
  // A table object: instance 1, the first after the registration instance.
  explicit TCreatedObject(TFakeHost& host) : TCreatedObject(host, 1) {}
  // The object with the given instance number (0 is the registration instance); objects made
  // after it count on from there.
  TCreatedObject(TFakeHost& host, int32_t instanceNumber) {
    TAddInObject::SetNextInstanceNumber(instanceNumber);
    void* factory = nullptr;
    EXPECT_EQ(ServerGetClassObject(CLSID_Morvanix, IID_IClassFactory, &factory), S_OK);
    void* init = nullptr;
    EXPECT_EQ(static_cast<IClassFactory*>(factory)->CreateInstance(nullptr, IID_IComponentInit,
                                                                   &init),
              S_OK);
    static_cast<IClassFactory*>(factory)->Release();
    Init = static_cast<IComponentInit*>(init);
    void* extension = nullptr;
    EXPECT_EQ(Init->QueryInterface(IID_IScriptExtension, &extension), S_OK);
    Extension = static_cast<IScriptExtension*>(extension);
    EXPECT_EQ(Init->Attach(&host.Connection), S_OK);
  }
  TCreatedObject(const TCreatedObject&) = delete;
  TCreatedObject& operator=(const TCreatedObject&) = delete;
  ~TCreatedObject() {
    Init->Detach();
    Extension->Release();
    Init->Release();
  }

  TMyObject& Object() const { return *static_cast<TMyObject*>(static_cast<TAddInObject*>(Init)); }

  long Method(std::string_view name) const {
    long index = -1;
    EXPECT_EQ(Calls().FindMethod(name, index), S_OK);
    return index;
  }
  long Property(std::string_view name) const { return Calls().Property(name); }

  // CallFunction of the member name with args; the answer code, the value in result.
  HRESULT Call(std::string_view name, std::initializer_list<platform::TVariant> args,
               platform::TVariant& result) const {
    return Calls().Call(Method(name), args, result);
  }
  HRESULT Read(std::string_view name, platform::TVariant& value) const {
    return Calls().Read(Property(name), value);
  }
  HRESULT Write(std::string_view name, platform::TVariant value) const {
    return Calls().Write(Property(name), std::move(value));
  }
  TExtensionCalls Calls() const { return TExtensionCalls(Extension); }

  IComponentInit* Init = nullptr;
  IScriptExtension* Extension = nullptr;
};

}  // namespace morvanix::testing
