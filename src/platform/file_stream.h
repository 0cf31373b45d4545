#pragma once

// A byte stream on a file, for table files and text dumps.

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "platform/byte_stream.h"

namespace morvanix::platform {

enum class TFileMode {
  OpenRead,   // an existing file, read from its start; anything but a regular file is refused
  Create,     // a new empty file for writing; an existing file of that name is emptied
  CreateNew,  // a new empty file for writing, made only when nothing has the name yet
};

// A file opened by its 1251 name (see file_system.h) and read or written in order, buffered.
// Reading a file opened to be written, or the other way round, fails as a device failure would.
class TFileStream : public TByteStream {
 public:
  // Raises "Невозможно открыть файл <name>" (OpenRead) or "Невозможно создать файл <name>"
  // (Create, CreateNew) when the file cannot be had.
  TFileStream(std::string_view name, TFileMode mode);
  // Closes the file if Close has not, ignoring any failure (a path that is already raising).
  ~TFileStream() override;

  void Read(void* dest, size_t count) override;
  void Write(const void* source, size_t count) override;
  // The bytes between the read position and the end of the file as it was opened; 0 when written.
  uint64_t Remaining() const override { return Size - Position; }

  // Writes what is buffered and closes the file, raising "Ошибка записи потока" when the file
  // did not take every byte. Reads and writes after Close raise their errors.
  void Close();

 private:
  std::FILE* File = nullptr;  // owned; null once closed
  bool Writing = false;       // opened with TFileMode::Create or CreateNew
  uint64_t Size = 0;          // of a file opened to be read; 0 when written
  uint64_t Position = 0;      // bytes read so far, never above Size
};

}  // namespace morvanix::platform
