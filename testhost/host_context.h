#pragma once

// The host's own object behind one of its automation objects: it knows its member names and runs
// them. Every automation object the substitute host hands out (application context, connection,
// wrapped component objects, probe objects) is a THostExportObject around one of these.

#include <cstdint>
#include <string_view>

#include "platform/com.h"

namespace morvanix::testhost {

class THostContext {
 public:
  THostContext(const THostContext&) = delete;
  THostContext& operator=(const THostContext&) = delete;

  // The context's own reference count; DecRef frees it at zero. A new context has none.
  void IncRef() { ++RefCount; }
  void DecRef();

  // The identifier of a member name (1251), case-insensitive where the host is; DISP_E_UNKNOWNNAME
  // for a name it does not know. Never writes a message: the component probes objects by name.
  virtual HRESULT FindMember(std::string_view name, DISPID& id) = 0;

  // Runs member id as IDispatch::Invoke does: params as the caller passed them (last argument
  // first), result may be null. Anything but S_OK fails the script statement.
  virtual HRESULT Invoke(DISPID id, WORD flags, const DISPPARAMS& params, VARIANT* result) = 0;

  // Interfaces beyond IUnknown and IDispatch that the automation object answers for this context:
  // a new reference in object, or E_NOINTERFACE.
  virtual HRESULT QueryExtraInterface(REFIID iid, void** object);

 protected:
  THostContext() = default;
  virtual ~THostContext() = default;

 private:
  int32_t RefCount = 0;
};

}  // namespace morvanix::testhost
