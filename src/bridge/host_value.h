#pragma once

// THostValue: the owner of one host value (CValue), for the component's bridge and for the
// substitute host alike. Each side binds the library on its own; the owner is given the
// constructor and destructor that side bound.

#include <cstdlib>

#include "bridge/host_library_abi.h"

namespace morvanix {

// Owns one host value: a block of hostlib::kValueBlockSize bytes from the C runtime heap (the
// host's heap) on which the library's constructor ran. The owner runs the library's destructor
// and frees the block exactly once. Moves hand the value on; Detach() gives it up to a raw
// pointer.
class THostValue {
 public:
  THostValue() = default;  // owns nothing
  // A new empty value made by construct; owns nothing when the block cannot be had (Get() is null).
  THostValue(hostlib::CValue_ConstructFn construct, hostlib::CValue_DestructFn destruct)
      : Destruct(destruct) {
    void* block = std::malloc(hostlib::kValueBlockSize);
    if (block != nullptr) Value = construct(static_cast<CValue*>(block));
  }
  THostValue(const THostValue&) = delete;
  THostValue& operator=(const THostValue&) = delete;
  THostValue(THostValue&& other) noexcept : Value(other.Value), Destruct(other.Destruct) {
    other.Value = nullptr;
  }
  THostValue& operator=(THostValue&& other) noexcept {
    if (this != &other) {
      Reset();
      Value = other.Detach();
      Destruct = other.Destruct;
    }
    return *this;
  }
  ~THostValue() { Reset(); }

  CValue* Get() const { return Value; }
  explicit operator bool() const { return Value != nullptr; }
  // Hands the value to the caller, who now destroys it and frees its block; this owns nothing.
  CValue* Detach() {
    CValue* value = Value;
    Value = nullptr;
    return value;
  }
  // Destroys the value and frees its block; this owns nothing.
  void Reset() {
    CValue* value = Detach();
    if (value == nullptr) return;
    Destruct(value);
    std::free(value);
  }

 private:
  CValue* Value = nullptr;
  hostlib::CValue_DestructFn Destruct = nullptr;
};

}  // namespace morvanix
