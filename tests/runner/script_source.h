#pragma once

// Scripts in tests are written in UTF-8 like the sources; the runner reads them as it reads a file.

#include <string>
#include <string_view>

#include "script_text.h"

namespace morvanix::runner {

inline std::string Script(std::string_view utf8) { return DecodeScript(utf8); }

}  // namespace morvanix::runner
