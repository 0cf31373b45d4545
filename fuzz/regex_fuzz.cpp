// Fuzzes the regular-expression compiler and matcher. Input layout: one byte of flags (bit 0:
// case-sensitive), one byte giving the pattern length (so at most 255), the pattern, then the text
// to match. The text is matched piece by piece, as the column-list parser does. Sizes are capped
// and every match has a step budget, so that no input can run for long (backtracking is exponential
// by nature). The reference matcher of tests/support must agree with the engine on whether the
// pattern compiles and, for the patterns it models, on every match.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "regex/manager_re.h"
#include "support/reference_comparison.h"
#include "support/reference_matcher.h"

namespace {

constexpr size_t kMaxInput = 512;
constexpr uint64_t kStepBudget = 200000;
constexpr int kMaxMatches = 8;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace morvanix;
  if (size < 2) return 0;
  const bool caseSensitive = data[0] & 1;
  size_t patternLength = data[1];
  if (patternLength > size - 2) patternLength = size - 2;
  const std::string pattern(reinterpret_cast<const char*>(data + 2), patternLength);
  size_t inputLength = size - 2 - patternLength;
  if (inputLength > kMaxInput) inputLength = kMaxInput;
  // A copy of exactly the input bytes, so that AddressSanitizer sees any read past its end.
  const std::string input(reinterpret_cast<const char*>(data + 2 + patternLength), inputLength);

  TManagerRE re;
  re.SetCaseSensitive(caseSensitive);
  re.SetStepLimit(kStepBudget);
  const testing::TReferenceMatcher reference(pattern, caseSensitive);
  TProgRE* prog = nullptr;
  try {
    prog = re.Compile(pattern);
  } catch (const EManagerRE& e) {
    Require(e.Message().rfind("ParserError, pos ", 0) == 0);
    Require(!reference.Compiled());
    return 0;
  }
  Require(reference.Compiled());
  Require(prog->CodeLength() > 0 && prog->GroupCount() == reference.GroupCount());

  auto text = std::make_unique<char[]>(input.size() + 1);  // exact-size heap block
  std::copy(input.begin(), input.end(), text.get());
  re.SetInput(text.get(), static_cast<int32_t>(input.size()));
  for (int turn = 0; turn < kMaxMatches; ++turn) {
    const int32_t before = re.Position();
    bool matched = false;
    try {
      matched = re.Match(*prog);
    } catch (const EManagerRE&) {
      __builtin_trap();  // compiled code is never damaged
    }
    Require(re.Position() >= 0 && re.Position() <= re.InputLength());
    if (!matched) break;
    Require(re.Position() >= before);
    Require(prog->GroupLength(0) == re.Position() - before);
    for (int32_t n = 0; n < prog->GroupCount(); ++n) {
      if (!prog->GroupMatched(n)) continue;
      const char* start = prog->GroupStart(n);
      Require(start >= text.get() && start + prog->GroupLength(n) <= text.get() + input.size());
      Require(prog->GroupText(n).size() == static_cast<size_t>(prog->GroupLength(n)));
    }
    if (re.Position() == before || re.Position() == re.InputLength()) break;
  }

  if (reference.Comparable()) {
    const std::string difference =
        testing::DifferenceFromReference(re, *prog, reference, text.get(),
                                         static_cast<int32_t>(input.size()), kMaxMatches,
                                         kStepBudget);
    if (!difference.empty()) {
      std::fprintf(stderr, "engine and reference differ: %s\n", difference.c_str());
      __builtin_trap();
    }
  }
  return 0;
}
