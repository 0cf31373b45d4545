#pragma once

// A host value owned by a test, made and freed through the component's bridge.

#include "bridge/host_value_bridge.h"

namespace morvanix::testing {

class TTestValue {
 public:
  TTestValue() : Value(HostValueCreate()) {}
  TTestValue(const TTestValue&) = delete;
  TTestValue& operator=(const TTestValue&) = delete;
  ~TTestValue() { HostValueFree(Value); }
  CValue* get() const { return Value; }

 private:
  CValue* Value;
};

}  // namespace morvanix::testing
