// Files of the Windows build: 1251 names go to the wide-character API through our own table,
// never through the process code page.

#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/com.h"
#include "platform/file_open.h"
#include "platform/file_system.h"
#include "platform/wide_text.h"

namespace morvanix::platform {
namespace {

// The UTF-16 form of a 1251 name, or nothing when the name holds a NUL byte (the system would read
// a shorter name, another file).
std::optional<std::wstring> SystemName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  const auto wide = TextToWide(name);
  return std::wstring(wide.begin(), wide.end());
}

}  // namespace

bool FileExists(std::string_view name) {
  const auto path = SystemName(name);
  if (!path) return false;
  const DWORD attributes = GetFileAttributesW(path->c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool RemoveFile(std::string_view name) {
  const auto path = SystemName(name);
  return path && DeleteFileW(path->c_str()) != 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  const auto source = SystemName(from);
  const auto target = SystemName(to);
  return source && target && FileExists(from) &&
         MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool CreateFolder(std::string_view name) {
  const auto path = SystemName(name);
  return path && CreateDirectoryW(path->c_str(), nullptr) != 0;
}

bool RemoveFolder(std::string_view name) {
  const auto path = SystemName(name);
  return path && RemoveDirectoryW(path->c_str()) != 0;
}

std::FILE* OpenFileByName(std::string_view name, TFileMode mode, uint64_t* size) {
  *size = 0;
  const auto path = SystemName(name);
  if (!path) return nullptr;
  std::FILE* file = _wfopen(path->c_str(), mode == TFileMode::Create ? L"wb" : L"rb");
  if (file == nullptr || mode == TFileMode::Create) return file;
  struct _stati64 status;
  if (_fstati64(_fileno(file), &status) != 0) {
    std::fclose(file);
    return nullptr;
  }
  *size = static_cast<uint64_t>(status.st_size);
  return file;
}

}  // namespace morvanix::platform
