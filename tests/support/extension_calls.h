#pragma once

// Calls on a component object's IScriptExtension as the host's engine makes them once it has
// resolved the names: a member's index looked up by its name, the arguments of a call put in a
// parameter array made for that call. For the tests and benchmarks that call the interface
// directly; the scenario tests, the fuzzers and the runner go through the substitute host.

#include <initializer_list>
#include <span>
#include <string_view>

#include "host/extension_protocol.h"
#include "platform/com.h"
#include "platform/safe_array.h"
#include "platform/variant_value.h"

namespace morvanix::testing {

class TExtensionCalls {
 public:
  // Calls extension, which the caller keeps alive.
  explicit TExtensionCalls(IScriptExtension* extension) : Extension(extension) {}

  // LookupMethod / LookupProperty of name and its answer; index is what the look-up leaves there.
  HRESULT FindMethod(std::string_view name, long& index) const {
    platform::TBstr text(name);
    return Extension->LookupMethod(text.Get(), &index);
  }
  HRESULT FindProperty(std::string_view name, long& index) const {
    platform::TBstr text(name);
    return Extension->LookupProperty(text.Get(), &index);
  }
  // The index of the method / property name, or -1.
  long Method(std::string_view name) const {
    long index = -1;
    FindMethod(name, index);
    return index;
  }
  long Property(std::string_view name) const {
    long index = -1;
    FindProperty(name, index);
    return index;
  }

  // CallFunction of method with args, the value in result / CallProcedure; the answer code.
  HRESULT Call(long method, std::span<const platform::TVariant> args,
               platform::TVariant& result) const {
    platform::TSafeArray params = platform::TSafeArray::Of(args);
    return Extension->CallFunction(method, result.Out(), params.Ptr());
  }
  HRESULT Call(long method, std::initializer_list<platform::TVariant> args,
               platform::TVariant& result) const {
    return Call(method, std::span<const platform::TVariant>(args.begin(), args.size()), result);
  }
  HRESULT Run(long method, std::initializer_list<platform::TVariant> args) const {
    platform::TSafeArray params = platform::TSafeArray::Of(args);
    return Extension->CallProcedure(method, params.Ptr());
  }
  // ReadProperty / WriteProperty of property; the answer code.
  HRESULT Read(long property, platform::TVariant& value) const {
    return Extension->ReadProperty(property, value.Out());
  }
  HRESULT Write(long property, platform::TVariant value) const {
    return Extension->WriteProperty(property, value.Ptr());
  }

 private:
  IScriptExtension* Extension;
};

}  // namespace morvanix::testing
