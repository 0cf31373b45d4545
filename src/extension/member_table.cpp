/*
 * Turns stored parameter defaults into fresh variants each time an object registers its methods.
 */
#include "extension/member_table.h"

namespace morvanix {

platform::TVariant TDefault::Make() const {
  platform::TVariant value;
  switch (Kind) {
    case TKind::Empty:
      break;
    case TKind::Null:
      // VT_NULL carries no payload, so the type tag alone suffices.
      value.Out()->vt = VT_NULL;
      break;
    case TKind::Integer:
      value = platform::TVariant(Number);
      break;
    case TKind::Text:
      value = platform::TVariant(Text);
      break;
  }
  return value;
}

}  // namespace morvanix
