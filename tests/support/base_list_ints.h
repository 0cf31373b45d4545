#pragma once

// The elements of a list of int32 values, for comparing a whole list in one assertion.

#include <cstdint>
#include <vector>

#include "storage/base_list.h"

namespace morvanix::testing {

inline std::vector<int32_t> Ints(const TBaseList& list) {
  std::vector<int32_t> values;
  for (uint32_t i = 0; i < list.GetCount(); ++i) values.push_back(list.GetInt(i));
  return values;
}

}  // namespace morvanix::testing
