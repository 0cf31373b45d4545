#pragma once

// The runner's command line and the reading of its script, the parts that differ between the
// native and the Windows build.

#include <cstddef>
#include <string>
#include <vector>

namespace morvanix::runner {

// The largest script the runner reads (a file or standard input); a longer one is refused, so that
// a device that never ends (/dev/zero) cannot fill the memory.
inline constexpr size_t kMaxScriptBytes = 64 * 1024 * 1024;

// The program's arguments, its own name first, as UTF-8: natively the bytes the system passed; on
// Windows the wide command line converted, so that a name in any alphabet arrives whole.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// The bytes of the file path names (UTF-8, as CommandLineArguments gives it). False when it cannot
// be read (a folder, a file that does not exist or may not be read, one over kMaxScriptBytes), with
// the system's reason in reason (1251).
bool ReadScriptFile(const std::string& path, std::string& bytes, std::string& reason);

// Standard input to its end, as ReadScriptFile reads a file.
bool ReadStandardInput(std::string& bytes, std::string& reason);

}  // namespace morvanix::runner
