#include "platform/collation.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

#include "platform/case_1251.h"
#include "platform/text_1251.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;

int Sign(int n) { return (n > 0) - (n < 0); }

// Pairs whose order the levels decide one by one; the platform's comparison for the Russian locale
// without regard to case gives the same answers, except where PlatformEqual says it passes over a
// soft hyphen entirely and answers 0.
struct TOrderedPair {
  std::string_view A;
  std::string_view B;
  int Order;
  bool PlatformEqual = false;
};

const TOrderedPair kHardCases[] = {
    // The first level passes over hyphens and apostrophes.
    {"Иванов"_1251, "Иванова"_1251, -1},
    {"Иванова"_1251, "Иванов-Петров"_1251, -1},
    {"Иванов"_1251, "Иванов-Петров"_1251, -1},
    {"co-op", "coop", 1},
    {"d'Artagnan", "dArtagnan", 1},
    {"ab-", "abc", -1},
    {"a-c", "ab", 1},
    // ё takes е's place at the first level and follows it at the second.
    {"ёа"_1251, "еб"_1251, -1},
    {"еж"_1251, "ёж"_1251, -1},
    {"ёж"_1251, "ез"_1251, -1},
    {"её"_1251, "ёе"_1251, -1},
    {"Ёлка"_1251, "елка"_1251, 1},
    {"ЁЛКА"_1251, "ёлка"_1251, 0},
    {"йа"_1251, "иб"_1251, 1},  // й is a letter of its own
    // The second level comes before the marks.
    {"е-"_1251, "ё"_1251, -1},
    {"-ё"_1251, "е-"_1251, 1},
    {"е-ё"_1251, "ё-е"_1251, -1},
    // The third level: fewer marks first, then the later mark first, then ' before -.
    {"ab", "a-b", -1},
    {"ab", "a'b", -1},
    {"a'b", "a-b", -1},
    {"a-b", "a-b-", -1},
    {"a--b", "a-b", 1},
    {"ab-c", "a-bc", -1},
    {"ab-", "-ab", -1},
    {"a'b", "ab-", 1},
    {"ab-c", "a-bc-", -1},
    {"a'b'", "a''b", -1},
    {"a-'", "a'-", 1},
    {"-abc", "'abc", 1},
    {"AB", "ab-", -1},
    {"Ab", "a-b", -1},
    // A blank is a symbol with a weight of its own, before digits and letters.
    {"a b", "ab", -1},
    {"a b", "a-b", -1},
    {"-", " ", -1},
    {"-", "", 1},
    {"'", "", 1},
    {"9", "10", 1},
    {"z", "а"_1251, -1},
    // The soft hyphen: passed over at the first three levels, never ignored for equality.
    {"a\u00ADb"_1251, "ab", 1, true},
    {"\u00AD"_1251, "", 1, true},
    {"a\u00AD-b"_1251, "a-b", 1, true},
    {"a\u00AD-b"_1251, "a-\u00ADb"_1251, 1, true},  // the later soft hyphen first
    {"a\u00ADb"_1251, "a-b", -1},
    {"a\u00AD-bc"_1251, "ab-c", 1},  // the hyphens are placed without the soft hyphen
    {"a\u00ADb"_1251, "AB", 1, true},
};

TEST(Collation, HardCasesCompareLevelByLevel) {
  for (const TOrderedPair& c : kHardCases) {
    EXPECT_EQ(Sign(CompareTextNoCase(c.A, c.B)), c.Order) << c.A << " / " << c.B;
    EXPECT_EQ(Sign(CompareTextNoCase(c.B, c.A)), -c.Order) << c.B << " / " << c.A;
    EXPECT_EQ(Sign(SortKeyNoCase(c.A).compare(SortKeyNoCase(c.B))), c.Order)
        << c.A << " / " << c.B;
  }
}

// Random texts of one alphabet from a fixed seed, and texts a few edits away from them, which
// often tie with them at the first levels.
class TTextMaker {
 public:
  TTextMaker(uint32_t seed, std::string_view alphabet) : Random(seed), Alphabet(alphabet) {}

  std::string Text(uint32_t longest) {
    std::string text;
    for (uint32_t n = Random() % (longest + 1); n > 0; --n) text.push_back(Pick(Alphabet));
    return text;
  }

  // text after one to three edits: a mark put in, a character taken out, е and ё exchanged or a
  // letter's case changed, a character of the alphabet put in.
  std::string Near(std::string text) {
    for (uint32_t edits = 1 + Random() % 3; edits > 0; --edits) {
      const size_t at = text.empty() ? 0 : Random() % text.size();
      switch (Random() % 4) {
        case 0:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(Random() % (text.size() + 1)),
                      Pick(Marks()));
          break;
        case 1:
          if (!text.empty()) text.erase(at, 1);
          break;
        case 2:
          if (!text.empty()) text[at] = Changed(text[at]);
          break;
        default:
          text.insert(text.begin() + static_cast<std::ptrdiff_t>(Random() % (text.size() + 1)),
                      Pick(Alphabet));
      }
    }
    return text;
  }

 private:
  std::string_view Marks() const {
    return Alphabet.find('\xAD') != std::string_view::npos ? "-'\xAD" : "-'";
  }

  char Pick(std::string_view from) { return from[Random() % from.size()]; }

  static char Changed(char c) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 0xE5) return '\xB8';  // е -> ё
    if (b == 0xB8) return '\xE5';
    if (b == 0xA8) return '\xC5';  // Ё -> Е
    const uint8_t lower = LowerChar(b);
    return static_cast<char>(lower == b ? UpperChar(b) : lower);
  }

  std::mt19937 Random;
  std::string_view Alphabet;
};

// Russian and Latin letters in both cases, digits, blank, hyphen and apostrophe.
constexpr std::string_view kCheckedAlphabet =
    "абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 -'"_1251;
// A few of each kind, so that pairs often tie at the first levels; the soft hyphen too.
constexpr std::string_view kTieAlphabet = "аеёЕЁa1 -'\u00AD"_1251;

TEST(Collation, EqualExactlyWhenEqualAfterFoldingAndKeysAgree) {
  TTextMaker maker(20240611, kTieAlphabet);
  TTextMaker wide(7, "abAB\x01\xFF\xB8\xA8\xE5\xC5\x83\x81 -'\xAD_0");
  for (int round = 0; round < 100000; ++round) {
    TTextMaker& m = round % 2 == 0 ? maker : wide;
    const std::string a = m.Text(round % 10 == 0 ? 24 : 6);
    const std::string b = round % 3 == 0 ? m.Text(6) : m.Near(a);
    const int order = Sign(CompareTextNoCase(a, b));
    ASSERT_EQ(order == 0, LowerText(a) == LowerText(b)) << a << " / " << b;
    ASSERT_EQ(Sign(CompareTextNoCase(b, a)), -order) << a << " / " << b;
    ASSERT_EQ(Sign(SortKeyNoCase(a).compare(SortKeyNoCase(b))), order) << a << " / " << b;
    const int cased = Sign(CompareTextCase(a, b));
    ASSERT_EQ(cased == 0, a == b) << a << " / " << b;
    if (order != 0) {
      ASSERT_EQ(cased, order) << a << " / " << b;
    }
  }
}

#if defined(_WIN32)

// The platform's comparison: CompareStringA for the Russian locale, without regard to case.
int PlatformCompare(std::string_view a, std::string_view b) {
  const LCID russian = MAKELCID(MAKELANGID(LANG_RUSSIAN, SUBLANG_RUSSIAN_RUSSIA), SORT_DEFAULT);
  const int answer = CompareStringA(russian, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                                    b.data(), static_cast<int>(b.size()));
  EXPECT_NE(answer, 0) << "CompareStringA failed: " << GetLastError();
  return answer - CSTR_EQUAL;
}

std::string WithoutSoftHyphens(std::string text) {
  std::erase(text, '\xAD');
  return text;
}

TEST(CollationOnThePlatform, HardCasesGiveThePlatformsAnswers) {
  for (const TOrderedPair& c : kHardCases)
    EXPECT_EQ(PlatformCompare(c.A, c.B), c.PlatformEqual ? 0 : c.Order) << c.A << " / " << c.B;
}

// Over the checked characters the platform answers exactly as the collation does. With soft
// hyphens it differs only by answering 0 for texts that differ by them.
TEST(CollationOnThePlatform, RandomTextsGiveThePlatformsAnswers) {
  struct Run {
    std::string_view Alphabet;
    uint32_t Seed;
  };
  const Run runs[] = {{kCheckedAlphabet, 1}, {kTieAlphabet, 2}};
  for (const Run& run : runs) {
    TTextMaker maker(run.Seed, run.Alphabet);
    int differences = 0;
    for (int round = 0; round < 200000 && differences < 10; ++round) {
      const std::string a = maker.Text(round % 5 == 0 ? 30 : 8);
      const std::string b = round % 3 == 0 ? maker.Text(8) : maker.Near(a);
      const int platform = PlatformCompare(a, b);
      const int ours = Sign(CompareTextNoCase(a, b));
      const bool onlySoftHyphens =
          platform == 0 && LowerText(WithoutSoftHyphens(a)) == LowerText(WithoutSoftHyphens(b));
      if (ours != platform && !onlySoftHyphens) {
        ++differences;
        ADD_FAILURE() << a << " / " << b << ": platform " << platform << ", collation " << ours;
      }
    }
  }
}

#endif

}  // namespace
}  // namespace morvanix::platform
