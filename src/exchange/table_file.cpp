#include "exchange/table_file.h"

#include <memory>
#include <string>

#include "exchange/file_names.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"
#include "platform/temporary_file.h"
#include "table/table_stream.h"

namespace morvanix {

namespace {

// Writes table into a new file beside name and answers its name; a write that fails takes that
// file away again. A folder that takes no new file is reported under the script's own name.
std::string WriteTemporary(const TValueTable& table, std::string_view name) {
  std::string temporary;
  std::unique_ptr<platform::TFileStream> stream =
      platform::CreateFileBeside(name, platform::FreshTemporaryStamp(), &temporary);
  try {
    SaveToStream(table, *stream);
    stream->Close();
  } catch (...) {
    stream.reset();
    platform::RemoveFile(temporary);
    throw;
  }
  return temporary;
}

}  // namespace

void SaveTableFile(const TValueTable& table, std::string_view name) {
  // Only a file is replaced: anything else keeps its name, and nothing is opened or moved.
  RequireFileOrNothing(name);
  const std::string backup = std::string(name) + ".bak";  // made before any file is
  // A backup name that the system would refuse for its length leaves no backup to keep.
  const bool keepsBackup = !platform::NameTooLong(backup);
  const std::string temporary = WriteTemporary(table, name);

  // Whatever fails from here (a move, or memory for a name) takes the new file away and puts
  // the previous one back.
  bool movedAside = false;
  try {
    RequireFileOrNothing(name);  // again: the write took time
    // Moving replaces an older ".bak" in one step, so it is never lost before the move succeeds.
    if (keepsBackup && platform::FileExists(name)) {
      if (!platform::RenameFile(name, backup)) RaiseCannotCreate(backup);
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
