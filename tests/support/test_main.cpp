// The main of every test program. The hash seed of the process comes from MORVANIX_HASH_SEED when
// it is set (CTest sets one seed for each test and reruns every program under another), before
// any test can make a hash; unset, the program keeps the random seed every process has.

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "platform/key_hash.h"
#include "support/hash_seed.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::optional<uint64_t> seed;
  if (!morvanix::testing::HashSeedFromEnvironment(seed)) {
    std::fprintf(stderr, "%s is not a 64-bit number\n", morvanix::testing::kHashSeedVariable);
    return 2;
  }
  if (seed && !morvanix::platform::SetHashSeed(*seed)) {
    std::fprintf(stderr, "a hash was made before the seed of %s could be set\n",
                 morvanix::testing::kHashSeedVariable);
    return 2;
  }
  return RUN_ALL_TESTS();
}
