/*
 * Orders Windows-1251 texts by a rank table that is built once, on first use, from the case table.
 * The case-insensitive comparison and the sort key read the same ranks, which is why they agree;
 * the case-sensitive comparison runs the first one and looks at case only to break a tie.
 */
#include "platform/collation.h"

#include <array>
#include <cstdint>

#include "platform/case_1251.h"

namespace morvanix::platform {
namespace {

// Primary rank of every folded byte; distinct folded bytes get distinct ranks, so a tie in rank
// means equality after folding.
struct RankTable {
  std::array<uint16_t, 256> Rank{};
};

// These are the small forms of the case table's separate pairs, except 0xB8, which has its own
// place after 0xE5. The two lists must stay in step: a small letter missing here would be ranked
// among the symbols.
bool IsOtherCyrillicSmall(int c) {
  switch (c) {
    case 0x90: case 0x83: case 0x9A: case 0x9C: case 0x9D: case 0x9E: case 0x9F:
    case 0xA2: case 0xBC: case 0xB4: case 0xBA: case 0xBF: case 0xB3: case 0xBE:
      return true;
    default:
      return false;
  }
}

RankTable MakeRanks() {
  RankTable t;
  const uint8_t* lower = LowerTable();
  std::array<bool, 256> ranked{};
  uint16_t next = 0;
  // Ranks follow the order of the calls, so the order of the loops below is the collation order. A
  // byte that already has a rank keeps it.
  auto give = [&](int folded) {
    if (!ranked[folded]) {
      ranked[folded] = true;
      t.Rank[folded] = next++;
    }
  };
  auto isLetterOrDigit = [&](int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c >= 0xE0 || c == 0xB8 ||
           IsOtherCyrillicSmall(c);
  };
  // Capitals are skipped because folding changes them; they take the rank of their small form at
  // the end.
  for (int c = 0; c < 256; ++c)
    if (lower[c] == c && !isLetterOrDigit(c)) give(c);
  for (int c = '0'; c <= '9'; ++c) give(c);
  for (int c = 'a'; c <= 'z'; ++c) give(c);
  for (int c = 0xE0; c <= 0xFF; ++c) {
    give(c);
    if (c == 0xE5) give(0xB8);  // ё right after е
  }
  for (int c = 0x80; c < 0xE0; ++c)
    if (IsOtherCyrillicSmall(c)) give(c);
  // Bytes that are capitals only reach the table through folding; rank them like their small form.
  for (int c = 0; c < 256; ++c) t.Rank[c] = t.Rank[lower[c]];
  return t;
}

const RankTable& Ranks() {
  static const RankTable table = MakeRanks();
  return table;
}

}  // namespace

int CompareTextNoCase(std::string_view a, std::string_view b) {
  const auto& rank = Ranks().Rank;
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    int ra = rank[static_cast<uint8_t>(a[i])];
    int rb = rank[static_cast<uint8_t>(b[i])];
    if (ra != rb) return ra < rb ? -1 : 1;
  }
  // All shared positions tie, so the shorter text, a prefix of the other after folding, comes
  // first.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return 0;
}

std::string SortKeyNoCase(std::string_view text) {
  const auto& rank = Ranks().Rank;
  // A rank fits in one byte, since at most 256 byte values each take one rank counted from 0.
  std::string key(text.size(), '\0');
  for (size_t i = 0; i < text.size(); ++i)
    key[i] = static_cast<char>(rank[static_cast<uint8_t>(text[i])]);
  return key;
}

int CompareTextCase(std::string_view a, std::string_view b) {
  int primary = CompareTextNoCase(a, b);
  if (primary != 0) return primary;
  // A primary tie means equal lengths, so indexing b by the size of a stays in range. For "aB" and
  // "Ab" the first position decides: 'a' is lower case, so the answer is -1 and the second letter
  // is not looked at.
  for (size_t i = 0; i < a.size(); ++i) {
    uint8_t ca = static_cast<uint8_t>(a[i]);
    uint8_t cb = static_cast<uint8_t>(b[i]);
    if (ca == cb) continue;
    bool aLower = LowerChar(ca) == ca;
    bool bLower = LowerChar(cb) == cb;
    if (aLower != bLower) return aLower ? -1 : 1;
    return ca < cb ? -1 : 1;
  }
  return 0;
}

}  // namespace morvanix::platform
