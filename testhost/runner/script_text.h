#pragma once

// The encodings a script arrives in and its output leaves in. Inside, all text is Windows-1251.

#include <string>
#include <string_view>

#include "platform/utf8_text.h"

namespace morvanix::runner {

// A script file's bytes as 1251 text: a UTF-8 byte order mark, or bytes that are valid UTF-8 as a
// whole, mean UTF-8 (converted; a character 1251 lacks becomes '?'); anything else is taken as
// 1251 already.
std::string DecodeScript(std::string_view bytes);

// A command-line argument (UTF-8 from CommandLineArguments) as 1251 text: bytes that are valid
// UTF-8 are converted (a character 1251 lacks becomes '?'); anything else is taken as it is.
std::string ArgumentText(std::string_view bytes);

// The UTF-8 form of a 1251 text (what the runner prints).
inline std::string Utf8Of(std::string_view text) { return platform::TextToUtf8(text); }

}  // namespace morvanix::runner
