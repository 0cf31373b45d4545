/*
 * Serves reads and appending writes from one string, where only reads move the read position.
 */
#include "platform/memory_stream.h"

#include <cstring>

namespace morvanix::platform {

void TMemoryStream::Read(void* dest, size_t count) {
  // Subtracting cannot wrap, while ReadPosition + count could for a huge count.
  if (count > Data.size() - ReadPosition) {
    // A short read copies nothing yet leaves Remaining at 0.
    ReadPosition = Data.size();
    RaiseStreamRead();
  }
  if (count == 0) return;
  std::memcpy(dest, Data.data() + ReadPosition, count);
  ReadPosition += count;
}

void TMemoryStream::Write(const void* source, size_t count) {
  if (count != 0) Data.append(static_cast<const char*>(source), count);
}

}  // namespace morvanix::platform
