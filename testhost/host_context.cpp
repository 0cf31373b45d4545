/*
 * Routes calls arriving through a library context to the virtual members of the host object behind
 * it. The face's operations table and hooks point to static functions that find the object through
 * Face.Owner, run its member and turn the outcome into a plain code. The constructor fills in the
 * face before registering it with the library, and the destructor gives the registration number
 * back. The reference count decides when the object is deleted.
 */
#include "host_context.h"

#include <new>
#include <string>

#include "value_library_binding.h"

namespace morvanix::testhost {

// The operations table and hooks of every context; they catch everything, since nothing may
// throw into the value library or the component.
struct THostContextAccess {
  static THostContext* Of(CBLContext* self) {
    // The cast holds only for a face that the THostContext constructor filled in; FromContext
    // checks for that before it comes here.
    return static_cast<THostContext*>(FaceOf(self)->Owner);
  }

  static void MORVANIX_THISCALL IncrRef(CBLContext* self) { Of(self)->IncRef(); }
  // This may delete the context, so self must not be used after it.
  static void MORVANIX_THISCALL DecrRef(CBLContext* self) { Of(self)->DecRef(); }
  static const CType* MORVANIX_THISCALL GetType(CBLContext* self) {
    // The answer points into the face itself and is valid only while the context lives.
    return reinterpret_cast<const CType*>(&FaceOf(self)->Type);
  }
  static int MORVANIX_THISCALL GetNProps(CBLContext* self) {
    try {
      return Of(self)->GetNProps();
    } catch (...) {
      return 0;
    }
  }
  static const char* MORVANIX_THISCALL GetPropName(CBLContext* self, int index, int) {
    try {
      // The pointer is handed on as it is, so an override must return text that outlives its own
      // call.
      return Of(self)->GetPropName(index);
    } catch (...) {
      return nullptr;
    }
  }
  static int MORVANIX_THISCALL GetPropVal(CBLContext* self, int index, CValue* value) {
    try {
      return Of(self)->GetPropVal(index, value) ? 1 : 0;
    } catch (...) {
      return 0;
    }
  }
  static int MORVANIX_THISCALL FindMethod(CBLContext* self, const char* name) {
    try {
      // A null name is answered here because a string_view cannot be built from a null pointer.
      return name == nullptr ? -1 : Of(self)->FindMethod(name);
    } catch (...) {
      return -1;
    }
  }
  static int MORVANIX_THISCALL CallAsProc(CBLContext* self, int index, CValue** arguments) {
    try {
      return Of(self)->CallAsProc(index, arguments) ? 1 : 0;
    } catch (...) {
      return 0;
    }
  }
  static int MORVANIX_THISCALL CallAsFunc(CBLContext* self, int index, CValue* result,
                                          CValue** arguments) {
    try {
      return Of(self)->CallAsFunc(index, result, arguments) ? 1 : 0;
    } catch (...) {
      return 0;
    }
  }
  static int MORVANIX_THISCALL GetValue(CBLContext* self, CValue* value) {
    try {
      return Of(self)->GetOwnValue(value) ? 1 : 0;
    } catch (...) {
      return 0;
    }
  }

  static HRESULT FindMemberHook(CBLContext* self, const char* name, std::size_t length,
                                DISPID* id) {
    try {
      // The name comes with its length, so it need not end in a zero byte.
      return Of(self)->FindMember(std::string_view(name, length), *id);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }
  static HRESULT InvokeHook(CBLContext* self, DISPID id, WORD flags, const DISPPARAMS* params,
                            VARIANT* result) {
    try {
      return Of(self)->Invoke(id, flags, *params, result);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    } catch (...) {
      return E_FAIL;
    }
  }
  static HRESULT QueryExtraInterfaceHook(CBLContext* self, REFIID iid, void** object) {
    try {
      return Of(self)->QueryExtraInterface(iid, object);
    } catch (...) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
  }
  static const char* PresentationHook(CBLContext* self) {
    THostContext* context = Of(self);
    try {
      // Presentation returns a temporary, so the text is kept in the context: the pointer handed
      // out holds until the next presentation call on the same context or its deletion. After a
      // throw the answer is an empty text, not null.
      context->PresentationText = context->Presentation();
    } catch (...) {
      context->PresentationText.clear();
    }
    return context->PresentationText.c_str();
  }

  // The entries are matched to the fields by position. IncrRef and DecrRef have the same
  // signature, so swapping them would still compile.
  static constexpr CBLContextOperations kOperations = {
      IncrRef, DecrRef, GetType, GetNProps, GetPropName, GetPropVal,
      FindMethod, CallAsProc, CallAsFunc, GetValue};
  static constexpr THostContextHooks kHooks = {FindMemberHook, InvokeHook,
                                               QueryExtraInterfaceHook, PresentationHook};
};

THostContext::THostContext(uint16_t typeCode, char kindLetter, std::string_view kindName)
    : Face{}, KindName(kindName) {
  Face.Base.Operations = &THostContextAccess::kOperations;
  Face.Hooks = &THostContextAccess::kHooks;
  Face.Owner = this;
  Face.KindLetter = kindLetter;
  Face.Type.Code = typeCode;
  // Points at this object's own string, which is built after Face and therefore cannot be used in
  // Face's initializer.
  Face.KindName = KindName.c_str();
  const TValueLibrary& library = ValueLibrary();
  // Comes last, so that the library receives a finished face. Without the function Identity stays
  // 0, which the destructor reads as not registered.
  if (library.TestHostRegisterContext != nullptr) Face.Identity = library.TestHostRegisterContext(AsContext());
}

THostContext::~THostContext() {
  const TValueLibrary& library = ValueLibrary();
  if (Face.Identity != 0 && library.TestHostForgetContext != nullptr) library.TestHostForgetContext(Face.Identity);
}

THostContext* THostContext::FromContext(CBLContext* context) {
  // The address of the operations table serves as the type mark: a context with another table is
  // not one of ours, and its owner must not be read.
  if (context == nullptr || context->Operations != &THostContextAccess::kOperations) return nullptr;
  return THostContextAccess::Of(context);
}

void THostContext::DecRef() {
  // The count starts at 0, so the first IncRef makes it 1 and the matching DecRef deletes the
  // object. The virtual destructor lets the derived part go too.
  if (--RefCount == 0) delete this;
}

HRESULT THostContext::QueryExtraInterface(REFIID, void** object) {
  *object = nullptr;
  return E_NOINTERFACE;
}

bool THostContext::GetOwnValue(CValue* value) {
  return ValueLibrary().CValue_AssignContext(value, AsContext()) != 0;
}

}  // namespace morvanix::testhost
