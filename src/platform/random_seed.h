#pragma once

#include <cstdint>

namespace morvanix::platform {

// 64 bits from the system's random source, different in every process: getrandom (or
// /dev/urandom) natively, RtlGenRandom of advapi32 on Windows. Where the source fails, the clock,
// the process identity and an address mixed together. Never raises.
uint64_t RandomSeed();

}  // namespace morvanix::platform
