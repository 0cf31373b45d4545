#pragma once

// Late-bound calls on host objects with the host's rule for failures: anything but S_OK fails the
// statement, and the run-time error says what the object wrote to the message window with "!!!"
// during the call (the last such line), else what kind of failure it was.

#include <string_view>
#include <vector>

#include "platform/com.h"
#include "platform/variant_value.h"
#include "script_value.h"

namespace morvanix::runner {

enum class EMemberAccess { Call, Run, Get, Set };

// object.name(arguments) for Call (a result is asked for) and Run (a statement of its own), a
// property read for Get, a write of arguments[0] for Set. Throws ERunError.
TScriptValue InvokeMember(IDispatch* object, std::string_view name, EMemberAccess access,
                          const std::vector<platform::TVariant>& arguments);

}  // namespace morvanix::runner
