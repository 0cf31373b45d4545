#include "platform/windows_names.h"

namespace morvanix::platform {
namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Whether part equals word (upper-case ASCII) ignoring the case of ASCII letters.
bool SameLetters(std::string_view part, std::string_view word) {
  if (part.size() != word.size()) return false;
  for (size_t i = 0; i < part.size(); ++i) {
    const char c =
        part[i] >= 'a' && part[i] <= 'z' ? static_cast<char>(part[i] - 'a' + 'A') : part[i];
    if (c != word[i]) return false;
  }
  return true;
}

}  // namespace

size_t WindowsFolderLength(std::string_view name) {
  const size_t separator = name.find_last_of("\\/");
  if (separator != std::string_view::npos) return separator + 1;
  return name.size() >= 2 && name[1] == ':' && IsAsciiLetter(name[0]) ? 2 : 0;
}

bool IsWindowsDeviceName(std::string_view name) {
  std::string_view part = name.substr(WindowsFolderLength(name));
  part = part.substr(0, part.find_first_of(".:"));
  while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
  if (part.size() == 3) {
    for (std::string_view word : {"CON", "PRN", "AUX", "NUL"})
      if (SameLetters(part, word)) return true;
    return false;
  }
  return part.size() == 4 &&
         (SameLetters(part.substr(0, 3), "COM") || SameLetters(part.substr(0, 3), "LPT")) &&
         part[3] >= '1' && part[3] <= '9';
}

}  // namespace morvanix::platform
