/*
 * Prints a line of 1251 text to standard output or standard error, as wide characters when the
 * stream is a console and as UTF-8 bytes when it is redirected.
 */
#include <windows.h>

#include <string>

#include "console.h"
#include "platform/wide_text.h"
#include "script_text.h"

namespace morvanix::runner {
namespace {

void WriteLine(DWORD which, std::string_view text) {
  HANDLE handle = GetStdHandle(which);
  // A process may have no such stream; its lines are then dropped silently.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  DWORD mode = 0;
  DWORD written = 0;
  // GetConsoleMode fails for a file or a pipe, which tells the two cases apart.
  if (GetConsoleMode(handle, &mode)) {
    std::basic_string<OLECHAR> wide = platform::TextToWide(text);
    wide.push_back(L'\n');
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  std::string line = Utf8Of(text);
  line += '\n';
  WriteFile(handle, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

}  // namespace

void WriteOutputLine(std::string_view text) { WriteLine(STD_OUTPUT_HANDLE, text); }
void WriteErrorLine(std::string_view text) { WriteLine(STD_ERROR_HANDLE, text); }

}  // namespace morvanix::runner
