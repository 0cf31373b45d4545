#pragma once

// What a test reads of an action that is meant to fail: the message of the EError it raised.

#include <functional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace morvanix::testing {

// What MessageOf answers for an action that raised nothing; no message of the component reads so.
inline constexpr std::string_view kNoError = "(nothing)";

// Runs action and answers the message of the EError it raised, or kNoError when it raised none.
// Any other exception passes through and fails the test.
inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const EError& error) {
    return error.Message();
  }
  return std::string(kNoError);
}

}  // namespace morvanix::testing
