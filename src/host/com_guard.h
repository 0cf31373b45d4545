#pragma once

// The error policy of every method and entry point the host calls. Each runs under the
// component's own x87 state (platform/fpu_guard.h), and no exception of any type leaves it: the
// host's side of the call cannot unwind ours.

#include <new>
#include <string_view>
#include <utility>

#include "platform/error.h"
#include "platform/fpu_guard.h"
#include "platform/text_1251.h"

namespace morvanix {

// What the user is told when an allocation failed anywhere below a reported call. The text is a
// constant, so reporting it needs no allocation of its own.
inline constexpr std::string_view kOutOfMemoryMessage = [] {
  using namespace morvanix::literals;
  return "Недостаточно памяти"_1251;
}();

// Runs work() and answers what it answers; any exception answers failure, silently.
template <typename Answer, typename Work>
Answer GuardedCall(Answer failure, Work&& work) noexcept {
  platform::TFpuGuard fpu;
  try {
    return std::forward<Work>(work)();
  } catch (...) {
    return failure;
  }
}

// Runs work() and answers what it answers. An EError hands its message to report (which must not
// throw) and answers errorAnswer, and so does a failed allocation, with kOutOfMemoryMessage; any
// other exception answers foreignAnswer without a message.
template <typename Answer, typename Report, typename Work>
Answer ReportedCall(Answer errorAnswer, Answer foreignAnswer, Report&& report,
                    Work&& work) noexcept {
  platform::TFpuGuard fpu;
  try {
    try {
      return std::forward<Work>(work)();
    } catch (const EError& error) {
      report(error.Message());
      return errorAnswer;
    } catch (const std::bad_alloc&) {
      report(kOutOfMemoryMessage);
      return errorAnswer;
    }
  } catch (...) {
    return foreignAnswer;
  }
}

}  // namespace morvanix
