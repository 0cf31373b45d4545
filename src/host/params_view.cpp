#include "host/params_view.h"

namespace morvanix {

namespace {

const VARIANT& EmptyVariant() {
  static const VARIANT empty = [] {
    VARIANT v;
    VariantInit(&v);
    return v;
  }();
  return empty;
}

}  // namespace

TParamsView::TParamsView(SAFEARRAY* params) {
  if (params == nullptr || SafeArrayGetDim(params) != 1) return;
  VARTYPE type = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(params, &type)) || type != VT_VARIANT) return;
  LONG lower = 0;
  LONG upper = -1;
  if (FAILED(SafeArrayGetLBound(params, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(params, 1, &upper)) || upper < lower)
    return;
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(params, &data)) || data == nullptr) return;
  Locked = params;
  Items = static_cast<const VARIANT*>(data);
  Size = static_cast<int32_t>(static_cast<int64_t>(upper) - lower + 1);
}

TParamsView::~TParamsView() {
  if (Locked != nullptr) SafeArrayUnaccessData(Locked);
}

const VARIANT& TParamsView::operator[](int32_t i) const {
  return i >= 0 && i < Size ? Items[i] : EmptyVariant();
}

}  // namespace morvanix
