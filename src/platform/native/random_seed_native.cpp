// The system's random source natively: getrandom, else /dev/urandom.

#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include "platform/key_hash.h"
#include "platform/random_seed.h"

namespace morvanix::platform {

namespace {

bool ReadURandom(uint64_t& seed) {
  const int file = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (file < 0) return false;
  const ssize_t got = read(file, &seed, sizeof seed);
  close(file);
  return got == static_cast<ssize_t>(sizeof seed);
}

}  // namespace

uint64_t RandomSeed() {
  uint64_t seed = 0;
  // Without blocking: early in a boot, before the kernel's pool is ready, urandom still answers.
  const auto size = static_cast<ssize_t>(sizeof seed);
  if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == size) return seed;
  if (ReadURandom(seed)) return seed;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return MixWord64(static_cast<uint64_t>(now.tv_sec) << 32 ^ static_cast<uint64_t>(now.tv_nsec)) ^
         MixWord64(static_cast<uint64_t>(getpid()) << 32 ^ reinterpret_cast<uintptr_t>(&seed));
}

}  // namespace morvanix::platform
