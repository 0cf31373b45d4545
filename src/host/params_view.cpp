#include "host/params_view.h"

namespace morvanix {

const VARIANT& TParamsView::Empty() {
  static const VARIANT empty = [] {
    VARIANT v;
    VariantInit(&v);
    return v;
  }();
  return empty;
}

// The dimensions and bounds are read from the array's descriptor, which a one-dimensional array
// fills as its bound functions answer; the element type and the lock go through the host's calls.
void TParamsView::ReadThroughCalls(SAFEARRAY* params) {
  if (params->cDims != 1) return;
  VARTYPE type = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(params, &type)) || type != VT_VARIANT) return;
  const LONG lower = params->rgsabound[0].lLbound;
  const LONG upper =
      static_cast<LONG>(static_cast<int64_t>(lower) + params->rgsabound[0].cElements - 1);
  if (upper < lower) return;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(params, &data)) || data == nullptr) return;
  Locked = params;
  Items = static_cast<const VARIANT*>(data);
  Size = static_cast<int32_t>(static_cast<int64_t>(upper) - lower + 1);
}

}  // namespace morvanix
