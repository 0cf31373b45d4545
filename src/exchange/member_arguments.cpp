/*
 * Both helpers convert one argument on demand, so a caller that returns early never converts, or
 * fails on, the rest.
 */
#include "exchange/member_arguments.h"

#include "platform/variant_convert.h"

namespace morvanix {

std::string ColumnListParam(SAFEARRAY* params, int32_t i) {
  std::string text = platform::VariantToText(Param(params, i).Get());
  return text.empty() ? std::string("*") : text;
}

bool EmptiesFirst(SAFEARRAY* params, int32_t i) {
  return platform::VariantToInt(Param(params, i).Get()) == 0;
}

}  // namespace morvanix
