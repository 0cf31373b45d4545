// Files of the native build: 1251 names become UTF-8 for the system's calls.

#include <sys/stat.h>
#include <unistd.h>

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

}  // namespace

bool FileExists(std::string_view name) {
  const auto path = SystemName(name);
  struct stat status;
  return path && stat(path->c_str(), &status) == 0 && S_ISREG(status.st_mode);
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
  if (mode == TFileMode::Create) return std::fopen(path->c_str(), "wb");
  std::FILE* file = std::fopen(path->c_str(), "rb");
  struct stat status;
  if (file != nullptr && (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode))) {
    std::fclose(file);  // a folder opens natively but reads nothing
    return nullptr;
  }
  if (file != nullptr) *size = static_cast<uint64_t>(status.st_size);
  return file;
}

}  // namespace morvanix::platform
