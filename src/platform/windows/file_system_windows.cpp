// Files of the Windows build: 1251 names go to the wide-character API through our own table,
// never through the process code page.

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/com.h"
#include "platform/file_open.h"
#include "platform/file_system.h"
#include "platform/wide_text.h"
#include "platform/windows_names.h"

namespace morvanix::platform {
namespace {

// The longest last part of a name when the volume does not tell.
constexpr DWORD kDefaultNameLimit = 255;

// The UTF-16 form of a 1251 name, or nothing when the name holds a NUL byte (the system would read
// a shorter name, another file).
std::optional<std::wstring> SystemName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  const auto wide = TextToWide(name);
  return std::wstring(wide.begin(), wide.end());
}

// A new file where nothing has the name.
std::FILE* CreateNewFile(const std::wstring& path) {
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    DeleteFileW(path.c_str());
    return nullptr;
  }
  std::FILE* file = _wfdopen(descriptor, L"wb");
  if (file == nullptr) {
    _close(descriptor);
    DeleteFileW(path.c_str());
  }
  return file;
}

// An existing file on a disk for reading; a pipe or a device reached under another name is closed
// again before anything is read from it.
std::FILE* OpenRegularFile(const std::wstring& path, uint64_t* size) {
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return nullptr;
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  struct _stati64 status;
  if (GetFileType(handle) != FILE_TYPE_DISK || _fstati64(_fileno(file), &status) != 0) {
    std::fclose(file);
    return nullptr;
  }
  *size = static_cast<uint64_t>(status.st_size);
  return file;
}

}  // namespace

TNameKind KindOfName(std::string_view name) {
  const auto path = SystemName(name);
  if (!path) return TNameKind::None;
  // Asked before the disk: the system answers for a device name in any folder.
  if (IsWindowsDeviceName(name)) return TNameKind::Other;
  const DWORD attributes = GetFileAttributesW(path->c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return TNameKind::None;
  return (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0 ? TNameKind::Other
                                                                                : TNameKind::File;
}

std::string_view FolderOf(std::string_view name) {
  return name.substr(0, WindowsFolderLength(name));
}

bool NameTooLong(std::string_view name) {
  const auto path = SystemName(name);
  if (!path) return false;
  DWORD limit = 0;
  wchar_t volume[MAX_PATH + 1];
  if (GetVolumePathNameW(path->c_str(), volume, MAX_PATH + 1) == 0 ||
      GetVolumeInformationW(volume, nullptr, 0, nullptr, &limit, nullptr, nullptr, 0) == 0 ||
      limit == 0) {
    limit = kDefaultNameLimit;
  }
  // One UTF-16 unit for each 1251 character.
  return name.size() - FolderOf(name).size() > limit;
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
  switch (mode) {
    case TFileMode::OpenRead:
      return OpenRegularFile(*path, size);
    case TFileMode::Create:
      return _wfopen(path->c_str(), L"wb");
    case TFileMode::CreateNew:
      return CreateNewFile(*path);
  }
  return nullptr;
}

}  // namespace morvanix::platform
