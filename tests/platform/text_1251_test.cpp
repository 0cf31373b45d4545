/*
 * Checks text held as Windows-1251 bytes, from literals through case folding and collation to name
 * lists and the reading of numbers out of loose text. Small cases compare with fixed values, while
 * sort keys and the positions in a large list are compared with a second way of getting the same
 * order. The lists are tested in both modes, sorted and in order of addition, because look-up,
 * insertion and deletion must agree on positions in each. The decimal separator is state that
 * outlives the call that sets it, so the test that changes it ends by setting a point again.
 */
#include "platform/text_1251.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/case_1251.h"
#include "platform/collation.h"
#include "platform/lenient_number.h"
#include "platform/string_list.h"
#include "support/error_message.h"

namespace morvanix::platform {
namespace {

using namespace morvanix::literals;
using testing::MessageOf;

TEST(Text1251, LiteralsBecomeWindows1251Bytes) {
  std::string_view text = "Ёж ё №a"_1251;
  // One byte for each of the seven characters; in UTF-8 the same text takes 12 bytes, so the size
  // alone shows that the literal was converted.
  ASSERT_EQ(text.size(), 7u);
  EXPECT_EQ(static_cast<uint8_t>(text[0]), 0xA8);
  EXPECT_EQ(static_cast<uint8_t>(text[1]), 0xE6);
  EXPECT_EQ(static_cast<uint8_t>(text[3]), 0xB8);
  EXPECT_EQ(static_cast<uint8_t>(text[5]), 0xB9);
  EXPECT_EQ(text[6], 'a');
  // The view leaves the zero out of its size, yet the byte after the text must be zero for code
  // that hands data() on as a C string.
  EXPECT_EQ(text.data()[text.size()], '\0');
}

TEST(CaseTable, FoldsLatinCyrillicAndTheOtherCapitals) {
  EXPECT_EQ(LowerText("ABC xyz"), "abc xyz");
  EXPECT_EQ(LowerText(std::string("НОВАЯКОЛОНКА"_1251)), std::string("новаяколонка"_1251));
  EXPECT_EQ(LowerChar(0xA8), 0xB8);
  // The distance between capital and small letter is not constant: 0x81 and 0x83 lie 2 apart, 0xA8
  // and 0xB8 lie 16 apart, and 0xDF and 0xFF lie 32 apart. One fixed offset therefore cannot
  // replace the table.
  EXPECT_EQ(LowerChar(0x81), 0x83);
  EXPECT_EQ(UpperChar(0x83), 0x81);
  EXPECT_EQ(UpperChar(0xFF), 0xDF);
  EXPECT_EQ(LowerChar(0xB5), 0xB5);  // micro sign has no case
  EXPECT_TRUE(SameText("НоваяКолонка"_1251, "НОВАЯКОЛОНКА"_1251));
  EXPECT_FALSE(SameText("abc", "abd"));
}

TEST(Collation, OrdersSymbolsDigitsLatinCyrillic) {
  EXPECT_LT(CompareTextNoCase("!", "0"), 0);
  EXPECT_LT(CompareTextNoCase("9", "a"), 0);
  EXPECT_LT(CompareTextNoCase("z", "а"_1251), 0);
  // Byte values would give another order here: ё is 0xB8, below the whole run from а (0xE0) to я
  // (0xFF), but it has to sort between е and ж.
  EXPECT_LT(CompareTextNoCase("е"_1251, "ё"_1251), 0);
  EXPECT_LT(CompareTextNoCase("ё"_1251, "ж"_1251), 0);
  // The same holds for ђ, whose byte 0x90 is below that of я although it sorts after it.
  EXPECT_LT(CompareTextNoCase("я"_1251, "ђ"_1251), 0);
  EXPECT_EQ(CompareTextNoCase("Сумма"_1251, "СУММА"_1251), 0);
  EXPECT_LT(CompareTextNoCase("ab", "abc"), 0);
}

TEST(Collation, CaseSensitivePutsLowerCaseFirstAndIsZeroOnlyForEqualBytes) {
  // Letters are compared first and case breaks ties. By bytes "Banana" would come before "apple",
  // since B is 0x42 and a is 0x61; case decides only between texts such as "abc" and "Abc".
  EXPECT_LT(CompareTextCase("apple", "Banana"), 0);
  EXPECT_LT(CompareTextCase("Banana", "cherry"), 0);
  EXPECT_LT(CompareTextCase("а"_1251, "Б"_1251), 0);
  EXPECT_LT(CompareTextCase("Б"_1251, "в"_1251), 0);
  EXPECT_LT(CompareTextCase("abc", "Abc"), 0);
  EXPECT_GT(CompareTextCase("Abc", "abc"), 0);
  EXPECT_EQ(CompareTextCase("Abc", "Abc"), 0);
}

TEST(Collation, SortKeysCompareAsTheTextsDo) {
  // Every pair of a mixed sample, both ways: the bytewise order of the keys is the collation's.
  const std::string texts[] = {"", "!", "0", "9", "a", "ab", "AB", "abc", "Banana", "z",
                               std::string("а"_1251), std::string("Е"_1251), std::string("ё"_1251),
                               std::string("ж"_1251), std::string("я"_1251), std::string("ђ"_1251),
                               std::string("\x01"), std::string("\xFF")};
  // Two comparisons may agree on the order and still return numbers of different size, so both
  // results are reduced to -1, 0 or 1.
  auto sign = [](int n) { return (n > 0) - (n < 0); };
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      // Equality counts as well as order: "ab" and "AB" compare as equal without case, so their
      // keys must be the same bytes.
      EXPECT_EQ(sign(SortKeyNoCase(a).compare(SortKeyNoCase(b))), sign(CompareTextNoCase(a, b)))
          << a << " / " << b;
    }
  }
}

TEST(StringList, SortedCaseInsensitiveFindAndOrder) {
  TStringList<int> list;
  int one = 1, two = 2, three = 3;
  list.Add("Next", &one);
  list.Add("Первая"_1251, &two);
  list.Add("first", &three);
  ASSERT_EQ(list.Count(), 3);
  // Folded order puts "first" before "Next", and Latin before Cyrillic, so the three entries stand
  // as first, Next, Первая whatever the order of the Add calls.
  EXPECT_EQ(list.String(0), "first");
  EXPECT_EQ(list.String(1), "Next");
  EXPECT_EQ(list.IndexOf("ПЕРВАЯ"_1251), 2);
  EXPECT_EQ(*list.Object(list.IndexOf("NEXT")), 1);
  EXPECT_EQ(list.IndexOf("absent"), -1);
  int32_t at = -1;
  // A failed Find still reports where the name would go: "m" falls after "first" at 0 and before
  // "Next" at 1, so the place is 1.
  EXPECT_FALSE(list.Find("m", at));
  EXPECT_EQ(at, 1);
}

TEST(StringList, UnsortedKeepsOrderOfAddition) {
  TStringList<> list(false);
  list.Add("b");
  list.Add("a");
  EXPECT_EQ(list.String(0), "b");
  // Without sorting, look-up still ignores case and gives the position in order of addition.
  EXPECT_EQ(list.IndexOf("A"), 1);
}

// Many additions and deletions in a scattered order keep every position where a plain sorted
// array of the same names has it.
TEST(StringList, PositionsMatchASortedArrayThroughManyAdditionsAndDeletions) {
  TStringList<int> list;
  std::vector<std::string> expected;
  constexpr int kNames = 1500;
  // Sized once before the loop, because the list keeps pointers to these elements and a vector
  // that grew would move them.
  std::vector<int> objects(kNames);
  // The reference array borrows the list's own comparison, so a mismatch points at the handling of
  // positions and not at a different idea of order.
  auto less = [&](const std::string& a, const std::string& b) { return list.Compare(a, b) < 0; };
  for (int i = 0; i < kNames; ++i) {
    // 7919 has no common factor with 1500, so the numbers run through 0 to 1499 in a scattered
    // order without a repeat. For i = 0 the name is Ц0, for i = 1 it is k419.
    const std::string name =
        std::string(i % 3 == 0 ? "Ц"_1251 : "k") + std::to_string((i * 7919) % kNames);
    objects[static_cast<size_t>(i)] = i;
    const int32_t at = list.Add(name, &objects[static_cast<size_t>(i)]);
    auto place = std::lower_bound(expected.begin(), expected.end(), name, less);
    ASSERT_EQ(at, place - expected.begin()) << name;
    expected.insert(place, name);
  }
  for (int i = 0; i < kNames; i += 3) {
    const std::string name = "k" + std::to_string((i * 31) % kNames);
    const int32_t at = list.IndexOf(name);
    auto place = std::lower_bound(expected.begin(), expected.end(), name, less);
    if (place == expected.end() || *place != name) {
      EXPECT_EQ(at, -1) << name;
      continue;
    }
    ASSERT_EQ(at, place - expected.begin()) << name;
    list.Delete(at);
    expected.erase(place);
  }
  ASSERT_EQ(list.Count(), static_cast<int32_t>(expected.size()));
  for (int32_t i = 0; i < list.Count(); ++i) ASSERT_EQ(list.String(i), expected[static_cast<size_t>(i)]);
  // Entries keep their objects; look-ups ignore case.
  for (int i : {1, 2, 4, 5}) {
    // These indexes are not multiples of 3, so their names were added with a small k: i = 1 gives
    // 7919 % 1500 = 419, stored as k419 with the address of objects[1].
    const std::string name = "K" + std::to_string((i * 7919) % kNames);
    const int32_t at = list.IndexOf(name);
    if (at >= 0) {
      EXPECT_EQ(list.Object(at), &objects[static_cast<size_t>(i)]) << name;
    }
  }
  // Count() is the first position past the end, so these two calls probe just outside the valid
  // range on either side.
  EXPECT_THROW(list.String(list.Count()), std::out_of_range);
  EXPECT_THROW(list.Delete(-1), std::out_of_range);
}

TEST(StringList, DeleteWhereKeepsTheOtherEntriesInTheirOrder) {
  for (bool sorted : {true, false}) {
    TStringList<int> list(sorted);
    int keep = 0;
    int drop = 1;
    for (const char* name : {"d", "b", "e", "a", "c"})
      list.Add(name, (name[0] - 'a') % 2 == 0 ? &keep : &drop);
    // The names b and d carry the drop object. Removing them leaves a, c, e in the sorted list and
    // e, a, c in the other.
    list.DeleteWhere([&](const int* object) { return object == &drop; });
    ASSERT_EQ(list.Count(), 3) << sorted;
    const std::vector<std::string> order = sorted ? std::vector<std::string>{"a", "c", "e"}
                                                  : std::vector<std::string>{"e", "a", "c"};
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(list.String(i), order[static_cast<size_t>(i)]);
    EXPECT_EQ(list.IndexOf("C"), sorted ? 1 : 2);
    // Adding after the removal shows that the list still knows its mode: the new b goes between a
    // and c at 1 when sorted, and to the end at 3 otherwise.
    EXPECT_EQ(list.Add("b"), sorted ? 1 : 3);
  }
}

TEST(LenientNumber, ReadsAsFarAsTheTextIsANumber) {
  struct Case {
    const char* text;
    int32_t integer;
    double number;
  } cases[] = {
      {"", 0, 0.0},         {"  42", 42, 42.0},          {"-7x", -7, -7.0},
      {"+3.5", 3, 3.5},     {"3x", 3, 3.0},              {"abc", 0, 0.0},
      {"1e3", 1, 1000.0},   {"1e", 1, 1.0},              {".5", 0, 0.5},
      {"2147483647", 2147483647, 2147483647.0},          {"21474836470", 2147483647, 21474836470.0},
      {"-2147483648", INT32_MIN, -2147483648.0},         {"-", 0, 0.0},
  };
  for (const auto& c : cases) {
    // The two readers stop at different places: in "1e3" the integer ends before the e and gives
    // 1, while the number takes the exponent and gives 1000. An integer that is too large stays at
    // the limit, so "21474836470" gives 2147483647.
    EXPECT_EQ(ReadLenientInt(c.text), c.integer) << c.text;
    EXPECT_DOUBLE_EQ(ReadLenientNumber(c.text), c.number) << c.text;
  }
}

// A text whose digits denote a number outside int32 is told apart, and converting it raises the
// message that number raises as a double; inside the range the reading is as before.
TEST(LenientNumber, TellsANumberOutsideTheIntegerRange) {
  struct Case {
    std::string_view Text;
    int32_t Value;
    std::string_view Outside;  // the number as the message shows it; empty inside the range
  } cases[] = {
      {"2147483647", INT32_MAX, ""},
      {"-2147483648", INT32_MIN, ""},
      {"2147483648", INT32_MAX, "2147483648"},
      {"-2147483649", INT32_MIN, "-2147483649"},
      {"12345678901", INT32_MAX, "12345678901"},
      {"3000000000", INT32_MAX, "3000000000"},
      {" +12кг"_1251, 12, ""},
      {"  -00000000000000000000042x", -42, ""},
      {"+0000000000000000000002147483648", INT32_MAX, "2147483648"},
      {"-99999999999999999999999999999", INT32_MIN, "-99999999999999999999999999999"},
      {"", 0, ""},
      {"-", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Text));
    const TLenientInt scan = ScanLenientInt(c.Text);
    EXPECT_EQ(scan.Value, c.Value);
    EXPECT_EQ(ReadLenientInt(c.Text), c.Value);
    // Value alone cannot tell the limit itself from a number cut down to it: "2147483647" and
    // "2147483648" both give INT32_MAX, and InRange separates them.
    EXPECT_EQ(scan.InRange, c.Outside.empty());
    EXPECT_EQ(scan.Number, c.Outside);
    if (c.Outside.empty()) {
      EXPECT_EQ(IntegerFromText(c.Text), c.Value);
    } else {
      // ReadLenientInt returns the limit for the same text without an error; IntegerFromText is
      // the strict one and names the number without its plus sign and leading zeros.
      EXPECT_EQ(MessageOf([&] { IntegerFromText(c.Text); }),
                std::string("Число вне диапазона целых чисел: "_1251) + std::string(c.Outside));
    }
  }
}

TEST(LenientNumber, ReadsTheCurrentDecimalSeparator) {
  SetDecimalSeparator(',');
  EXPECT_DOUBLE_EQ(ReadLenientNumber("1,25"), 1.25);
  // The second reading now stops at the comma and gives 1.0. Ending on a point also matters to
  // other tests in the process, which read texts such as "+3.5".
  SetDecimalSeparator('.');
  EXPECT_DOUBLE_EQ(ReadLenientNumber("1,25"), 1.0);
}

}  // namespace
}  // namespace morvanix::platform
