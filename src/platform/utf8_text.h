#pragma once

// Conversion between the component's Windows-1251 text and UTF-8, through the same table as the
// UTF-16 conversions (platform/wide_text.h). Used where text meets the native system (file names)
// and a terminal or a script file (the substitute host's tools).

#include <string>
#include <string_view>

namespace morvanix::platform {

// The UTF-8 form of a 1251 text; every byte becomes one character (a NUL stays a NUL).
std::string TextToUtf8(std::string_view text);

// True when bytes are well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// The 1251 form of UTF-8 bytes: a character 1251 lacks becomes '?', and so does each byte that
// starts no well-formed sequence.
std::string Utf8ToText(std::string_view bytes);

}  // namespace morvanix::platform
