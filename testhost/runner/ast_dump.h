#pragma once

// A readable dump of a parsed module, one statement a line and expressions in prefix form
// ("(+ а 1)"), for tests of the parser and for the parser's fuzzer. Texts stay 1251.

#include <string>

#include "ast.h"

namespace morvanix::runner {

std::string DumpModule(const TModule& module);
std::string DumpExpression(const TExpr& expr);

}  // namespace morvanix::runner
