#include "table/table_sort.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/variant_convert.h"
#include "support/crafted_sort_order.h"
#include "table/column_index.h"
#include "table/value_search.h"
#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace morvanix::table_testing;

class TableSortTest : public TTableTest {
 protected:
  // A table of (Name string, Sum number) lines.
  TValueTable* NamesAndSums(const std::vector<std::pair<std::string, double>>& lines) {
    TValueTable* table = MakeTable({{"Name", COLUMN_STRING}, {"Sum", COLUMN_NUMBER}},
                                   static_cast<int32_t>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
      Put(*table, static_cast<int32_t>(i), 0, std::string_view(lines[i].first));
      Put(*table, static_cast<int32_t>(i), 1, lines[i].second);
    }
    return table;
  }

  static std::string Names(const TValueTable& table) {
    std::string names;
    for (int32_t line = 0; line < table.LineCount(); ++line)
      names += ReadText(table, line, 0) + " ";
    return names;
  }

  static std::vector<double> Sums(const TValueTable& table) {
    std::vector<double> sums;
    for (int32_t line = 0; line < table.LineCount(); ++line)
      sums.push_back(Read(table, line, 1).Get().dblVal);
    return sums;
  }

  // Every line's row maps back to the line.
  static void ExpectMapped(const TValueTable& table) {
    for (int32_t line = 0; line < table.LineCount(); ++line)
      EXPECT_EQ(LineOfRow(table, table.RowOf(line)), line);
  }
};

TEST_F(TableSortTest, OrderItemsAndMarks) {
  struct Case {
    const char* Order;
    std::vector<double> Sums;
  };
  const Case cases[] = {
      {"Name, -Sum", {3, 1, 4, 2, 5}},
      {"+Name, Sum", {1, 3, 2, 4, 5}},
      {" Name , Sum- ", {3, 1, 4, 2, 5}},
      {"-Name,-Sum", {5, 4, 2, 3, 1}},
      {"2", {1, 2, 3, 4, 5}},
      {"- 2", {5, 4, 3, 2, 1}},
  };
  for (const Case& c : cases) {
    // B and A share the pool entries of b and a: equal names.
    TValueTable* table = NamesAndSums({{"b", 2}, {"a", 1}, {"c", 5}, {"B", 4}, {"A", 3}});
    Sort(*table, c.Order);
    EXPECT_EQ(Sums(*table), c.Sums) << c.Order;
    ExpectMapped(*table);
  }
}

TEST_F(TableSortTest, StringsFollowTheFixedCollationWithoutRegardToCase) {
  TValueTable* table = NamesAndSums({{"cherry", 0},
                                     {"Banana", 0},
                                     {"apple", 0},
                                     {T("ёж"_1251), 0},
                                     {T("Жук"_1251), 0},
                                     {T("ель"_1251), 0},
                                     {T("Иванов-Петров"_1251), 0},
                                     {T("иванова"_1251), 0},
                                     {T("Иванов"_1251), 0},
                                     {"10", 0},
                                     {"!", 0}});
  Sort(*table, "Name");
  // ё takes е's place; the hyphen is passed over until the texts are otherwise equal.
  EXPECT_EQ(Names(*table),
            T("! 10 apple Banana cherry ёж ель Жук Иванов иванова Иванов-Петров "_1251));
}

TEST_F(TableSortTest, NumbersIntegersAndDatesCompareAsNumbers) {
  TValueTable* table = MakeTable({{"N", COLUMN_NUMBER}, {"I", COLUMN_INT}, {"D", COLUMN_DATE}}, 4);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double numbers[] = {nan, 1.5, -std::numeric_limits<double>::infinity(), nan};
  const int32_t integers[] = {INT32_MAX, INT32_MIN, 0, -1};
  const int32_t days[] = {2451545, 0, 2415021, 2451544};
  for (uint32_t row = 0; row < 4; ++row) {
    table->ColumnAt(0).SetDouble(row, numbers[row]);
    table->ColumnAt(1).SetInt(row, integers[row]);
    table->ColumnAt(2).SetInt(row, days[row]);
  }
  struct Case {
    const char* Order;
    std::vector<int32_t> Rows;
  };
  const Case cases[] = {
      {"I", {1, 3, 2, 0}},
      {"D", {1, 2, 3, 0}},  // the empty date first
      // A NaN equals itself and is above every number, so the second key orders the two.
      {"N, I", {2, 1, 3, 0}},
      {"-N, -I", {0, 3, 1, 2}},
  };
  for (const Case& c : cases) {
    Sort(*table, c.Order);
    EXPECT_EQ(Ints(table->Lines()), c.Rows) << c.Order;
    ExpectMapped(*table);
  }
}

// The lines of an integer column in the order crafted against the middle pivot, sorted through
// the keys and the line permutation that Sort uses, take at most 6 * n * log2(n) comparisons
// (unbounded partition steps would take n * n / 2).
TEST_F(TableSortTest, ALineOrderCraftedAgainstThePartitionTakesBoundedComparisons) {
  const int32_t n = 20000;
  TValueTable* table = MakeTable({{"N", COLUMN_INT}}, n);
  const std::vector<int32_t> keys = testing::OrderAgainstMiddlePivot(n);
  for (int32_t row = 0; row < n; ++row)
    table->ColumnAt(0).SetInt(static_cast<uint32_t>(row), keys[static_cast<size_t>(row)]);
  struct Counted {
    const TSortKeys* Keys;
    int64_t Compares = 0;
  };
  TSortKeys sortKeys(*table, "N");
  Counted counted{&sortKeys};
  table->PermuteLines(
      [](void* context, const void* a, const void* b) {
        auto* c = static_cast<Counted*>(context);
        ++c->Compares;
        int32_t rowA;
        int32_t rowB;
        std::memcpy(&rowA, a, sizeof rowA);
        std::memcpy(&rowB, b, sizeof rowB);
        return c->Keys->CompareRows(rowA, rowB);
      },
      &counted);
  EXPECT_LE(counted.Compares, 6.0 * n * std::log2(n));
  for (int32_t line = 0; line < n; ++line)
    ASSERT_EQ(table->ColumnAt(0).GetInt(static_cast<uint32_t>(table->RowOf(line))), line);
  ExpectMapped(*table);
}

TEST_F(TableSortTest, ObjectsOrderByTheValueManager) {
  TValueTable* table = MakeTable({{"O", COLUMN_OBJECT}}, 6);
  const platform::TVariant values[] = {"b", 2.0, platform::TVariant(), "A", DateVariant(3.0), -1.0};
  for (int32_t line = 0; line < 6; ++line) Put(*table, line, 0, values[line]);
  Sort(*table, "O");
  std::vector<std::string> texts;
  for (int32_t line = 0; line < 6; ++line) {
    platform::TVariant value = Read(*table, line, 0);
    texts.push_back(value.Type() == VT_EMPTY ? "empty" : platform::VariantToText(value.Get()));
  }
  // Empty, then numbers and dates on one scale (a date by its day number), then strings.
  EXPECT_EQ(texts,
            (std::vector<std::string>{"empty", "-1", "2",
                                      platform::VariantToText(DateVariant(3.0).Get()), "A", "b"}));
}

TEST_F(TableSortTest, ASubsetSortsItsOwnLinesOnly) {
  TValueTable* table = NamesAndSums({{"c", 3}, {"a", 1}, {"b", 2}});
  BuildIndex(*table, table->ColumnAt(1));
  TBaseList lines(4);
  FillInts(lines, {0, 1, 2});
  TValueTable* subset = TValueTable::CreateSubset(table, false, &lines);
  Sort(*subset, "Name");
  EXPECT_EQ(Names(*subset), "a b c ");
  EXPECT_EQ(Names(*table), "c a b ");
  // The owner's index keeps answering with the owner's lines.
  Sort(*table, "-Sum");
  platform::TVariant one(1.0);
  EXPECT_EQ(FindByVariant(*table, table->ColumnAt(1), one.Get(), nullptr, nullptr), 2);
}

TEST_F(TableSortTest, ErrorsComeBeforeAnyLineMoves) {
  struct Case {
    const char* Order;
    std::string Message;
  };
  const Case cases[] = {
      {"", T("Задано пустое поле сортировки"_1251)},
      {"Name,,Sum", T("Задано пустое поле сортировки"_1251)},
      {"Sum, ", T("Задано пустое поле сортировки"_1251)},
      {"Sum, Nope", T("Неверное имя колонки: Nope (существующие=Name,Sum)"_1251)},
      {"-", T("Неверное имя колонки:  (существующие=Name,Sum)"_1251)},
      {"3", T("Неверное имя колонки: 3 (существующие=Name,Sum)"_1251)},
  };
  for (const Case& c : cases) {
    TValueTable* table = NamesAndSums({{"b", 2}, {"a", 1}});
    EXPECT_EQ(MessageOf([&] { Sort(*table, c.Order); }), c.Message) << c.Order;
    EXPECT_EQ(Names(*table), "b a ");
  }
  // Fewer than two lines: the order is not read.
  TValueTable* one = NamesAndSums({{"x", 1}});
  EXPECT_EQ(MessageOf([&] { Sort(*one, ",,Nope"); }), testing::kNoError);
}

TEST_F(TableSortTest, ASubsetShowingRowsItsOwnerClearedIsRefused) {
  TValueTable* table = NamesAndSums({{"b", 2}, {"a", 1}});
  TBaseList lines(4);
  FillInts(lines, {0, 1});
  TValueTable* subset = TValueTable::CreateSubset(table, false, &lines);
  table->ClearLines();
  table->AddLine();
  EXPECT_EQ(MessageOf([&] { Sort(*subset, "Name"); }), T("Неправильный индекс списка"_1251));
  EXPECT_EQ(Ints(subset->Lines()), (std::vector<int32_t>{0, 1}));
}

}  // namespace
}  // namespace morvanix
