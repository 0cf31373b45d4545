#pragma once

// A message box observer for tests that expect none: any message box the component shows fails
// the running test.

#include <gtest/gtest.h>

#include <string_view>

namespace morvanix::testing {

// For platform::SetMessageBoxObserver.
inline void FailOnMessageBox(std::string_view text, std::string_view) {
  ADD_FAILURE() << "unexpected message box: " << text;
}

}  // namespace morvanix::testing
