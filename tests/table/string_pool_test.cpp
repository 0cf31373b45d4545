#include "table/string_pool.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/case_1251.h"
#include "platform/key_hash.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

// A string view can't be joined to a string with +, so the 1251 literals are turned into strings
// first.
std::string T(std::string_view text1251) { return std::string(text1251); }

TEST(StringPool, TextsEqualWithoutCaseShareTheFirstSpelling) {
  TStringPool pool;
  struct Case {
    std::string First, Again;
  };
  // Ё stands apart from the other Russian letters in code page 1251, so it needs its own case
  // here: folding by the fixed distance of the main alphabet would miss it.
  const Case cases[] = {
      {"Abc", "aBC"},
      {T("Ёлка"_1251), T("ёЛКА"_1251)},
      {T("Сумма Z"_1251), T("сУММА z"_1251)},
  };
  for (const Case& c : cases) {
    const uint32_t id = pool.Intern(c.First);
    EXPECT_EQ(pool.Intern(c.Again), id) << c.First;
    uint32_t found = 0;
    EXPECT_TRUE(pool.Find(c.Again, found));
    EXPECT_EQ(found, id);
    EXPECT_EQ(pool.Text(id), c.First);
  }
}

TEST(StringPool, DifferentTextsNeverShareAnEntry) {
  TStringPool pool;
  // The explicit length 3 keeps the bytes after the NUL. Without it both texts would be just "a"
  // and equal to the first entry.
  const std::string texts[] = {"a", "b", "ab", "ba", "a ", std::string("a\0b", 3), std::string("a\0c", 3),
                               T("е"_1251), T("ё"_1251), "abcdefgh", "abcdefgi", "abcdefghX"};
  std::vector<uint32_t> ids;
  for (const std::string& text : texts) ids.push_back(pool.Intern(text));
  for (size_t i = 0; i < ids.size(); ++i) {
    EXPECT_EQ(pool.Text(ids[i]), texts[i]);
    for (size_t j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]) << i << " " << j;
  }
}

// Texts of one length that differ in a single byte, wherever it stands, are different entries;
// the same texts again find their own.
TEST(StringPool, TextsDifferingInOneByteAnywhereStayApart) {
  TStringPool pool;
  // The lengths lie on and next to multiples of 8, where code that takes several bytes at a time
  // changes its path.
  for (size_t size : {1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u}) {
    const std::string base(size, 'q');
    const uint32_t baseId = pool.Intern(base);
    for (size_t position = 0; position < size; ++position) {
      std::string other = base;
      other[position] = 'r';
      const uint32_t id = pool.Intern(other);
      ASSERT_NE(id, baseId) << size << " " << position;
      ASSERT_EQ(pool.Intern(other), id);
      ASSERT_EQ(pool.Text(id), other);
    }
    ASSERT_EQ(pool.Intern(base), baseId);
  }
}

// Many entries, which grow the slots and fill several blocks, and texts longer than a block: each
// keeps its identity, reads back byte for byte and ends with a NUL for the host's C strings.
TEST(StringPool, ManyAndLongTextsReadBackWhole) {
  TStringPool pool;
  const std::string longText(200000, 'x');
  const uint32_t longId = pool.Intern(longText);
  std::vector<uint32_t> ids;
  for (int k = 0; k < 20000; ++k) ids.push_back(pool.Intern(T("строка "_1251) + std::to_string(k)));
  const uint32_t secondLong = pool.Intern(longText + "y");
  for (int k = 0; k < 20000; ++k) {
    const std::string text = T("СТРОКА "_1251) + std::to_string(k);
    uint32_t found = 0;
    ASSERT_TRUE(pool.Find(text, found));
    ASSERT_EQ(found, ids[k]);
    const std::string_view stored = pool.Text(found);
    ASSERT_EQ(stored, T("строка "_1251) + std::to_string(k));
    // This reads one byte past the view, which is allowed only because the pool stores a NUL after
    // each text.
    ASSERT_EQ(stored.data()[stored.size()], '\0');
  }
  EXPECT_EQ(pool.Text(longId), longText);
  EXPECT_EQ(pool.Text(secondLong), longText + "y");
  // 20000 numbered texts, two long ones and the empty string make 20003. The upper-case lookups
  // added nothing.
  EXPECT_EQ(pool.Count(), 20003);  // with the empty string's entry
  EXPECT_GT(pool.MemoryBytes(), 2 * longText.size());
}

// Three-byte texts that differ only in bytes 0x80-0xBF (where «»–—№Ёё“” lie) spread over the
// pool's hash slots as three-letter texts do: finding each of 39 304 entries tries at most four
// slots on average (two and a half by chance at the fullest), where one crowd would take some
// 20 000.
TEST(StringPool, TextsOfSymbolsSpreadOverTheSlotsAsLettersDo) {
  const uint8_t* lower = platform::LowerTable();
  std::string symbols;  // small forms and uncased bytes of 0x80-0xBF
  for (int c = 0x80; symbols.size() < 34; ++c)
    if (lower[c] == c) symbols += static_cast<char>(c);
  std::string letters = "abcdefghijklmnopqrstuvwxyz";
  for (int c = 0xE0; letters.size() < 34; ++c) letters += static_cast<char>(c);
  for (const std::string& alphabet : {symbols, letters}) {
    TStringPool pool;
    for (char a : alphabet)
      for (char b : alphabet)
        for (char c : alphabet) pool.Intern(std::string{a, b, c});
    ASSERT_EQ(pool.Count(), 34 * 34 * 34 + 1);
    EXPECT_LE(pool.LookUpProbes(), 4u * static_cast<uint64_t>(pool.Count()))
        << static_cast<double>(pool.LookUpProbes()) / pool.Count() << " on average";
  }
}

// A look-up tells each candidate's identity before it compares the texts, the answer's last; the
// identities stay right through the growths of many entries. The slots' hash bits pass over
// almost every other entry: work counted, a few texts compared in a hundred look-ups besides the
// answers.
TEST(StringPool, LookUpTellsTheIdentityOfEachCandidateBeforeItsAnswer) {
  TStringPool pool;
  std::vector<uint32_t> ids;
  constexpr int kTexts = 20000;
  for (int k = 0; k < kTexts; ++k) ids.push_back(pool.Intern("text " + std::to_string(k)));
  uint64_t candidates = 0;
  for (int k = 0; k < kTexts; ++k) {
    const std::string text = "TEXT " + std::to_string(k);
    std::vector<uint32_t> seen;
    uint32_t found = 0;
    ASSERT_TRUE(pool.Find(text, platform::HashFoldedText(text), found,
                          [&](uint32_t id) { seen.push_back(id); }));
    ASSERT_EQ(found, ids[static_cast<size_t>(k)]);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), found);
    candidates += seen.size();
  }
  EXPECT_LE(candidates, kTexts + kTexts / 25);
  uint32_t found = 0;
  EXPECT_FALSE(pool.Find("text 20000", found));
}

TEST(StringPool, ClearingKeepsOnlyTheEmptyString) {
  TStringPool pool;
  EXPECT_EQ(pool.Text(pool.EmptyString()), "");
  const uint32_t id = pool.Intern("Abc");
  pool.Clear();
  EXPECT_EQ(pool.Count(), 1);
  EXPECT_EQ(pool.Text(pool.EmptyString()), "");
  uint32_t found = 0;
  EXPECT_FALSE(pool.Find("abc", found));
  EXPECT_EQ(MessageOf([&] { pool.Text(id); }), T("Неправильный индекс списка"_1251));
  // The new spelling comes back, so the "Abc" from before the clearing is really gone.
  EXPECT_EQ(pool.Text(pool.Intern("ABC")), "ABC");
}

}  // namespace
}  // namespace morvanix
