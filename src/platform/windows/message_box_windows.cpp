// The Windows message box: MessageBoxA with 1251 text, owned by no window.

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
  std::string zeroText(text);
  std::string zeroCaption(caption);
  MessageBoxA(nullptr, zeroText.c_str(), zeroCaption.c_str(), MB_OK);
}

void SetMessageBoxObserver(TMessageBoxObserver observer) { Observer = observer; }

}  // namespace morvanix::platform
