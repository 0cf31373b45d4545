// The Windows message box, owned by no window. The 1251 text is widened by our own table and shown
// with MessageBoxW, so that it reads right whatever the process's ANSI code page is.

#include <string>

#include "platform/message_box.h"
#include "platform/wide_text.h"

namespace morvanix::platform {

void ShowSystemMessageBox(std::string_view text, std::string_view caption) {
  std::basic_string<OLECHAR> wideText = TextToWide(text);
  std::basic_string<OLECHAR> wideCaption = TextToWide(caption);
  MessageBoxW(nullptr, wideText.c_str(), wideCaption.c_str(), MB_OK);
}

}  // namespace morvanix::platform
