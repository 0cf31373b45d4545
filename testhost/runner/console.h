#pragma once

// The runner's output, one line at a time, in the terminal's encoding: UTF-8 natively. On Windows,
// a console gets the text as wide characters; a pipe or a file gets UTF-8 bytes, so that a test
// under Wine compares the same bytes as a native one. Lines end with "\n" alone in both builds.

#include <string_view>

namespace morvanix::runner {

// A line of 1251 text to standard output, flushed at once.
void WriteOutputLine(std::string_view text);
// A line of 1251 text to standard error.
void WriteErrorLine(std::string_view text);

}  // namespace morvanix::runner
