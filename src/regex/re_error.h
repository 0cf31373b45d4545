#pragma once

#include <string>

#include "platform/error.h"

namespace morvanix {

// The error of the regular-expression engine: every compile error ("ParserError, pos N: ...") and
// the one run-time error ("ExecError, ...") of a damaged program.
class EManagerRE : public EError {
 public:
  explicit EManagerRE(std::string message) : EError(std::move(message)) {}
};

}  // namespace morvanix
