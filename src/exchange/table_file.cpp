#include "exchange/table_file.h"

#include <memory>
#include <string>

#include "platform/error.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "table/table_stream.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

[[noreturn]] void RaiseCannotCreate(std::string_view name) {
  throw EError(platform::FormatText("Невозможно создать файл %s"_1251, name));
}

// A name beside name that no file has yet, for the new content while it is written.
std::string TemporaryNameFor(std::string_view name) {
  for (int32_t attempt = 0;; ++attempt) {
    std::string candidate = std::string(name) + platform::FormatText(".~%d", attempt);
    if (!platform::FileExists(candidate)) return candidate;
  }
}

// Writes table into the new file temporary; a file that cannot be made is reported under the
// script's own name, and a write that fails takes the temporary file away again.
void WriteTemporary(const TValueTable& table, const std::string& temporary, std::string_view name) {
  std::unique_ptr<platform::TFileStream> stream;
  try {
    stream = std::make_unique<platform::TFileStream>(temporary, platform::TFileMode::Create);
  } catch (const EError&) {
    RaiseCannotCreate(name);
  }
  try {
    SaveToStream(table, *stream);
    stream->Close();
  } catch (...) {
    stream.reset();
    platform::RemoveFile(temporary);
    throw;
  }
}

}  // namespace

void SaveTableFile(const TValueTable& table, std::string_view name) {
  const std::string temporary = TemporaryNameFor(name);
  WriteTemporary(table, temporary, name);

  const std::string backup = std::string(name) + ".bak";
  const bool hadFile = platform::FileExists(name);
  // Moving replaces an older ".bak" in one step, so it is never lost before the move succeeds.
  if (hadFile && !platform::RenameFile(name, backup)) {
    platform::RemoveFile(temporary);
    RaiseCannotCreate(name);
  }
  if (!platform::RenameFile(temporary, name)) {
    if (hadFile) platform::RenameFile(backup, name);
    platform::RemoveFile(temporary);
    RaiseCannotCreate(name);
  }
}

}  // namespace morvanix
