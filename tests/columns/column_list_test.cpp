#include "columns/column_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/case_1251.h"
#include "platform/error.h"
#include "platform/lookup_count.h"
#include "platform/text_1251.h"
#include "support/error_message.h"

namespace morvanix {
namespace {

using namespace morvanix::literals;

struct Expected {
  // The constructor lets the tables below pass string_view, which converts to std::string only
  // explicitly and so could not fill the fields of an aggregate.
  Expected(std::string_view name, std::string_view alias, uint8_t type, int32_t existingIndex)
      : Name(name), Alias(alias), Type(type), ExistingIndex(existingIndex) {}
  std::string Name;
  std::string Alias;
  uint8_t Type;
  int32_t ExistingIndex;
};

std::vector<Expected> Entries(const TColumnList& list) {
  std::vector<Expected> out;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TStrCol& e = list.Entry(i);
    EXPECT_EQ(list.Names().String(i), e.Name);
    EXPECT_EQ(e.TargetIndex, 0);
    out.push_back(Expected{e.Name, e.Alias, e.ColumnType, e.ExistingIndex});
  }
  return out;
}

// Walks the alias list by its own count, which can be smaller than the entry count: a star that is
// only parsed has an entry but no place here.
std::vector<std::string> Aliases(const TColumnList& list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < list.Aliases().Count(); ++i) {
    EXPECT_EQ(list.Aliases().String(i), list.Aliases().Object(i)->Alias);
    out.push_back(list.Aliases().String(i));
  }
  return out;
}

bool operator==(const Expected& a, const Expected& b) {
  return a.Name == b.Name && a.Alias == b.Alias && a.Type == b.Type &&
         a.ExistingIndex == b.ExistingIndex;
}
std::ostream& operator<<(std::ostream& os, const Expected& e) {
  return os << "{" << e.Name << ", " << e.Alias << ", " << int(e.Type) << ", " << e.ExistingIndex
            << "}";
}

const std::vector<std::string_view> kABC = {"A", "B", "C"};
const std::vector<std::string_view> kAB = {"A", "B"};
constexpr uint8_t kNone = kNoColumnType;

TEST(ColumnList, ResolvesNamesNumbersTypesAndAliases) {
  struct Case {
    std::string_view Text;
    std::vector<std::string_view> Existing;
    std::vector<Expected> Entries;
    std::vector<std::string_view> Aliases;
  };
  // A name keeps its spelling in the text, while a number or star takes that of the existing
  // column: against A, B, C the item "2 : string" gives name B, alias 2, type 2 and zero-based
  // index 1. The star adds just the columns not yet taken, so "b as z, *" ends as z, A, C. "1, a"
  // is accepted although both items resolve to column 0.
  const Case cases[] = {
      {"", kAB, {}, {}},
      {" \t\r\n ", kAB, {}, {}},
      {"a, b as x, 2 : string",
       kABC,
       {{"a", "a", kNone, 0}, {"b", "x", kNone, 1}, {"B", "2", 2, 1}},
       {"a", "x", "2"}},
      {"*", kAB, {{"A", "A", kNone, 0}, {"B", "B", kNone, 1}}, {"A", "B"}},
      {"a, *", kAB, {{"a", "a", kNone, 0}, {"B", "B", kNone, 1}}, {"a", "B"}},
      {"b as z, *", kABC,
       {{"b", "z", kNone, 1}, {"A", "A", kNone, 0}, {"C", "C", kNone, 2}}, {"z", "A", "C"}},
      {"a,", kAB, {{"a", "a", kNone, 0}}, {"a"}},
      {" a , b ", kAB, {{"a", "a", kNone, 0}, {"b", "b", kNone, 1}}, {"a", "b"}},
      {"a AS b", kAB, {{"a", "b", kNone, 0}}, {"b"}},
      {"a КАК b"_1251, kAB, {{"a", "b", kNone, 0}}, {"b"}},
      {"a\tкак\nb"_1251, kAB, {{"a", "b", kNone, 0}}, {"b"}},
      {"a : целое"_1251, kAB, {{"a", "a", 0, 0}}, {"a"}},
      {"a:Дата as d"_1251, kAB, {{"a", "d", 4, 0}}, {"d"}},
      {"1, a", kAB, {{"A", "1", kNone, 0}, {"a", "a", kNone, 0}}, {"1", "a"}},
      {"x_1, _y, ёж"_1251, {"X_1", "_Y", "ЁЖ"_1251},
       {{"x_1", "x_1", kNone, 0}, {"_y", "_y", kNone, 1}, {"ёж"_1251, "ёж"_1251, kNone, 2}},
       {"x_1", "_y", "ёж"_1251}},
      {"002", kAB, {{"B", "002", kNone, 1}}, {"002"}},
  };
  for (const Case& c : cases) {
    TColumnList list;
    ResolveColumnList(c.Text, std::vector<std::string>(c.Existing.begin(), c.Existing.end()), list);
    EXPECT_EQ(Entries(list), c.Entries) << c.Text;
    EXPECT_EQ(Aliases(list), std::vector<std::string>(c.Aliases.begin(), c.Aliases.end())) << c.Text;
  }
}

TEST(ColumnList, RefusesBadListsWithTheirMessages) {
  struct Case {
    std::string_view Text;
    std::string_view Message;
  };
  // Syntax messages quote the text from where reading stopped: for "a as b : string" that is ":
  // string", as a type must stand before the alias. Numbers start at 1, so 0 and 3 are refused for
  // two columns, but 99999999999, too large for 32 bits, is reported as a column not found. In "b
  // as A, *" the star brings the second A.
  const Case cases[] = {
      {"a, ", "Неверный синтаксис колонки:  "_1251},
      {"a b", "Неверный синтаксис: b"_1251},
      {"a as b : string", "Неверный синтаксис: : string"_1251},
      {"*, a", "Неверный синтаксис колонки: , a"_1251},
      {"* , a", "Неверный синтаксис колонки: , a"_1251},
      {"* a", "Неверный синтаксис: a"_1251},
      {"a, A", "Дублирование имени: A"_1251},
      {"a, b as a", "Дублирование алиаса: a"_1251},
      {"a as x, b as X", "Дублирование алиаса: X"_1251},
      {"x", "Колонка не найдена: x (существующие=A,B)"_1251},
      {"99999999999", "Колонка не найдена: 99999999999 (существующие=A,B)"_1251},
      {"3", "Неверный номер колонки: 3"_1251},
      {"0", "Неверный номер колонки: 0"_1251},
      {"a : foo", "Неправильный тип колонки: foo"_1251},
      {"a : 4", "Неверный синтаксис: : 4"_1251},
      {"b as A, *", "Дублирование алиасов: A"_1251},
      {",a", "Неверный синтаксис колонки: ,a"_1251},
      {"a,,b", "Неверный синтаксис колонки: ,b"_1251},
      {"1a", "Неверный синтаксис: a"_1251},
      {"a.b", "Неверный синтаксис: .b"_1251},
  };
  for (const Case& c : cases) {
    TColumnList list;
    try {
      ResolveColumnList(c.Text, std::vector<std::string>{"A", "B"}, list);
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const EError& e) {
      EXPECT_EQ(e.Message(), c.Message) << c.Text;
    }
  }
}

TEST(ColumnList, AFailedParseKeepsTheEntriesMadeBeforeIt) {
  TColumnList list;
  // The third item clashes with the name of the first, not with its alias x: giving an alias does
  // not free the name for use again.
  EXPECT_EQ(testing::MessageOf([&] { ParseColumnList("a as x, b, a", list); }),
            "Дублирование имени: a"_1251);
  EXPECT_EQ(Entries(list), (std::vector<Expected>{{"a", "x", kNone, -1}, {"b", "b", kNone, -1}}));
  EXPECT_EQ(Aliases(list), (std::vector<std::string>{"x", "b"}));
}

TEST(ColumnList, ParsingAloneKeepsNumbersAndTheStar) {
  TColumnList list;
  ParseColumnList("2 as two, *", list);
  EXPECT_EQ(Entries(list),
            (std::vector<Expected>{{"2", "two", kNone, -1}, {"*", "*", kNone, -1}}));
  EXPECT_EQ(Aliases(list), (std::vector<std::string>{"two"}));
}

TEST(ColumnList, ResolvesAgainstAStringListInTableOrder) {
  platform::TStringList<int> existing(false);
  // Added out of alphabetical order, so that 2 means Alpha and the star then adds Zeta with index
  // 0.
  existing.Add("Zeta");
  existing.Add("Alpha");
  TColumnList list;
  ResolveColumnList("2, *", existing, list);
  EXPECT_EQ(Entries(list), (std::vector<Expected>{{"Alpha", "2", kNone, 1},
                                                  {"Zeta", "Zeta", kNone, 0}}));
}

TEST(ColumnList, ClearingAndDeletingFreeEntriesFromBothLists) {
  TColumnList list;
  list.AddAlias(list.AddEntry("a", kNone, "x"));
  list.AddEntry("*", kNone, "*");
  // The alias list refers to the same entries, so deleting entry 0 must take x out of it too, or a
  // dangling pointer would stay there.
  list.DeleteEntry(0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Aliases().Count(), 0);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ColumnList, WhatIsListedFollowsRenamesAndDeletions) {
  TColumnList list;
  list.AddAlias(list.AddEntry("1", kNone, "x"));
  list.AddEntry("a", kNone, "a");
  list.RenameEntry(0, "A");
  EXPECT_TRUE(list.HasName("a"));
  EXPECT_FALSE(list.HasName("1"));
  EXPECT_TRUE(list.HasAlias("X"));
  // Two entries under one name: deleting one leaves the name listed.
  list.DeleteEntry(0);
  EXPECT_TRUE(list.HasName("A"));
  EXPECT_FALSE(list.HasAlias("x"));
  list.DeleteEntry(0);
  EXPECT_FALSE(list.HasName("a"));
  list.AddAlias(list.AddEntry("b", kNone, "y"));
  list.Clear();
  EXPECT_FALSE(list.HasName("b"));
  EXPECT_FALSE(list.HasAlias("y"));
}

// Resolving a list costs a bounded number of name comparisons per entry (the names are found by
// their hash), however many entries and existing columns there are: a search of the existing
// names, or of the entries before it, for each entry would cost thousands per entry here.
TEST(ColumnList, ResolvingAListTakesComparisonsInStepWithItsLength) {
  constexpr int32_t kCount = 10000;
  constexpr uint64_t kComparisonsPerEntry = 8;
  std::vector<std::string> existing;
  for (int32_t i = 1; i <= kCount; ++i) existing.push_back("Col" + std::to_string(i));
  // Entries named, renamed from numbers, given aliases, or added by "*", last to first.
  std::string names;
  std::string numbers;
  std::string aliases;
  for (int32_t i = kCount; i >= 1; --i) {
    const std::string separator = i < kCount ? ", " : "";
    names += separator + "col" + std::to_string(i);
    numbers += separator + std::to_string(i);
    aliases += separator + "col" + std::to_string(i) + " as A" + std::to_string(i);
  }
  struct Case {
    std::string Text;
    int32_t Entries;
    std::string Message;  // empty: the list resolves
  };
  const Case cases[] = {
      {names, kCount, ""},
      {numbers, kCount, ""},
      {aliases, kCount, ""},
      {"col2 as Two, *", kCount, ""},  // "*" adds every other column
      {"*", kCount, ""},
      {names + ", COL77", 0, "Дублирование имени: COL77"_1251.data()},
      {aliases + ", b as a5", 0, "Дублирование алиаса: a5"_1251.data()},
      {"col1 as Col2, *", 0, "Дублирование алиасов: Col2"_1251.data()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text.substr(0, 40));
    TColumnList list;
    const uint64_t before = platform::LookUpComparisons();
    const std::string message =
        testing::MessageOf([&] { ResolveColumnList(c.Text, existing, list); });
    EXPECT_LE(platform::LookUpComparisons() - before, kComparisonsPerEntry * kCount);
    if (!c.Message.empty()) {
      EXPECT_EQ(message, c.Message);
      continue;
    }
    EXPECT_EQ(message, testing::kNoError);
    ASSERT_EQ(list.Count(), c.Entries);
    // Every existing column once, each at its own position.
    std::vector<bool> seen(kCount, false);
    for (int32_t i = 0; i < list.Count(); ++i) {
      const TStrCol& entry = list.Entry(i);
      ASSERT_GE(entry.ExistingIndex, 0);
      const std::string& column = existing[static_cast<size_t>(entry.ExistingIndex)];
      EXPECT_TRUE(platform::SameText(entry.Name, column)) << entry.Name;
      EXPECT_FALSE(seen[static_cast<size_t>(entry.ExistingIndex)]);
      seen[static_cast<size_t>(entry.ExistingIndex)] = true;
    }
  }
}

}  // namespace
}  // namespace morvanix
