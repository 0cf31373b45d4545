/*
 * Checks how an order text such as "Name, -Sum" rearranges the lines of a table. The tests build
 * tables, sort them and compare the result by cell text, by number or by storage row; ExpectMapped
 * then confirms that the row-to-line map followed the lines. Sorting moves the line entries and
 * leaves the cells in their storage rows, which is why several tests expect row numbers.
 * TReferenceSort repeats the partition and the heap sort on plain row numbers, and the last test
 * gives it and Sort the same random tables and demands the same order, equal keys included.
 */
#include "table/table_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/collation.h"
#include "platform/variant_convert.h"
#include "support/crafted_sort_order.h"
#include "table/column_index.h"
#include "table/string_pool.h"
#include "table/value_search.h"
#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace morvanix::table_testing;

// NamesAndSums fills a fresh table, Names and Sums read one back in line order, and ExpectMapped
// checks its row map. Names and Sums address columns 0 and 1 by position, so they fit tables and
// subsets laid out as NamesAndSums lays them out.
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

  // A space follows each name, the last one too, so an expected text has to end with a space: the
  // lines a, b, c give "a b c ".
  static std::string Names(const TValueTable& table) {
    std::string names;
    for (int32_t line = 0; line < table.LineCount(); ++line)
      names += ReadText(table, line, 0) + " ";
    return names;
  }

  // Takes dblVal straight out of the variant without looking at its type, so column 1 has to be a
  // number column.
  static std::vector<double> Sums(const TValueTable& table) {
    std::vector<double> sums;
    for (int32_t line = 0; line < table.LineCount(); ++line)
      sums.push_back(Read(table, line, 1).Get().dblVal);
    return sums;
  }

  // Every line's row maps back to the line.
  static void ExpectMapped(const TValueTable& table) {
    // RowOf leads from a line to its row and LineOfRow leads back. A sort that moved the lines but
    // left the reverse map as it was would fail here.
    for (int32_t line = 0; line < table.LineCount(); ++line)
      EXPECT_EQ(LineOfRow(table, table.RowOf(line)), line);
  }
};

TEST_F(TableSortTest, OrderItemsAndMarks) {
  struct Case {
    const char* Order;
    std::vector<double> Sums;
  };
  // For "Name, -Sum" the equal names a and A hold 1 and 3 and come out as 3, 1; b and B hold 2 and
  // 4 and come out as 4, 2; c with 5 is last. A minus may stand before or after the item, with
  // spaces around it, and a number names a column counted from 1, so "2" is Sum.
  const Case cases[] = {
      {"Name, -Sum", {3, 1, 4, 2, 5}},
      {"+Name, Sum", {1, 3, 2, 4, 5}},
      {" Name , Sum- ", {3, 1, 4, 2, 5}},
      {"-Name,-Sum", {5, 4, 2, 3, 1}},
      {"2", {1, 2, 3, 4, 5}},
      {"- 2", {5, 4, 3, 2, 1}},
  };
  // Sort works in place, so each case gets a new table with the same starting order.
  for (const Case& c : cases) {
    // B and A share the pool entries of b and a: equal names.
    TValueTable* table = NamesAndSums({{"b", 2}, {"a", 1}, {"c", 5}, {"B", 4}, {"A", 3}});
    Sort(*table, c.Order);
    EXPECT_EQ(Sums(*table), c.Sums) << c.Order;
    ExpectMapped(*table);
  }
}

TEST_F(TableSortTest, StringsFollowTheFixedCollationWithoutRegardToCase) {
  // Without its hyphen Иванов-Петров is compared as ивановпетров, whose seventh letter п comes
  // after the а of иванова, so it goes last. Read with е for ё, ёж comes before ель because ж
  // precedes л.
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
  // The extreme integers stand in one column, so a comparison that subtracted one cell from the
  // other would overflow and order them wrongly.
  const int32_t integers[] = {INT32_MAX, INT32_MIN, 0, -1};
  const int32_t days[] = {2451545, 0, 2415021, 2451544};
  // The cells are set by storage row, directly on the columns. Lines() lists the rows in line
  // order, so the expected lists below are row numbers: "I" puts row 1 with INT32_MIN first and
  // row 0 with INT32_MAX last.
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
  // For 20000 lines the bound below is 6 * 20000 * 14.29, about 1.7 million comparisons, against
  // 200 million for a partition that degrades to n * n / 2. The gap is wide enough that small
  // changes to the algorithm do not trip the test.
  const int32_t n = 20000;
  TValueTable* table = MakeTable({{"N", COLUMN_INT}}, n);
  const std::vector<int32_t> keys = testing::OrderAgainstMiddlePivot(n);
  for (int32_t row = 0; row < n; ++row)
    table->ColumnAt(0).SetInt(static_cast<uint32_t>(row), keys[static_cast<size_t>(row)]);
  struct Counted {
    const TSortKeys* Keys;
    int64_t Compares = 0;
  };
  // The callback reaches the keys through a pointer in Counted, so sortKeys has to live until
  // PermuteLines returns.
  TSortKeys sortKeys(*table, "N");
  Counted counted{&sortKeys};
  table->PermuteLines(
      [](void* context, const void* a, const void* b) {
        auto* c = static_cast<Counted*>(context);
        ++c->Compares;
        int32_t rowA;
        int32_t rowB;
        // The callback gets untyped pointers to two entries of the line list, which are row
        // numbers; they are copied out before the keys compare the cells of those rows.
        std::memcpy(&rowA, a, sizeof rowA);
        std::memcpy(&rowB, b, sizeof rowB);
        return c->Keys->CompareRows(rowA, rowB);
      },
      &counted);
  EXPECT_LE(counted.Compares, 6.0 * n * std::log2(n));
  // The crafted keys are the numbers 0 to n - 1, once each, so after sorting a line has to hold
  // its own number.
  for (int32_t line = 0; line < n; ++line)
    ASSERT_EQ(table->ColumnAt(0).GetInt(static_cast<uint32_t>(table->RowOf(line))), line);
  ExpectMapped(*table);
}

TEST_F(TableSortTest, ObjectsOrderByTheValueManager) {
  TValueTable* table = MakeTable({{"O", COLUMN_OBJECT}}, 6);
  // The date has day number 3, so it belongs after the number 2 and before the strings; -1 belongs
  // before both numbers but after the empty value.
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
  // The index is built before either sort, so the search at the end shows whether it still leads
  // to the right line once the lines have moved.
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
  // After "-" the name left over is empty, which is why its message has two spaces after the
  // colon. "3" exceeds the two columns and is reported like an unknown name.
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
    // Sorting by either column would give "a b ", so an unchanged "b a " shows that the valid key
    // Sum in "Sum, Nope" was not applied before the bad one was found.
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
  // The owner now has one line, while the subset still lists two rows. The sort has to refuse
  // before it reads a cell of a row that is gone, and it leaves the subset's list as it was.
  table->AddLine();
  EXPECT_EQ(MessageOf([&] { Sort(*subset, "Name"); }), T("Неправильный индекс списка"_1251));
  EXPECT_EQ(Ints(subset->Lines()), (std::vector<int32_t>{0, 1}));
}

// ---- Sorting through packed records against the plain algorithm, on random tables. -----------

// The typed array's sort as it was before the records: the middle-element partition with its
// depth bound and heap sort, comparing storage rows cell by cell.
class TReferenceSort {
 public:
  // Points at a column of the table under test, so that table has to outlive the sort.
  struct TKey {
    const TColumn* Column;
    bool Descending;
  };
  explicit TReferenceSort(std::vector<TKey> keys) : Keys(std::move(keys)) {}

  void Sort(std::vector<int32_t>& rows) {
    if (rows.size() < 2) return;
    const auto n = static_cast<uint32_t>(rows.size());
    int32_t bits = 0;
    // Counts the binary digits of n, and three times that count bounds the partition depth: 3000
    // lines have 12 digits and may go 36 levels deep, 20000 have 15 and may go 45.
    for (uint32_t m = n; m != 0; m >>= 1) ++bits;
    SortRange(rows, 0, static_cast<int32_t>(n) - 1, 3 * bits);
  }

 private:
  int CompareCells(const TColumn& column, int32_t a, int32_t b) const {
    const auto x = static_cast<uint32_t>(a);
    const auto y = static_cast<uint32_t>(b);
    switch (column.ColumnType) {
      case COLUMN_NUMBER: {
        const double p = column.GetDouble(x);
        const double q = column.GetDouble(y);
        // Comparisons with a NaN are false, so without this line a NaN would count as equal to
        // every number and the order would contradict itself. NaN against 1.5 gives 1 - 0 = 1, and
        // two NaNs give 0.
        if (std::isnan(p) || std::isnan(q)) return int{std::isnan(p)} - int{std::isnan(q)};
        return (p > q) - (p < q);
      }
      // A string cell holds the number of a pool entry, which says nothing about alphabetical
      // order, so the texts are fetched and compared.
      case COLUMN_STRING:
        return platform::CompareTextNoCase(
            StringPool().Text(static_cast<uint32_t>(column.GetInt(x))),
            StringPool().Text(static_cast<uint32_t>(column.GetInt(y))));
      case COLUMN_OBJECT:
        return ValueManager().Compare(ObjectCellValue(static_cast<uint32_t>(column.GetInt(x))),
                                      ObjectCellValue(static_cast<uint32_t>(column.GetInt(y))));
      default:
        return (column.GetInt(x) > column.GetInt(y)) - (column.GetInt(x) < column.GetInt(y));
    }
  }
  int Compare(int32_t a, int32_t b) const {
    // Keys are tried from the first on, and the first difference decides; a descending key turns
    // the sign around. Rows equal under all keys return 0, and their final order then depends on
    // the swaps made.
    for (const TKey& key : Keys) {
      const int order = CompareCells(*key.Column, a, b);
      if (order != 0) return key.Descending ? -order : order;
    }
    return 0;
  }
  // This sort is not stable, so where equal rows end up follows from the exact sequence of
  // comparisons and swaps. Changing the pivot, the scans or the depth bound here would change the
  // order of ties and break the match with Sort.
  void SortRange(std::vector<int32_t>& e, int32_t l, int32_t r, int32_t depthLeft) {
    while (l < r) {
      if (depthLeft == 0) {
        HeapSort(e, l, r);
        return;
      }
      --depthLeft;
      // p is the pivot's index and not a copy of its row; the addition is done unsigned so that l
      // + r cannot overflow.
      int32_t i = l, j = r, p = static_cast<int32_t>((static_cast<uint32_t>(l) + r) >> 1);
      do {
        while (i < r && Compare(e[i], e[p]) < 0) ++i;
        while (j > l && Compare(e[j], e[p]) > 0) --j;
        if (i < j) std::swap(e[i], e[j]);
        if (i <= j) {
          // The pivot's index follows its element when a swap moves it. In 3 1 2 the pivot 1 is at
          // index 1; swapping indexes 0 and 1 gives 1 3 2, and p becomes 0.
          if (p == i)
            p = j;
          else if (p == j)
            p = i;
          ++i;
          --j;
        }
      } while (i <= j);
      // Recursion takes the shorter part and the loop goes on with the longer one, which keeps the
      // call stack shallow even for lopsided splits.
      if (j - l < r - i) {
        if (l < j) SortRange(e, l, j, depthLeft);
        l = i;
      } else {
        if (i < r) SortRange(e, i, r, depthLeft);
        r = j;
      }
    }
  }
  void HeapSort(std::vector<int32_t>& e, int32_t l, int32_t r) {
    const int32_t size = r - l + 1;
    // Sinks a root until neither child is greater. Indexes count from the start of the range, so l
    // is added on each access, and end excludes the places already filled with sorted rows.
    auto sift = [&](int32_t root, int32_t end) {
      for (;;) {
        int32_t child = 2 * root + 1;
        if (child >= end) return;
        if (child + 1 < end && Compare(e[l + child], e[l + child + 1]) < 0) ++child;
        if (Compare(e[l + root], e[l + child]) >= 0) return;
        std::swap(e[l + root], e[l + child]);
        root = child;
      }
    };
    // Starts at the last entry that has a child: with five entries that is index 1, whose children
    // are 3 and 4.
    for (int32_t root = size / 2 - 1; root >= 0; --root) sift(root, size);
    // The greatest remaining row is at the root; it moves to the end of the range and the
    // shortened heap is put in order again.
    for (int32_t end = size - 1; end > 0; --end) {
      std::swap(e[l], e[l + end]);
      sift(0, end);
    }
  }

  std::vector<TKey> Keys;
};

TEST_F(TableSortTest, RecordsGiveThePlainAlgorithmsOrderTiesIncluded) {
  // The fixed seed repeats the same tables in each run, so a trial number in a failure message is
  // enough to find the case again.
  std::mt19937 random(4);
  // Gives 0 to n - 1. The calls that index the arrays below pass their lengths as plain numbers,
  // 10, 4 and 9, which have to change along with the arrays.
  auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  const double numbers[] = {0.0,  -0.0, std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(), 1e-310, -1e-310, 2.5, -2.5};
  const int32_t edges[] = {INT32_MAX, INT32_MIN, 0, -1};
  const char* const texts[] = {"apple", "Apple", "APPLE", "banana", "a-b", "ab", "", "10", "!"};
  const std::vector<int32_t> crafted = testing::OrderAgainstMiddlePivot(3000);
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t lines = trial % 60 == 0 ? 20000 : trial % 60 == 1 ? 3000 : 2 + pick(300);
    // Even trials draw from at most 6 distinct values, so ties are frequent; odd trials draw from
    // up to 2000.
    const int32_t distinct = 1 + pick(trial % 2 == 0 ? 6 : 2000);
    TValueTable* table = MakeTable({{"I", COLUMN_INT},
                                    {"N", COLUMN_NUMBER},
                                    {"S", COLUMN_STRING},
                                    {"O", COLUMN_OBJECT},
                                    {"D", COLUMN_DATE}},
                                   lines);
    for (int32_t line = 0; line < lines; ++line) {
      const auto row = static_cast<uint32_t>(line);
      // Once in a while the integers are the order crafted against the middle pivot, which
      // takes the parts it reaches past the depth bound into the heap sort.
      table->ColumnAt(0).SetInt(row, trial % 60 == 1   ? crafted[row]
                                     : pick(6) == 0 ? edges[pick(4)]
                                                    : pick(distinct));
      table->ColumnAt(1).SetDouble(row, pick(3) == 0 ? numbers[pick(10)] : pick(distinct) * 0.5);
      const std::string text = pick(2) == 0 ? texts[pick(9)] : "k" + std::to_string(pick(distinct));
      Put(*table, line, 2, std::string_view(text));
      const int32_t kind = pick(4);
      PutObject(table->ColumnAt(3), line,
                kind == 0   ? platform::TVariant()
                : kind == 1 ? platform::TVariant(pick(distinct) * 1.0)
                : kind == 2 ? DateVariant(pick(distinct))
                            : platform::TVariant(std::string_view(text)));
      table->ColumnAt(4).SetInt(row, pick(4) == 0 ? 0 : 2451545 + pick(distinct));
    }
    // Deleting lines makes line numbers and row numbers differ, so a mix-up of the two would show.
    for (int32_t k = pick(3); k > 0; --k) table->DeleteLine(pick(table->LineCount()));
    TValueTable* sorted = table;
    if (pick(3) == 0) {
      std::vector<int32_t> rows = Ints(table->Lines());
      std::shuffle(rows.begin(), rows.end(), random);
      rows.resize(rows.size() - static_cast<size_t>(pick(static_cast<int32_t>(rows.size()) / 2)));
      TBaseList list(4);
      FillInts(list, rows);
      sorted = TValueTable::CreateSubset(table, true, &list);
    }

    // Up to four keys, now and then nine, some of them twice, too wide for a record.
    std::string order;
    std::vector<TReferenceSort::TKey> keys;
    const int32_t keyCount = trial % 25 == 0 ? 9 : 1 + pick(4);
    for (int32_t k = 0; k < keyCount; ++k) {
      // The crafted integers are in column 0, so in those trials it has to be the first key for
      // the partition to meet them.
      const int32_t column = trial % 60 == 1 && k == 0 ? 0 : pick(5);
      const bool descending = pick(2) == 0;
      order += std::string(k > 0 ? ", " : "") + (descending ? "-" : "") +
               table->ColumnAt(column).Name;
      keys.push_back({&table->ColumnAt(column), descending});
    }
    // Taken before Sort runs, so both algorithms start from the same arrangement; with ties, a
    // different start could give a different result.
    std::vector<int32_t> expected = Ints(sorted->Lines());
    TReferenceSort(keys).Sort(expected);
    Sort(*sorted, order);
    ASSERT_EQ(Ints(sorted->Lines()), expected) << "trial " << trial << ": " << order;
    if (sorted == table) ExpectMapped(*table);  // a subset's lines map in its owner
    DestroyEveryTable();
  }
}

}  // namespace
}  // namespace morvanix
