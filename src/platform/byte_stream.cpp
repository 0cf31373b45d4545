/*
 * Builds single numbers, arrays and texts on the raw Read, Write and Remaining of a concrete
 * stream. Single numbers pass through a small byte buffer and the little-endian load and store
 * helpers, while arrays go through two templates that move one whole block when the host's byte
 * order already fits. ReadCountedText and WriteCountedText mirror each other, so what one writes
 * the other reads back.
 */
#include "platform/byte_stream.h"

#include <cstring>
#include <limits>

#include "platform/error.h"
#include "platform/little_endian.h"
#include "platform/text_1251.h"

namespace morvanix::platform {

using namespace morvanix::literals;

void RaiseStreamRead() { throw EError("Ошибка чтения потока"_1251); }

void RaiseStreamWrite() { throw EError("Ошибка записи потока"_1251); }

namespace {

// Numbers per block when a host of another byte order codes them one by one.
constexpr size_t kCodingBlock = 512;

template <typename T, T (*Load)(const uint8_t*)>
void ReadNumbers(TByteStream& stream, T* dest, size_t count) {
  // Dividing the bytes left, instead of multiplying count, keeps a huge count from wrapping in
  // this test. With 10 bytes left, 10 / 4 lets two int32 numbers through and a third raises before
  // dest is touched.
  if (count > stream.Remaining() / sizeof(T)) RaiseStreamRead();
  if (count == 0) return;
  stream.Read(dest, count * sizeof(T));
  if constexpr (!kHostIsLittleEndian) {
    for (size_t i = 0; i < count; ++i) {
      uint8_t bytes[sizeof(T)];
      // The number is decoded in place, so its bytes are copied out before dest[i] is overwritten.
      std::memcpy(bytes, dest + i, sizeof(T));
      dest[i] = Load(bytes);
    }
  }
}

template <typename T, void (*Store)(uint8_t*, T)>
void WriteNumbers(TByteStream& stream, const T* source, size_t count) {
  if (count == 0) return;
  if constexpr (kHostIsLittleEndian) {
    stream.Write(source, count * sizeof(T));
  } else {
    uint8_t bytes[kCodingBlock * sizeof(T)];
    // A big-endian host encodes through a fixed buffer, so source stays unchanged and no memory is
    // allocated. 1300 numbers go out as blocks of 512, 512 and 276. When a later block raises, the
    // earlier ones are already written.
    for (size_t done = 0; done < count;) {
      const size_t take = count - done < kCodingBlock ? count - done : kCodingBlock;
      for (size_t i = 0; i < take; ++i) Store(bytes + sizeof(T) * i, source[done + i]);
      stream.Write(bytes, take * sizeof(T));
      done += take;
    }
  }
}

}  // namespace

uint8_t TByteStream::ReadByte() {
  uint8_t value = 0;
  Read(&value, 1);
  return value;
}

int32_t TByteStream::ReadInt32() {
  uint8_t bytes[4];
  Read(bytes, sizeof bytes);
  return LoadInt32LE(bytes);
}

double TByteStream::ReadDouble() {
  uint8_t bytes[8];
  Read(bytes, sizeof bytes);
  return LoadDoubleLE(bytes);
}

std::string TByteStream::ReadText(size_t length) {
  if (length > Remaining()) RaiseStreamRead();
  std::string text(length, '\0');
  if (length != 0) Read(text.data(), length);
  return text;
}

std::string TByteStream::ReadCountedText() {
  const int32_t length = ReadInt32();
  // Tested before the cast, which would turn a negative length into a huge size_t.
  if (length < 0) RaiseStreamRead();
  return ReadText(static_cast<size_t>(length));
}

void TByteStream::ReadInt32s(int32_t* dest, size_t count) {
  ReadNumbers<int32_t, LoadInt32LE>(*this, dest, count);
}

void TByteStream::ReadDoubles(double* dest, size_t count) {
  ReadNumbers<double, LoadDoubleLE>(*this, dest, count);
}

void TByteStream::WriteByte(uint8_t value) { Write(&value, 1); }

void TByteStream::WriteInt32(int32_t value) {
  uint8_t bytes[4];
  StoreInt32LE(bytes, value);
  Write(bytes, sizeof bytes);
}

void TByteStream::WriteDouble(double value) {
  uint8_t bytes[8];
  StoreDoubleLE(bytes, value);
  Write(bytes, sizeof bytes);
}

void TByteStream::WriteText(std::string_view text) {
  if (!text.empty()) Write(text.data(), text.size());
}

void TByteStream::WriteCountedText(std::string_view text) {
  // ReadCountedText takes the length back as a signed int32 and refuses negative ones, so a longer
  // text could not be read again.
  if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) RaiseStreamWrite();
  WriteInt32(static_cast<int32_t>(text.size()));
  WriteText(text);
}

void TByteStream::WriteInt32s(const int32_t* source, size_t count) {
  WriteNumbers<int32_t, StoreInt32LE>(*this, source, count);
}

void TByteStream::WriteDoubles(const double* source, size_t count) {
  WriteNumbers<double, StoreDoubleLE>(*this, source, count);
}

}  // namespace morvanix::platform
