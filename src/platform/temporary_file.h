#pragma once

// A new file beside a name, for content that is to take the name once it is complete: in the same
// folder (so that a move puts it in place in one step) and under a short name of its own (so that
// every name the system takes can be written, whatever its length).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_stream.h"

namespace morvanix::platform {

// How many names CreateFileBeside tries before it gives up: others may hold a few names of the
// kind, but a folder that has all of them is not waited on.
inline constexpr int32_t kTemporaryFileTries = 16;

// The attempt-th name that CreateFileBeside tries for stamp: folder + "~mvx", 8 hex digits that
// stamp and attempt give, and ".tmp".
std::string TemporaryFileName(std::string_view folder, uint32_t stamp, int32_t attempt);

// A stamp that differs from one call to the next, from the clock.
uint32_t FreshTemporaryStamp();

// Creates a new empty file for writing in the folder of name (FolderOf), under the first of the
// names TemporaryFileName gives for stamp that nothing has yet (create-new: never over a file or
// anything else), and puts its name in *temporaryName. Raises "Невозможно создать файл <name>"
// when kTemporaryFileTries names are all taken, or at once when the folder takes no new file.
std::unique_ptr<TFileStream> CreateFileBeside(std::string_view name, uint32_t stamp,
                                              std::string* temporaryName);

}  // namespace morvanix::platform
