#pragma once

// The host's automation object: an IDispatch around a host context, laid out as the host's own
// export contexts are, because the component's value bridge reads the context pointer straight out
// of the object: word 0 is the interface table, word 1 the reference count, word 2 the context.
// All automation objects of the host share this one class and so one interface table, which lets
// the bridge tell them from foreign objects.

#include <cstddef>
#include <cstdint>

#include "host_context.h"
#include "platform/com.h"

namespace morvanix::testhost {

// Where the context pointer lies in every automation object of the host: the third pointer-sized
// word, byte 8 in the 32-bit build.
inline constexpr std::size_t kExportContextOffset = 2 * sizeof(void*);
static_assert(sizeof(void*) != 4 || kExportContextOffset == 8);

MORVANIX_COM_CLASSES_BEGIN

class THostExportObject final : public IDispatch {
 public:
  // A new automation object holding one reference on context, answered with one reference of its
  // own for the caller.
  static IDispatch* Make(THostContext* context);

  // The context of an automation object of this host, or null for any other object.
  static THostContext* ContextOf(IDispatch* object);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID locale, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID iid, LPOLESTR* names, UINT nameCount, LCID locale,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID iid, LCID locale, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argumentError) override;

 private:
  explicit THostExportObject(THostContext* context);
  ~THostExportObject();
  static void CheckLayout();  // holds the static_assert of the layout above

  uintptr_t RefCount = 1;  // word 1
  THostContext* Context;   // word 2: the host's object, one reference held
};

MORVANIX_COM_CLASSES_END

inline void THostExportObject::CheckLayout() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static_assert(offsetof(THostExportObject, Context) == kExportContextOffset);
#pragma GCC diagnostic pop
  static_assert(sizeof(THostExportObject) == 3 * sizeof(void*));
}

}  // namespace morvanix::testhost
