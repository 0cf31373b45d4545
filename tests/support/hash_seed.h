#pragma once

// The hash seed a test run asks for in its environment, so that CTest can run the suite under two
// fixed seeds and a failure can be repeated with the seed it had.

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <system_error>

namespace morvanix::testing {

inline constexpr const char* kHashSeedVariable = "MORVANIX_HASH_SEED";

// The seed MORVANIX_HASH_SEED names (decimal, or hexadecimal after 0x); none when it is not set.
// False when it is set to anything else.
inline bool HashSeedFromEnvironment(std::optional<uint64_t>& seed) {
  seed.reset();
  const char* variable = std::getenv(kHashSeedVariable);
  if (variable == nullptr) return true;
  std::string_view text(variable);
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  seed = value;
  return true;
}

}  // namespace morvanix::testing
