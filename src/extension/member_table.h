#pragma once

// The shape of the table object's member table: one entry per method (names, parameter count,
// stored defaults, handler) and per fixed property. Handlers are free functions that take the
// object they run on, so that the members of a subject live in a file of their own with a small
// header of their own (cursor_members.h, row_column_members.h, ...), and a new subject adds its
// entries to the table without touching the object's class. The table itself names the handlers
// of every subject, the exchange members' included, so it is made at the top level
// (exchange/member_table.h) and handed to each object when the object is made.

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/member_registry.h"
#include "platform/com.h"
#include "platform/variant_value.h"

namespace morvanix {

class TMyObject;

using TMemberFunction = void (*)(TMyObject& object, SAFEARRAY* params, platform::TVariant& result);
using TMemberProcedure = void (*)(TMyObject& object, SAFEARRAY* params);
using TMemberRead = void (*)(TMyObject& object, TProp& property, platform::TVariant& value);
using TMemberWrite = void (*)(TMyObject& object, TProp& property, const VARIANT& value);

// One stored default of a method parameter.
struct TDefault {
  enum class TKind { Empty, Null, Integer, Text };
  TKind Kind = TKind::Empty;
  int32_t Number = 0;
  std::string_view Text;
  // The default as the variant the registry stores: empty, null, VT_I4 or a string.
  platform::TVariant Make() const;
};

// What runs a method: a function (has a result) or a procedure, exactly one of them.
struct TMethodHandler {
  TMemberFunction Function = nullptr;
  TMemberProcedure Procedure = nullptr;
  bool HasResult = false;  // what the host is told; true for functions
};

// One row of the member table.
struct TMethodEntry {
  std::string_view EnglishName;
  std::string_view RussianName;  // empty for members with an English name only
  int32_t ParamCount;
  std::vector<TDefault> Defaults;
  TMethodHandler Handler;
};

// One fixed property (column properties come and go with the columns).
struct TPropertyEntry {
  std::string_view EnglishName;
  std::string_view RussianName;
  bool Writable;
  TMemberRead Read;
  TMemberWrite Write;
};

// The members of the table object: every method in registration order, and the fixed properties.
struct TMemberTable {
  std::vector<TMethodEntry> Methods;
  std::vector<TPropertyEntry> Properties;
};

}  // namespace morvanix
