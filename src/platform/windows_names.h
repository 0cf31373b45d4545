#pragma once

// Two rules of Windows file names, applied by the Windows build's files and kept in both builds
// so that they are tested natively too.
//
// Folders: a name's folder ends at its last "\" or "/", or, when it has neither, after a drive
// "X:" ("c:table.mvx" lies in the current folder of drive C).
//
// Devices: the system takes CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 as devices in every
// folder, whatever the disk holds and whatever follows them: "nul.mvx", "c:\data\Com1.txt" and
// "lpt1 .bak" name devices too. It reads the last part of the path up to its first "." or ":",
// passes over trailing blanks and ignores letter case. Opening one reads from or writes to the
// device (a read of COM1 waits for it), so such a name is never a file. A name under "\\?\",
// which the system takes literally, is held to the same rule: such a file is refused, never a
// device opened.

#include <cstddef>
#include <string_view>

namespace morvanix::platform {

// The length of the folder part of the 1251 name by the rule above, separator or drive included
// (0 when it has none).
size_t WindowsFolderLength(std::string_view name);

// Whether the 1251 name is a Windows device name by the rule above.
bool IsWindowsDeviceName(std::string_view name);

}  // namespace morvanix::platform
