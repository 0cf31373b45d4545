// Part of every fuzz target: the hashes of the process take one fixed seed before the first input,
// so that an input the fuzzer saves runs the same way when it is run again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/key_hash.h"

namespace {

constexpr uint64_t kFuzzHashSeed = 0xf022f022f022f022ull;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  if (!morvanix::platform::SetHashSeed(kFuzzHashSeed)) {
    std::fprintf(stderr, "a hash was made before the fuzzer could fix the seed\n");
    std::abort();
  }
  return 0;
}
