/*
 * Reads captured groups after a match; every reader goes through MatchedGroup, so all agree on
 * which groups count.
 */
#include "regex/re_program.h"

namespace morvanix {

// The size set here bounds the group numbers FillGroups accepts; the null pointers read as
// unmatched until a match succeeds.
TProgRE::TProgRE(TManagerRE* owner, std::vector<uint8_t> code, int32_t groupCount)
    : CodeBytes(std::move(code)), Owner(owner), Groups(static_cast<size_t>(groupCount)) {}

const TProgRE::TGroup* TProgRE::MatchedGroup(int32_t n) const {
  if (n < 0 || n >= GroupCount()) return nullptr;
  const TGroup& g = Groups[static_cast<size_t>(n)];
  if (g.Start == nullptr || g.End == nullptr || g.Start >= g.End) return nullptr;
  return &g;
}

bool TProgRE::GroupMatched(int32_t n) const { return MatchedGroup(n) != nullptr; }

const char* TProgRE::GroupStart(int32_t n) const {
  const TGroup* g = MatchedGroup(n);
  return g ? reinterpret_cast<const char*>(g->Start) : nullptr;
}

std::string TProgRE::GroupText(int32_t n) const {
  const TGroup* g = MatchedGroup(n);
  if (!g) return std::string();
  // End is the position after the last matched byte, so Start at offset 2 and End at 5 give 3
  // bytes.
  return std::string(reinterpret_cast<const char*>(g->Start), static_cast<size_t>(g->End - g->Start));
}

int32_t TProgRE::GroupLength(int32_t n) const {
  const TGroup* g = MatchedGroup(n);
  return g ? static_cast<int32_t>(g->End - g->Start) : 0;
}

}  // namespace morvanix
