#pragma once

// The per-build half of file streams (platform/native, platform/windows), for file_stream.cpp.

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/file_stream.h"

namespace morvanix::platform {

// Opens the file of the 1251 name in binary mode: an existing regular file for reading (its size
// into *size), or a new empty file for writing (*size 0), with CreateNew only where nothing has the
// name. Null when the file cannot be opened; a file made for a stream that then fails is removed.
// Opening for reading never waits: a pipe or a device under the name is refused, not read.
std::FILE* OpenFileByName(std::string_view name, TFileMode mode, uint64_t* size);

}  // namespace morvanix::platform
