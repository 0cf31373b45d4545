#pragma once

// The class factory of the one creatable class. It makes each object with the maker it is given,
// so that the level that knows the object's members (exchange/table_object_class.cpp) makes it,
// and nothing here calls up into that level.

#include <cstdint>

#include "host/add_in_object.h"
#include "platform/com.h"

namespace morvanix {

MORVANIX_COM_CLASSES_BEGIN

// A process-wide object that is never freed: references do not matter. Every request makes a new
// object; aggregation is refused.
class TClassFactory final : public IClassFactory {
 public:
  // Makes a new object of the class, holding one reference; throws what allocation throws.
  using TObjectMaker = TAddInObject* (*)();

  explicit constexpr TClassFactory(TObjectMaker makeObject) : MakeObject(makeObject) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID interfaceId,
                                           void** object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

  // LockServer(TRUE) calls not yet undone, of every factory of the library.
  static int32_t Locks();

 private:
  TObjectMaker MakeObject;
};

MORVANIX_COM_CLASSES_END

}  // namespace morvanix
