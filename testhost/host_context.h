#pragma once

// The host's own object behind one of its automation objects. Every automation object the
// substitute host hands out (application context, connection, wrapped component objects, probe
// objects, collections) is an export context of the value library around one of these.
//
// A context is a CBLContext of the library: its face (AsContext) starts with the table of the
// host's context operations, which run the virtual members below; the late-bound calls of its
// automation object run FindMember and Invoke.

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/host_library_abi.h"
#include "platform/com.h"
#include "value_library/context_face.h"

namespace morvanix::testhost {

class THostContext {
 public:
  THostContext(const THostContext&) = delete;
  THostContext& operator=(const THostContext&) = delete;

  // The context's own reference count; DecRef frees it at zero. A new context has none.
  void IncRef() { ++RefCount; }
  void DecRef();
  // The count itself, for tests that check who holds the context.
  int32_t References() const { return RefCount; }

  // The context as the value library and the component see it.
  CBLContext* AsContext() { return &Face.Base; }
  // The substitute host's context behind a library context, or null for any other.
  static THostContext* FromContext(CBLContext* context);

  // The stable number the library saves this object under.
  uint32_t Identity() const { return Face.Identity; }

  // The identifier of a member name (1251), case-insensitive where the host is; DISP_E_UNKNOWNNAME
  // for a name it does not know. Never writes a message: the component probes objects by name.
  virtual HRESULT FindMember(std::string_view name, DISPID& id) = 0;

  // Runs member id as IDispatch::Invoke does: params as the caller passed them (last argument
  // first), result may be null. Anything but S_OK fails the script statement.
  virtual HRESULT Invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) = 0;

  // Interfaces beyond IUnknown and IDispatch that the automation object answers for this context:
  // a new reference in object, or E_NOINTERFACE.
  virtual HRESULT QueryExtraInterface(REFIID iid, void** object);

  // The host's context operations. Failures answer false (or -1, or null); they may throw, and
  // the operations table turns a throw into a failure.
  virtual int GetNProps() { return 0; }
  virtual const char* GetPropName(int) { return nullptr; }
  virtual bool GetPropVal(int, CValue*) { return false; }
  virtual int FindMethod(std::string_view) { return -1; }
  virtual bool CallAsProc(int, CValue**) { return false; }
  virtual bool CallAsFunc(int, CValue*, CValue**) { return false; }
  // The value the object stands for: by default a value holding the object itself.
  virtual bool GetOwnValue(CValue* value);
  // The presentation text (1251).
  virtual std::string Presentation() { return "Object"; }

 protected:
  // typeCode: the code GetType answers (100 for any other object). A catalog item, document or
  // enumeration gives the letter and kind name of its saved form (kind: 1251, no quotes).
  explicit THostContext(uint16_t typeCode = hostlib::kTypeObject, char kindLetter = 0,
                        std::string_view kindName = {});
  virtual ~THostContext();

  // The CValueTable slot of the face, used by the value table.
  CValueTable* TableSlot() { return reinterpret_cast<CValueTable*>(&Face.Table); }

 private:
  friend struct THostContextAccess;

  THostContextFace Face;
  std::string KindName;  // Face.KindName points here
  int32_t RefCount = 0;
  std::string PresentationText;  // the last answer of the presentation hook
};

}  // namespace morvanix::testhost
