#pragma once

// A byte stream in memory: for copies of tables that never touch a file, and for tests and fuzzers
// that read a stream from given bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/byte_stream.h"

namespace morvanix::platform {

// Writes append at the end of the held bytes; reads take bytes from the front in order, so what is
// written can be read back from the same stream. Only running out of memory makes a write fail.
class TMemoryStream : public TByteStream {
 public:
  TMemoryStream() = default;
  // A stream whose reads give a copy of bytes.
  explicit TMemoryStream(std::string_view bytes) : Data(bytes) {}

  void Read(void* dest, size_t count) override;
  void Write(const void* source, size_t count) override;
  uint64_t Remaining() const override { return Data.size() - ReadPosition; }

  // Every byte written or given, including those already read.
  std::string_view Bytes() const { return Data; }

 private:
  std::string Data;
  size_t ReadPosition = 0;  // bytes of Data already read; never above Data.size()
};

}  // namespace morvanix::platform
