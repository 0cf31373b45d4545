#include "platform/collation.h"

#include <array>
#include <cstdint>

#include "platform/case_1251.h"

namespace morvanix::platform {
namespace {

constexpr uint8_t kApostrophe = 0x27;
constexpr uint8_t kHyphen = 0x2D;
constexpr uint8_t kSoftHyphen = 0xAD;
constexpr uint8_t kSmallIe = 0xE5;  // е
constexpr uint8_t kSmallIo = 0xB8;  // ё

// Bytes of a sort key: a level ends with kLevelEnd, below every weight and every mark byte.
constexpr uint8_t kLevelEnd = 0x01;
constexpr uint8_t kFirstWeight = 0x02;
constexpr uint8_t kPlain = 0x02;  // second level: е and every other weighted character
constexpr uint8_t kAccented = 0x03;  // second level: ё

// The marks of levels 3 and 4, in their order at one place.
enum TMark : uint8_t {
  kNoMark = 0,
  kApostropheMark = 0x02,
  kHyphenMark = 0x03,
  kSoftHyphenMark = 0x04,
};

// What every byte contributes to each level, its case folded.
struct TCollationTable {
  std::array<uint8_t, 256> Weight{};  // first level, from kFirstWeight; 0 for the marks
  std::array<uint8_t, 256> Accent{};  // second level: kAccented for ё and Ё, else kPlain
  std::array<uint8_t, 256> Mark{};    // levels 3 and 4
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

TMark MarkOf(int c) {
  switch (c) {
    case kApostrophe: return kApostropheMark;
    case kHyphen: return kHyphenMark;
    case kSoftHyphen: return kSoftHyphenMark;
    default: return kNoMark;
  }
}

// Distinct folded bytes get distinct weights, except ё, which takes е's; so a tie at the first two
// levels means equality after folding, but for the marks.
TCollationTable MakeTable() {
  TCollationTable t;
  const uint8_t* lower = LowerTable();
  std::array<bool, 256> weighted{};
  int next = kFirstWeight;
  auto give = [&](int folded) {
    if (!weighted[folded]) {
      weighted[folded] = true;
      t.Weight[folded] = static_cast<uint8_t>(next++);
    }
  };
  auto isLetterOrDigit = [&](int c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || c >= 0xE0 || c == kSmallIo ||
           IsOtherCyrillicSmall(c);
  };
  for (int c = 0; c < 256; ++c)
    if (lower[c] == c && !isLetterOrDigit(c) && MarkOf(c) == kNoMark) give(c);
  for (int c = '0'; c <= '9'; ++c) give(c);
  for (int c = 'a'; c <= 'z'; ++c) give(c);
  for (int c = 0xE0; c <= 0xFF; ++c) give(c);
  for (int c = 0x80; c < 0xE0; ++c)
    if (IsOtherCyrillicSmall(c)) give(c);
  t.Weight[kSmallIo] = t.Weight[kSmallIe];
  // Bytes that are capitals only reach the table through folding; weigh them like their small form.
  for (int c = 0; c < 256; ++c) {
    t.Weight[c] = t.Weight[lower[c]];
    t.Accent[c] = lower[c] == kSmallIo ? kAccented : kPlain;
    t.Mark[c] = MarkOf(c);
  }
  return t;
}

const TCollationTable& Table() {
  static const TCollationTable table = MakeTable();
  return table;
}

uint8_t At(std::string_view text, size_t i) { return static_cast<uint8_t>(text[i]); }

// The first position from i on whose byte has a first-level weight, or text.size().
size_t NextWeighted(std::string_view text, size_t i) {
  const auto& weight = Table().Weight;
  while (i < text.size() && weight[At(text, i)] == 0) ++i;
  return i;
}

int CompareWeights(std::string_view a, std::string_view b) {
  const auto& weight = Table().Weight;
  for (size_t i = NextWeighted(a, 0), j = NextWeighted(b, 0);;
       i = NextWeighted(a, i + 1), j = NextWeighted(b, j + 1)) {
    if (i == a.size() || j == b.size()) return (i < a.size()) - (j < b.size());
    const int wa = weight[At(a, i)];
    const int wb = weight[At(b, j)];
    if (wa != wb) return wa < wb ? -1 : 1;
  }
}

// Only where the first level ties, so that both texts hold as many weighted characters.
int CompareAccents(std::string_view a, std::string_view b) {
  const auto& accent = Table().Accent;
  for (size_t i = NextWeighted(a, 0), j = NextWeighted(b, 0); i < a.size() && j < b.size();
       i = NextWeighted(a, i + 1), j = NextWeighted(b, j + 1)) {
    const int xa = accent[At(a, i)];
    const int xb = accent[At(b, j)];
    if (xa != xb) return xa < xb ? -1 : 1;
  }
  return 0;
}

// The marks of one level in a text, in text order, each with its position: for level 3 the
// hyphens and apostrophes, placed among the characters other than soft hyphens; for level 4 the
// soft hyphens, placed among all the characters.
class TMarkWalk {
 public:
  TMarkWalk(std::string_view text, bool softHyphens) : Text(text), SoftHyphens(softHyphens) {}

  // The next mark's position and kind; false after the last.
  bool Next(uint32_t& position, uint8_t& kind) {
    const auto& mark = Table().Mark;
    while (Index < Text.size()) {
      const uint8_t m = mark[At(Text, Index)];
      const auto here = static_cast<uint32_t>(SoftHyphens ? Index : Counted);
      ++Index;
      if (m != kSoftHyphenMark) ++Counted;
      if (m != kNoMark && (m == kSoftHyphenMark) == SoftHyphens) {
        position = here;
        kind = m;
        return true;
      }
    }
    return false;
  }

 private:
  std::string_view Text;
  bool SoftHyphens;
  size_t Index = 0;    // the next byte to look at
  size_t Counted = 0;  // the bytes before it that are not soft hyphens
};

int CompareMarks(std::string_view a, std::string_view b, bool softHyphens) {
  TMarkWalk x(a, softHyphens);
  TMarkWalk y(b, softHyphens);
  for (;;) {
    uint32_t px = 0;
    uint32_t py = 0;
    uint8_t kx = 0;
    uint8_t ky = 0;
    const bool hasX = x.Next(px, kx);
    const bool hasY = y.Next(py, ky);
    if (!hasX || !hasY) return static_cast<int>(hasX) - static_cast<int>(hasY);
    if (px != py) return px > py ? -1 : 1;  // the later mark first
    if (kx != ky) return kx < ky ? -1 : 1;
  }
}

// Each mark as the bitwise complement of its position (so that a later one sorts first) in four
// bytes, most significant first, then its kind. The first byte is at least 0x80 for texts under
// 2 GiB, above kLevelEnd.
void AppendMarks(std::string& key, std::string_view text, bool softHyphens) {
  TMarkWalk walk(text, softHyphens);
  uint32_t position = 0;
  uint8_t kind = 0;
  while (walk.Next(position, kind)) {
    const uint32_t complement = ~position;
    for (int shift = 24; shift >= 0; shift -= 8)
      key.push_back(static_cast<char>((complement >> shift) & 0xFF));
    key.push_back(static_cast<char>(kind));
  }
}

}  // namespace

int CompareTextNoCase(std::string_view a, std::string_view b) {
  if (int order = CompareWeights(a, b)) return order;
  if (int order = CompareAccents(a, b)) return order;
  if (int order = CompareMarks(a, b, false)) return order;
  return CompareMarks(a, b, true);
}

// The levels follow one another, each closed by kLevelEnd; the closing bytes of levels with nothing
// to say at the end of a key are left off, and so are the plain characters at the end of the
// second level: both keep the order, since every byte they leave off is above what then follows.
std::string SortKeyNoCase(std::string_view text) {
  const TCollationTable& table = Table();
  std::string key;
  key.reserve(text.size());
  bool accents = false;
  bool marks = false;
  bool softHyphens = false;
  for (char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (table.Weight[b] != 0) key.push_back(static_cast<char>(table.Weight[b]));
    accents |= table.Accent[b] == kAccented;
    marks |= table.Mark[b] == kApostropheMark || table.Mark[b] == kHyphenMark;
    softHyphens |= table.Mark[b] == kSoftHyphenMark;
  }
  if (!accents && !marks && !softHyphens) return key;
  key.push_back(static_cast<char>(kLevelEnd));
  if (accents) {
    for (char c : text) {
      const auto b = static_cast<uint8_t>(c);
      if (table.Weight[b] != 0) key.push_back(static_cast<char>(table.Accent[b]));
    }
    while (static_cast<uint8_t>(key.back()) == kPlain) key.pop_back();
  }
  if (!marks && !softHyphens) return key;
  key.push_back(static_cast<char>(kLevelEnd));
  AppendMarks(key, text, false);
  if (!softHyphens) return key;
  key.push_back(static_cast<char>(kLevelEnd));
  AppendMarks(key, text, true);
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
