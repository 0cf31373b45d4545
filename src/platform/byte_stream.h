#pragma once

// Sequential byte streams: the interface that table files and in-memory copies are written to and
// read from, with the little-endian numbers and counted texts of their format on top.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace morvanix::platform {

// A stream of bytes read and written in order. Every read gives exactly the bytes asked for or
// raises "Ошибка чтения потока" (the stream ended early or the device failed); every write takes
// all its bytes or raises "Ошибка записи потока". Numbers are little-endian whatever the host.
class TByteStream {
 public:
  TByteStream() = default;
  TByteStream(const TByteStream&) = delete;
  TByteStream& operator=(const TByteStream&) = delete;
  virtual ~TByteStream() = default;

  // Reads count bytes into dest, raising "Ошибка чтения потока" when fewer are left.
  virtual void Read(void* dest, size_t count) = 0;

  // Writes count bytes from source, raising "Ошибка записи потока" when the stream does not take
  // them all.
  virtual void Write(const void* source, size_t count) = 0;

  // How many bytes Read can still give; 0 for a stream that is only written. A reader checks a
  // count from the stream against it before it makes room for that many items.
  virtual uint64_t Remaining() const = 0;

  uint8_t ReadByte();
  int32_t ReadInt32();
  double ReadDouble();
  // Exactly length bytes as a text; raises before it allocates anything when fewer are left.
  std::string ReadText(size_t length);
  // An int32 length, then that many bytes. A negative length raises "Ошибка чтения потока".
  std::string ReadCountedText();
  // count numbers into dest, as one block when the host is little-endian.
  void ReadInt32s(int32_t* dest, size_t count);
  void ReadDoubles(double* dest, size_t count);

  void WriteByte(uint8_t value);
  void WriteInt32(int32_t value);
  void WriteDouble(double value);
  // The bytes of text, without length or terminator.
  void WriteText(std::string_view text);
  // The length of text as an int32, then its bytes; a text longer than INT32_MAX raises
  // "Ошибка записи потока" before anything is written.
  void WriteCountedText(std::string_view text);
  void WriteInt32s(const int32_t* source, size_t count);
  void WriteDoubles(const double* source, size_t count);
};

// The two errors of streams, for the implementations.
[[noreturn]] void RaiseStreamRead();
[[noreturn]] void RaiseStreamWrite();

}  // namespace morvanix::platform
