#pragma once

// The parser of the script language: tokens into a module (ast.h), then every call resolved to a
// procedure of the module or a built-in and checked for its number of arguments. A forward
// declaration (Далее) is checked against its definition and leaves nothing in the tree; every
// Перейти is resolved to its label, which must lie in the same procedure (or the main program), in
// the jump's own block or in one around it.
//
// Outside input: nesting of statements and parentheses, and the height of an expression, are
// bounded (kMaxNesting, kMaxExpressionHeight), so that neither parsing nor running a tree can
// exhaust the process's stack; an array is declared with at most kMaxArraySize elements. Going
// beyond is a syntax error.

#include <cstdint>
#include <memory>
#include <string_view>

#include "ast.h"
#include "lexer.h"

namespace morvanix::runner {

// Blocks, parentheses, argument lists and prefix operators open one level each.
inline constexpr int kMaxNesting = 100;
// Levels of one expression tree; a long chain such as 1 + 1 + ... + 1 is as high as it is long.
inline constexpr int kMaxExpressionHeight = 300;
// Elements of one array (Перем А[100000]); the interpreter bounds the elements of all arrays alive.
inline constexpr int32_t kMaxArraySize = 100000;

// The module of a script text (1251). Throws ESyntaxError at the first error.
std::unique_ptr<TModule> ParseModule(std::string_view text);

// The comparisons of declared names that parsing has made in this process: a new parameter, or a
// new variable, with the names declared before it in the same procedure or module. Nothing reads
// it but the tests, which bound the work of parsing long declarations by it.
uint64_t DeclarationComparisons();

}  // namespace morvanix::runner
