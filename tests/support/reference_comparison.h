#pragma once

// Runs the regular-expression engine and the reference matcher (support/reference_matcher.h) side
// by side and says where they differ.

#include <cstdint>
#include <string>
#include <string_view>

#include "regex/manager_re.h"
#include "support/reference_matcher.h"

namespace morvanix::testing {

// Matches prog again and again from the start of the size bytes at text, each match where the
// last one ended, as the column-list parsers walk a list (at most maxMatches, until a match fails,
// consumes nothing or reaches the end), and the reference beside it. Answers the empty text when
// both agree on every outcome, position and group, else a line saying what differed. A match that
// runs out of steps (either side) ends the comparison as agreed.
inline std::string DifferenceFromReference(TManagerRE& re, TProgRE& prog,
                                           const TReferenceMatcher& reference, const char* text,
                                           int32_t size, int maxMatches, uint64_t steps) {
  const std::string_view input(text, static_cast<size_t>(size));
  re.SetStepLimit(steps);
  re.SetInput(text, size);
  if (prog.GroupCount() != reference.GroupCount()) return "group counts differ";
  for (int turn = 0; turn < maxMatches; ++turn) {
    const int32_t start = re.Position();
    const bool matched = re.Match(prog);
    const TReferenceMatcher::TResult expected = reference.Match(input, start, steps);
    if (re.StepLimitReached() || expected.Outcome == TReferenceMatcher::kGaveUp) return "";
    const std::string where = "match " + std::to_string(turn) + " from " + std::to_string(start);
    if (matched != (expected.Outcome == TReferenceMatcher::kMatched))
      return where + ": the engine " + (matched ? "matched" : "failed");
    if (re.Position() != expected.Position)
      return where + ": position " + std::to_string(re.Position()) + ", reference " +
             std::to_string(expected.Position);
    if (!matched) return "";
    for (int32_t n = 0; n < prog.GroupCount(); ++n) {
      const TReferenceMatcher::TGroup& group = expected.Groups[static_cast<size_t>(n)];
      const bool same =
          prog.GroupMatched(n) == group.Matched() &&
          (!group.Matched() || (prog.GroupStart(n) == text + group.Start &&
                                prog.GroupLength(n) == group.End - group.Start));
      if (!same)
        return where + ": group " + std::to_string(n) + " is '" + prog.GroupText(n) +
               "', reference '" +
               (group.Matched() ? std::string(input.substr(static_cast<size_t>(group.Start),
                                                           static_cast<size_t>(group.End - group.Start)))
                                : std::string()) +
               "'";
    }
    if (re.Position() == start || re.Position() == size) return "";
  }
  return "";
}

}  // namespace morvanix::testing
