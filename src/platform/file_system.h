#pragma once

// Files by name. Names are Windows-1251 text like every text of the component; the Windows build
// hands them to the wide-character API, the native build to the system as UTF-8. A name holding a
// NUL byte names no file: every operation on it fails.

#include <string_view>

namespace morvanix::platform {

// What a name stands for on the system.
enum class TNameKind {
  None,   // nothing has the name (or it cannot be looked at)
  File,   // a regular file
  Other,  // a folder, a pipe, a device node; in the Windows build also every device name
          // (platform/windows_names.h), whatever the folder holds
};

// What name stands for; asked of the system without opening anything.
TNameKind KindOfName(std::string_view name);

// Whether name is an existing file.
inline bool FileExists(std::string_view name) { return KindOfName(name) == TNameKind::File; }

// The folder part of name, up to and including its last separator ("/"; on Windows "\" or "/", or
// the drive "X:" of a name without one), or "" when it has none: a name made by appending to it
// lies in the folder of name.
std::string_view FolderOf(std::string_view name);

// Whether the last part of name is longer than a file name may be in its folder (255 bytes of
// UTF-8 natively and 255 characters on Windows, unless the folder's file system says otherwise):
// the system would refuse the name for its length alone.
bool NameTooLong(std::string_view name);

// Deletes the file name; false when there was none or it could not be deleted.
bool RemoveFile(std::string_view name);

// Moves the file from to the name to, replacing a file that is there; false when nothing moved.
bool RenameFile(std::string_view from, std::string_view to);

// Makes the folder name inside an existing folder; false when it exists already or cannot be made.
bool CreateFolder(std::string_view name);

// Removes the empty folder name; false when it is not there, not empty or cannot be removed.
bool RemoveFolder(std::string_view name);

}  // namespace morvanix::platform
