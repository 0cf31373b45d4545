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
  ShowSystemMessageBox(text, caption);
}

void SetMessageBoxObserver(TMessageBoxObserver observer) { Observer = observer; }

}  // namespace morvanix::platform
