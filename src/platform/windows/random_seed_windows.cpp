// The system's random source on Windows: RtlGenRandom (SystemFunction036 of advapi32, which the
// module imports already).

#include "platform/com.h"

#include <ntsecapi.h>

#include "platform/key_hash.h"
#include "platform/random_seed.h"

namespace morvanix::platform {

uint64_t RandomSeed() {
  uint64_t seed = 0;
  if (RtlGenRandom(&seed, sizeof seed)) return seed;
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  return MixWord64(static_cast<uint64_t>(counter.QuadPart)) ^
         MixWord64(static_cast<uint64_t>(GetCurrentProcessId()) << 32 ^
                   reinterpret_cast<uintptr_t>(&seed));
}

}  // namespace morvanix::platform
