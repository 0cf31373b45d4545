#pragma once

// The names of files the exchange members write (table files, the text dump): what may be made or
// replaced under a name, and the message when it cannot.

#include <string_view>

namespace morvanix {

// Raises "Невозможно создать файл " + name.
[[noreturn]] void RaiseCannotCreate(std::string_view name);

// Raises as RaiseCannotCreate when something other than a file has name: a folder, a pipe or a
// device (in the Windows build also NUL, COM1.txt and every other device name), which is never to
// be opened for writing, emptied or replaced. Opens nothing.
void RequireFileOrNothing(std::string_view name);

}  // namespace morvanix
