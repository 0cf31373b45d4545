#pragma once

// Table files: the table stream in a file, written so that the previous file is never lost.

#include <string_view>

namespace morvanix {

class TValueTable;

// Writes table to the file name (1251). The stream goes to a new file under a short name of its
// own in the same folder first (platform/temporary_file.h); only when it is complete and closed
// does the previous file of that name become name + ".bak" (replacing an older one) and the new
// file take the name. When name + ".bak" would be too long a name for the system, the previous
// file is replaced without a backup. A name that something other than a file has (a folder, a
// pipe, a device; on Windows every device name such as NUL or COM1.txt) is refused before anything
// is made. On failure the file and its ".bak" are as they were, the new file is gone and the error
// passes on: "Невозможно создать файл " with the name that could not be made or put in place
// (name, or name + ".bak" when the previous file cannot be moved there), the stream's write
// error, the stream's own messages.
void SaveTableFile(const TValueTable& table, std::string_view name);

}  // namespace morvanix
