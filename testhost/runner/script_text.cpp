#include "script_text.h"

#include "platform/utf8_text.h"

namespace morvanix::runner {

std::string DecodeScript(std::string_view bytes) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool marked = bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark;
  if (marked) bytes.remove_prefix(kByteOrderMark.size());
  // A marked file with a broken sequence gets one '?' for each byte of it.
  if (!marked && !platform::IsValidUtf8(bytes)) return std::string(bytes);
  return platform::Utf8ToText(bytes);
}

std::string ArgumentText(std::string_view bytes) {
  return platform::IsValidUtf8(bytes) ? platform::Utf8ToText(bytes) : std::string(bytes);
}

}  // namespace morvanix::runner
