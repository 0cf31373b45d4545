#pragma once

// A process-wide count of the comparisons that look-ups by name make: two names compared (by the
// string lists and the name maps), or a column compared with the one a name was found for. Nothing
// in the component reads it; tests bound the work of resolving long lists of names by what it
// counts instead of timing it. One thread uses it, as every process-wide state of the component.

#include <cstdint>

namespace morvanix::platform {

namespace lookup_detail {
inline uint64_t Comparisons = 0;
}

inline void CountLookUpComparison() { ++lookup_detail::Comparisons; }
inline uint64_t LookUpComparisons() { return lookup_detail::Comparisons; }

}  // namespace morvanix::platform
