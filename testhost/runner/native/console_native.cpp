/*
 * Writes one line to standard output or standard error, converted to UTF-8 and flushed at once so
 * that it shows before the script continues.
 */
#include <cstdio>
#include <string>

#include "console.h"
#include "script_text.h"

namespace morvanix::runner {
namespace {

void WriteLine(std::FILE* stream, std::string_view text) {
  std::string line = Utf8Of(text);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stream);
  std::fflush(stream);
}

}  // namespace

void WriteOutputLine(std::string_view text) { WriteLine(stdout, text); }
void WriteErrorLine(std::string_view text) { WriteLine(stderr, text); }

}  // namespace morvanix::runner
