#pragma once

// An automation object that is not the host's, for tests of the road from automation objects to
// host contexts: reading its inside as the host's would be reading anything.

#include <cstdint>

#include "memberless_dispatch.h"

namespace morvanix::testing {

MORVANIX_COM_CLASSES_BEGIN
class TForeignObject final : public TMemberlessDispatch {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // Looks like a host automation object from the outside: a pointer where the context would be.
  uintptr_t Words[2] = {1, 0xDEADBEEF};
};
MORVANIX_COM_CLASSES_END

}  // namespace morvanix::testing
