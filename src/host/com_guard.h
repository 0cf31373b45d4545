#pragma once

// The error policy of every method and entry point the host calls. Each runs under the
// component's own x87 state (platform/fpu_guard.h), and no exception of any type leaves it: the
// host's side of the call cannot unwind ours.

#include <utility>

#include "platform/error.h"
#include "platform/fpu_guard.h"

namespace morvanix {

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
// throw) and answers errorAnswer; any other exception answers foreignAnswer without a message.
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
    }
  } catch (...) {
    return foreignAnswer;
  }
}

}  // namespace morvanix
