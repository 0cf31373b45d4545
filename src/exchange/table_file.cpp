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
  } catch (...) {
    platform::RemoveFile(temporary);  // out of memory once the file was made
    throw;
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
  const std::string backup = std::string(name) + ".bak";  // made before any file is
  WriteTemporary(table, temporary, name);

  // Whatever fails from here (a rename, or memory for a name) takes the new file away and puts
  // the previous one back.
  bool movedAside = false;
  try {
    // Moving replaces an older ".bak" in one step, so it is never lost before the move succeeds.
    if (platform::FileExists(name)) {
      if (!platform::RenameFile(name, backup)) RaiseCannotCreate(name);
      movedAside = true;
    }
    if (!platform::RenameFile(temporary, name)) RaiseCannotCreate(name);
  } catch (...) {
    if (movedAside) platform::RenameFile(backup, name);
    platform::RemoveFile(temporary);
    throw;
  }
}

}  // namespace morvanix
