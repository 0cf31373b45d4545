#pragma once

// The platform message box: Windows shows a modal box owned by no window, the native build writes
// one line to standard error. Tests replace it with an observer that records what would be shown.

#include <string_view>

#include "platform/com.h"

namespace morvanix::platform {

// Shows text (1251) with caption (1251) and waits for the user on Windows; or hands both to the
// observer when one is set.
void ShowMessageBox(std::string_view text, std::string_view caption);

using TMessageBoxObserver = void (*)(std::string_view text, std::string_view caption);
// Makes ShowMessageBox call observer instead of showing anything; null restores the default.
void SetMessageBoxObserver(TMessageBoxObserver observer);

// The build's own box, shown when no observer is set (one implementation per build).
void ShowSystemMessageBox(std::string_view text, std::string_view caption);

}  // namespace morvanix::platform
