#pragma once

// Files by name. Names are Windows-1251 text like every text of the component; the Windows build
// hands them to the wide-character API, the native build to the system as UTF-8. A name holding a
// NUL byte names no file: every operation on it fails.

#include <string_view>

namespace morvanix::platform {

// Whether name is an existing file (a folder is not a file).
bool FileExists(std::string_view name);

// Deletes the file name; false when there was none or it could not be deleted.
bool RemoveFile(std::string_view name);

// Moves the file from to the name to, replacing a file that is there; false when nothing moved.
bool RenameFile(std::string_view from, std::string_view to);

// Makes the folder name inside an existing folder; false when it exists already or cannot be made.
bool CreateFolder(std::string_view name);

// Removes the empty folder name; false when it is not there, not empty or cannot be removed.
bool RemoveFolder(std::string_view name);

}  // namespace morvanix::platform
