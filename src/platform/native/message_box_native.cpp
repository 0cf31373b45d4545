// The native message box: one line "caption: text" on standard error, never blocking.

#include <cstdio>
#include <string>

#include "platform/message_box.h"

namespace morvanix::platform {
namespace {

// Process-wide; set by tests, null by default.
TMessageBoxObserver Observer = nullptr;

}  // namespace

void ShowMessageBox(std::string_view text, std::string_view caption) {
  if (Observer != nullptr) {
    Observer(text, caption);
    return;
  }
  std::string line(caption);
  line += ": ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

void SetMessageBoxObserver(TMessageBoxObserver observer) { Observer = observer; }

}  // namespace morvanix::platform
