#pragma once

// What the table engine needs of the objects that show tables to scripts, declared here so that
// the engine names nothing of the layers above it. The object layer's table object implements it
// and is a table's HostObject while it shows the table; the table stream writes and reads nested
// tables through it (a cell holding a table object, a nested table loaded as a new object), and a
// test or a fuzzer gives a table a stand-in.

#include "platform/com.h"
#include "platform/variant_value.h"

namespace morvanix {

class TValueTable;

class TTableHost {
 public:
  // The table behind value when value holds one of this component's table objects, else null (a
  // number, a text, an empty value, any other host object). Raises a clear message for an object
  // that answers as a table object and is none.
  virtual TValueTable* TableFromVariant(const VARIANT& value) = 0;

  // Wraps table (a main table that nothing shows yet) as a new table object and answers the
  // object's value. The callee takes the table on every path: from then on the new object owns
  // it, and when making the object raises, the table is freed before the error passes on.
  virtual platform::TVariant MakeResultObject(TValueTable* table) = 0;

 protected:
  // Never deleted through this interface: whoever implements it owns its own lifetime.
  ~TTableHost() = default;
};

}  // namespace morvanix
