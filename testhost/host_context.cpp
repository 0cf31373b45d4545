#include "host_context.h"

namespace morvanix::testhost {

void THostContext::DecRef() {
  if (--RefCount == 0) delete this;
}

HRESULT THostContext::QueryExtraInterface(REFIID, void** object) {
  *object = nullptr;
  return E_NOINTERFACE;
}

}  // namespace morvanix::testhost
