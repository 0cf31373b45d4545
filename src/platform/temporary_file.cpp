#include "platform/temporary_file.h"

#include <chrono>

#include "platform/error.h"
#include "platform/file_system.h"
#include "platform/key_hash.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"

namespace morvanix::platform {

using namespace morvanix::literals;

// MixWord32 spreads every bit of the stamp and the attempt over the name, so that near stamps and
// attempts give unlike names.
std::string TemporaryFileName(std::string_view folder, uint32_t stamp, int32_t attempt) {
  const uint32_t code = MixWord32(stamp + static_cast<uint32_t>(attempt) * 0x9E3779B9u);
  char digits[8];
  for (int i = 0; i < 8; ++i) digits[i] = "0123456789abcdef"[(code >> (28 - 4 * i)) & 0xF];
  return std::string(folder) + "~mvx" + std::string(digits, sizeof(digits)) + ".tmp";
}

uint32_t FreshTemporaryStamp() {
  const auto ticks =
      static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  return MixWord32(static_cast<uint32_t>(ticks) ^ static_cast<uint32_t>(ticks >> 32));
}

std::unique_ptr<TFileStream> CreateFileBeside(std::string_view name, uint32_t stamp,
                                              std::string* temporaryName) {
  const std::string_view folder = FolderOf(name);
  for (int32_t attempt = 0; attempt < kTemporaryFileTries; ++attempt) {
    std::string candidate = TemporaryFileName(folder, stamp, attempt);
    try {
      auto stream = std::make_unique<TFileStream>(candidate, TFileMode::CreateNew);
      *temporaryName = std::move(candidate);
      return stream;
    } catch (const EError&) {
      // Taken: the next name. Free: the folder itself refuses (not there, not writable).
      if (KindOfName(candidate) == TNameKind::None) break;
    }
  }
  throw EError(FormatText("Невозможно создать файл %s"_1251, name));
}

}  // namespace morvanix::platform
