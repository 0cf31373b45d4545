// Files of the native build: 1251 names become UTF-8 for the system's calls.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/file_open.h"
#include "platform/file_system.h"
#include "platform/utf8_text.h"

namespace morvanix::platform {
namespace {

// The UTF-8 form of a 1251 name, or nothing when the name holds a NUL byte (the system would read
// a shorter name, another file).
std::optional<std::string> SystemName(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return std::nullopt;
  return TextToUtf8(name);
}

// A new file where nothing has the name (a link that points nowhere counts as something).
std::FILE* CreateNewFile(const std::string& path) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  std::FILE* file = fdopen(descriptor, "wb");
  if (file == nullptr) {
    close(descriptor);
    unlink(path.c_str());
  }
  return file;
}

// An existing regular file for reading. Opened without waiting, so that a pipe or a device put
// under the name answers at once and is refused; a folder opens natively but reads nothing.
std::FILE* OpenRegularFile(const std::string& path, uint64_t* size) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status;
  std::FILE* file = nullptr;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
      fcntl(descriptor, F_SETFL, 0) == 0) {
    file = fdopen(descriptor, "rb");
  }
  if (file == nullptr) {
    close(descriptor);
    return nullptr;
  }
  *size = static_cast<uint64_t>(status.st_size);
  return file;
}

}  // namespace

TNameKind KindOfName(std::string_view name) {
  const auto path = SystemName(name);
  struct stat status;
  if (!path || stat(path->c_str(), &status) != 0) return TNameKind::None;
  return S_ISREG(status.st_mode) ? TNameKind::File : TNameKind::Other;
}

std::string_view FolderOf(std::string_view name) {
  const size_t separator = name.rfind('/');
  return separator == std::string_view::npos ? std::string_view() : name.substr(0, separator + 1);
}

bool NameTooLong(std::string_view name) {
  const auto path = SystemName(name);
  if (!path) return false;
  const std::string folder(FolderOf(*path));
  long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  return path->size() - folder.size() > static_cast<size_t>(limit);
}

bool RemoveFile(std::string_view name) {
  const auto path = SystemName(name);
  return path && unlink(path->c_str()) == 0;
}

bool RenameFile(std::string_view from, std::string_view to) {
  const auto source = SystemName(from);
  const auto target = SystemName(to);
  return source && target && FileExists(from) && std::rename(source->c_str(), target->c_str()) == 0;
}

bool CreateFolder(std::string_view name) {
  const auto path = SystemName(name);
  return path && mkdir(path->c_str(), 0777) == 0;
}

bool RemoveFolder(std::string_view name) {
  const auto path = SystemName(name);
  return path && rmdir(path->c_str()) == 0;
}

std::FILE* OpenFileByName(std::string_view name, TFileMode mode, uint64_t* size) {
  *size = 0;
  const auto path = SystemName(name);
  if (!path) return nullptr;
  switch (mode) {
    case TFileMode::OpenRead:
      return OpenRegularFile(*path, size);
    case TFileMode::Create:
      return std::fopen(path->c_str(), "wb");
    case TFileMode::CreateNew:
      return CreateNewFile(*path);
  }
  return nullptr;
}

}  // namespace morvanix::platform
