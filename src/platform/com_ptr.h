#pragma once

// Owner of one reference on a COM interface, so that every reference taken is given back exactly
// once.

#include "platform/com.h"

namespace morvanix::platform {

// Holds one reference on an interface of type I (or null) and releases it when it goes. Adopt()
// takes over a reference the caller holds, Share() takes a new one, Detach() hands the reference
// to the caller, Out() is the slot of an out-parameter that hands one back.
template <typename I>
class TComPtr {
 public:
  TComPtr() = default;
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  TComPtr(TComPtr&& other) noexcept : Pointer(other.Detach()) {}
  TComPtr& operator=(TComPtr&& other) noexcept {
    if (this != &other) Reset(other.Detach());
    return *this;
  }
  ~TComPtr() { Reset(); }

  // Takes over one reference the caller held; the caller must not release it.
  static TComPtr Adopt(I* owned) {
    TComPtr pointer;
    pointer.Pointer = owned;
    return pointer;
  }
  // Takes a reference of its own on object (null stays null).
  static TComPtr Share(I* object) {
    if (object != nullptr) object->AddRef();
    return Adopt(object);
  }

  I* Get() const { return Pointer; }
  I* operator->() const { return Pointer; }
  explicit operator bool() const { return Pointer != nullptr; }

  // Hands the reference to the caller, who now releases it; this holds nothing.
  I* Detach() {
    I* pointer = Pointer;
    Pointer = nullptr;
    return pointer;
  }
  // Releases the reference held and holds owned instead. The member is cleared before Release
  // runs, so a Release that calls back into the holder finds it empty.
  void Reset(I* owned = nullptr) {
    I* old = Pointer;
    Pointer = owned;
    if (old != nullptr) old->Release();
  }
  // Releases the reference held and answers the slot for an out-parameter that hands one back.
  I** Out() {
    Reset();
    return &Pointer;
  }

 private:
  I* Pointer = nullptr;
};

}  // namespace morvanix::platform
