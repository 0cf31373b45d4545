#pragma once

// The host's automation objects: export contexts of the value library (CBLExportContext) around
// host contexts, made through the library's own constructor on a C runtime heap block, so that
// every automation object of the host, whoever made it, shares the library's one interface table
// and the layout the component reads (hostlib::kExportContextOffset).

#include "host_context.h"
#include "platform/com.h"

namespace morvanix::testhost {

class THostExportObject {
 public:
  // A new automation object holding one reference on context, answered with one reference of its
  // own for the caller; null when the value library is missing or out of memory.
  static IDispatch* Make(THostContext* context);

  // The context of an automation object of this host, or null for any other object.
  static THostContext* ContextOf(IDispatch* object);
};

}  // namespace morvanix::testhost
