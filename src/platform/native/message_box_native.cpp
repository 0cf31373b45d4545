// The native message box: one line "caption: text" on standard error, never blocking.

#include <cstdio>
#include <string>

#include "platform/message_box.h"

namespace morvanix::platform {

void ShowSystemMessageBox(std::string_view text, std::string_view caption) {
  std::string line(caption);
  line += ": ";
  line += text;
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace morvanix::platform
