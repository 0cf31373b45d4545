#pragma once

// The component's version, written here and nowhere else: the Version member answers it, the
// class description carries it, the build writes it into the DLL's version resource and names the
// release bundle after it (both read the kVersion line below, so keep it on one line).

#include <string_view>

namespace morvanix {

inline constexpr std::string_view kVersion = "2.0.9.1";

}  // namespace morvanix
