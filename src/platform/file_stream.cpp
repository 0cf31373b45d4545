/*
 * Reads or writes a file in one direction, fixed when it is opened, and turns C stream failures
 * into raised errors. A null File marks the closed state that Read, Write and Close test.
 */
#include "platform/file_stream.h"

#include "platform/error.h"
#include "platform/file_open.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"

namespace morvanix::platform {

using namespace morvanix::literals;

TFileStream::TFileStream(std::string_view name, TFileMode mode)
    : Writing(mode != TFileMode::OpenRead) {
  File = OpenFileByName(name, mode, &Size);
  if (File == nullptr) {
    throw EError(FormatText(
        Writing ? "Невозможно создать файл %s"_1251 : "Невозможно открыть файл %s"_1251, name));
  }
}

TFileStream::~TFileStream() {
  if (File != nullptr) std::fclose(File);
}

void TFileStream::Read(void* dest, size_t count) {
  if (count == 0) return;
  const size_t got = File != nullptr && !Writing ? std::fread(dest, 1, count, File) : 0;
  // Capped at Size, since a file that grew after opening can yield more bytes and Remaining would
  // wrap around below zero.
  Position = got < Size - Position ? Position + got : Size;
  if (got != count) RaiseStreamRead();
}

void TFileStream::Write(const void* source, size_t count) {
  if (count == 0) return;
  if (File == nullptr || !Writing || std::fwrite(source, 1, count, File) != count)
    RaiseStreamWrite();
}

void TFileStream::Close() {
  if (File == nullptr) return;
  std::FILE* file = File;
  // Cleared before anything can raise, so the destructor does not close the same handle again;
  // fclose below runs even when the flush failed.
  File = nullptr;
  Size = Position = 0;
  const bool flushed = !Writing || std::fflush(file) == 0;
  if (std::fclose(file) != 0 || !flushed) {
    if (Writing) RaiseStreamWrite();
  }
}

}  // namespace morvanix::platform
