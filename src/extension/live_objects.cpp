/*
 * Keeps the registry behind a static pointer, so exit runs no destructor.
 */
#include "extension/live_objects.h"

namespace morvanix {

TIdentityRegistry<TMyObject>& LiveTableObjects() {
  static auto* registry = new TIdentityRegistry<TMyObject>;
  return *registry;
}

}  // namespace morvanix
