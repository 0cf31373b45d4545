#pragma once

// The component linked into a benchmark program, made through its own class factory: the
// substitute host's component source for programs that measure the component in-process, in both
// builds (the Windows build then needs no registered DLL).

#include "host/com_server.h"
#include "host/extension_protocol.h"
#include "platform/com.h"

namespace morvanix::bench {

inline HRESULT LinkedComponent(IComponentInit*& component) {
  component = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr = ServerGetClassObject(CLSID_Morvanix, IID_IClassFactory,
                                    reinterpret_cast<void**>(&factory));
  if (hr != S_OK) return hr;
  hr = factory->CreateInstance(nullptr, IID_IComponentInit, reinterpret_cast<void**>(&component));
  factory->Release();
  return hr;
}

}  // namespace morvanix::bench
