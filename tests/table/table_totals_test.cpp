#include "table/table_totals.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>

#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace morvanix::table_testing;

class TableTotalsTest : public TTableTest {
 protected:
  // City (string), Qty (integer), Sum (number), Obj (object), Day (date).
  TValueTable* Sales(const std::vector<std::tuple<std::string, int32_t, double>>& lines) {
    TValueTable* table = MakeTable({{"City", COLUMN_STRING},
                                    {"Qty", COLUMN_INT},
                                    {"Sum", COLUMN_NUMBER},
                                    {"Obj", COLUMN_OBJECT},
                                    {"Day", COLUMN_DATE}},
                                   static_cast<int32_t>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto line = static_cast<int32_t>(i);
      Put(*table, line, 0, std::string_view(std::get<0>(lines[i])));
      Put(*table, line, 1, std::get<1>(lines[i]));
      Put(*table, line, 2, std::get<2>(lines[i]));
      Put(*table, line, 3, std::string_view(std::to_string(std::get<1>(lines[i]))));  // as text
    }
    return table;
  }
};

// A list of column positions for one call.
struct Positions {
  explicit Positions(const std::vector<int32_t>& positions) { FillInts(List, positions); }
  // Lets a temporary be passed where a list is expected. It lives until the end of the full
  // expression, so the list is valid during the call but must not be kept after it.
  operator const TBaseList&() const { return List; }
  TBaseList List{4};
};

TEST_F(TableTotalsTest, GroupsInFirstOccurrenceOrderWithTheirSourceRows) {
  TValueTable* source =
      Sales({{"Moscow", 1, 1.5}, {"Kazan", 2, 2.25}, {"MOSCOW", 3, 0.25}, {"Kazan", 4, 1}});
  TValueTable* totals = Totals(*source, Positions({0}), Positions({1, 2, 3}), nullptr);
  ASSERT_EQ(totals->LineCount(), 2);
  EXPECT_EQ(totals->Parent(), source);
  EXPECT_EQ(totals->Root(), source);
  // The group columns come first and the totals follow in the order given, so Obj is at position 3
  // here as well.
  EXPECT_EQ(totals->ColumnAt(0).Name, "City");
  EXPECT_EQ(totals->ColumnAt(3).ColumnType, COLUMN_OBJECT);
  EXPECT_EQ(ReadText(*totals, 0, 0), "Moscow");  // the group's first spelling
  EXPECT_EQ(ReadText(*totals, 1, 0), "Kazan");
  // Moscow and MOSCOW form one group with 1 + 3 = 4, and the Kazan sums are 2.25 + 1 = 3.25.
  EXPECT_EQ(Read(*totals, 0, 1).Get().lVal, 4);
  EXPECT_EQ(Read(*totals, 1, 2).Get().dblVal, 3.25);
  platform::TVariant objects = Read(*totals, 1, 3);  // "2" + "4" as numbers, stored as a number
  ASSERT_EQ(objects.Type(), VT_R8);
  EXPECT_EQ(objects.Get().dblVal, 6.0);
  // Groups are looked up by the row of the totals table, not by its line, and they hold row
  // numbers of the source.
  EXPECT_EQ(Ints(totals->GroupRowsOf(totals->RowOf(0))),
            (std::vector<int32_t>{source->RowOf(0), source->RowOf(2)}));
}

TEST_F(TableTotalsTest, EmptySourcesAndIntegersBeyond32Bits) {
  TValueTable* empty = Sales({});
  TValueTable* all = Totals(*empty, Positions({}), Positions({1, 2}), nullptr);
  ASSERT_EQ(all->LineCount(), 1);
  EXPECT_EQ(Read(*all, 0, 0).Get().lVal, 0);
  EXPECT_EQ(Read(*all, 0, 1).Get().dblVal, 0.0);
  EXPECT_EQ(Totals(*empty, Positions({0}), Positions({1}), nullptr)->LineCount(), 0);

  // Integers add without wrapping: a total an integer column cannot hold is refused, and the
  // sum of a column is exact; partial sums beyond 32 bits are no fault.
  TValueTable* big = Sales({{"a", INT32_MAX, 0}, {"a", 2, 0}, {"b", INT32_MIN, 0}});
  const int32_t tables = TableRegistry().Count();
  EXPECT_EQ(MessageOf([&] { Totals(*big, Positions({0}), Positions({1}), nullptr); }),
            T("Число вне диапазона целых чисел: 2147483649"_1251));
  EXPECT_EQ(TableRegistry().Count(), tables);
  EXPECT_EQ(Read(*Totals(*big, Positions({}), Positions({1}), nullptr), 0, 0).Get().lVal, 1);
  EXPECT_EQ(ColumnTotal(*big, big->ColumnAt(1), nullptr), 1.0);
  TBaseList first(4);
  FillInts(first, {0, 1});
  EXPECT_EQ(ColumnTotal(*big, big->ColumnAt(1), &first), 2147483649.0);
  TBaseList twice(4);
  FillInts(twice, {2, 2});
  EXPECT_EQ(ColumnTotal(*big, big->ColumnAt(1), &twice), -4294967296.0);

  // Day numbers: a thousand dates of 2000 add up past 2^31.
  TValueTable* days =
      Sales(std::vector<std::tuple<std::string, int32_t, double>>(1000, {"d", 0, 0}));
  for (int32_t line = 0; line < 1000; ++line) Put(*days, line, 4, DateVariant(36526.0));
  EXPECT_EQ(ColumnTotal(*days, days->ColumnAt(4), nullptr), 2451545000.0);
}

TEST_F(TableTotalsTest, AFixedSetGivesItsGroupsInItsOrder) {
  TValueTable* source = Sales({{"Kazan", 2, 0}, {"Moscow", 1, 0}, {"kazan", 5, 0}});
  TValueTable* fixed = MakeTable({{"City", COLUMN_STRING}}, 3);
  Put(*fixed, 0, 0, "Omsk");
  Put(*fixed, 1, 0, "Moscow");
  Put(*fixed, 2, 0, "KAZAN");
  // Omsk has no source lines and keeps a total of 0. KAZAN matches both Kazan and kazan, so its
  // total is 2 + 5 = 7, and it comes last although the source starts with it.
  TValueTable* totals = Totals(*source, Positions({0}), Positions({1}), fixed);
  ASSERT_EQ(totals->LineCount(), 3);
  EXPECT_EQ(ReadText(*totals, 0, 0), "Omsk");
  EXPECT_EQ(Read(*totals, 0, 1).Get().lVal, 0);
  EXPECT_EQ(Read(*totals, 1, 1).Get().lVal, 1);
  EXPECT_EQ(Read(*totals, 2, 1).Get().lVal, 7);
  // With groups on an empty source: one line per fixed-set line, totals 0.
  EXPECT_EQ(Totals(*Sales({}), Positions({0}), Positions({1}), fixed)->LineCount(), 3);
}

TEST_F(TableTotalsTest, RefusalsLeaveNoTableBehind) {
  TValueTable* source = Sales({{"Kazan", 2, 0}, {"Moscow", 1, 0}});
  TValueTable* fixed = MakeTable({{"City", COLUMN_STRING}}, 2);
  Put(*fixed, 0, 0, "Kazan");
  // Differs from the line above only in case, so the set names one group twice.
  Put(*fixed, 1, 0, "kazan");
  TValueTable* otherType = MakeTable({{"City", COLUMN_INT}}, 1);
  TValueTable* noCity = MakeTable({{"Town", COLUMN_STRING}}, 1);
  TValueTable* oneCity = MakeTable({{"City", COLUMN_STRING}}, 1);
  Put(*oneCity, 0, 0, "Kazan");
  struct Case {
    std::vector<int32_t> Groups;
    std::vector<int32_t> Totals;
    const TValueTable* Fixed;
    std::string Message;
  };
  // A column may be used only once across groups and totals together. The set oneCity has no line
  // for Moscow, so one source line belongs to no group. The columns of a fixed set are matched by
  // name and then by type, which gives noCity and otherType different messages. Strings and dates
  // cannot be summed.
  const Case cases[] = {
      {{0, 1}, {1}, nullptr, T("Дублирование колонок групп или итогов"_1251)},
      {{0, 0}, {}, nullptr, T("Дублирование колонок групп или итогов"_1251)},
      {{7}, {1}, nullptr, T("Неправильный номер колонки: 7 (Count = 5)"_1251)},
      {{},
       {1},
       oneCity,
       T("Попытка получить итоги по фиксированному множеству, без указания групп"_1251)},
      {{0}, {1}, fixed, T("Дублирование группы для обязательных итогов"_1251)},
      {{0}, {1}, oneCity, T("Неверные группы итогов"_1251)},
      {{0}, {1}, noCity, T("Неверное имя колонки: City (существующие=Town)"_1251)},
      {{0},
       {1},
       otherType,
       T("Тип колонки фиксированного множества не совпадает с типом колонки группы: City"_1251)},
      {{0}, {4}, nullptr, T("Неверный тип колонки для расчета итогов"_1251)},
      {{1}, {0}, nullptr, T("Неверный тип колонки для расчета итогов"_1251)},
  };
  // The tables made above are included, so the count stays the same only if a refused call leaves
  // no result table registered.
  const int32_t tables = TableRegistry().Count();
  for (const Case& c : cases) {
    EXPECT_EQ(
        MessageOf([&] { Totals(*source, Positions(c.Groups), Positions(c.Totals), c.Fixed); }),
        c.Message);
    EXPECT_EQ(TableRegistry().Count(), tables);
  }
}

// A sum past the largest double is no number a cell holds: the totals are refused, as a write of
// an infinity is, and leave no table behind; a sum that comes back into range is kept.
TEST_F(TableTotalsTest, ASumThatOverflowsIsRefused) {
  const double big = 1e308;
  TValueTable* source = Sales({{"a", 1, big}, {"a", 1, big}, {"b", 1, -big}, {"b", 1, -big}});
  for (int32_t line = 0; line < source->LineCount(); ++line)
    Put(*source, line, 3, Read(*source, line, 2));  // the same numbers in the object column
  const int32_t tables = TableRegistry().Count();
  for (int32_t column : {2, 3}) {
    SCOPED_TRACE(column);
    EXPECT_EQ(MessageOf([&] { Totals(*source, Positions({0}), Positions({column}), nullptr); }),
              T("Неверное число: INF"_1251));
    EXPECT_EQ(TableRegistry().Count(), tables);
  }
  TValueTable* kept = Totals(*source, Positions({}), Positions({2}), nullptr);
  EXPECT_EQ(Read(*kept, 0, 0).Get().dblVal, 0.0);
  TValueTable* negative = Sales({{"a", 1, -big}, {"a", 1, -big}});
  EXPECT_EQ(MessageOf([&] { Totals(*negative, Positions({}), Positions({2}), nullptr); }),
            T("Неверное число: -INF"_1251));
}

// Number totals come out as extended precision gives them, whether the cells are such that adding
// them in double gives the same bits (whole numbers, quarters) or not: partial sums past 2^53
// units, decimal fractions, partial sums past the largest double, and a fraction that comes only
// after thousands of whole numbers.
TEST_F(TableTotalsTest, NumberSumsAreThoseOfExtendedPrecision) {
  const double beyond53 = 9007199254740991.0;  // 2^53 - 1
  std::vector<double> late(5000, 1.0);
  late.insert(late.end(), {0.1, 0.2, 0.3});
  const std::vector<std::vector<double>> cases = {
      {0.25, 0.5, -0.0, 3.0, -1.75},
      {beyond53, 2.0, -1.0},
      {0.1, 0.2, 0.3},
      {1e308, 1e308, -1e308},
      {-0.0, -0.0},
      late,
  };
  for (const std::vector<double>& numbers : cases) {
    SCOPED_TRACE(numbers.size() > 1 ? numbers[1] : 0);
    std::vector<std::tuple<std::string, int32_t, double>> lines;
    long double expected = 0;
    for (double number : numbers) {
      lines.emplace_back("a", 1, number);
      expected += number;
    }
    TValueTable* source = Sales(lines);
    for (const std::vector<int32_t>& groups : {std::vector<int32_t>{}, std::vector<int32_t>{0}}) {
      const double sum = Read(*Totals(*source, Positions(groups), Positions({2}), nullptr),
                              0, static_cast<int32_t>(groups.size()))
                             .Get()
                             .dblVal;
      const auto wanted = static_cast<double>(expected);
      EXPECT_EQ(std::memcmp(&sum, &wanted, sizeof sum), 0) << sum << " " << wanted;
    }
  }
}

TEST_F(TableTotalsTest, ColumnTotalAndExtremes) {
  TValueTable* source = Sales({{"a", 3, 1.5}, {"b", -2, 0.25}, {"c", 7, -4}});
  Put(*source, 0, 4, DateVariant(36526.0));  // 01.01.2000, day 2451545
  TBaseList lines(4);
  // Two of the three lines, and not in ascending order: their quantities give 7 + 3 = 10.
  FillInts(lines, {2, 0});
  struct Case {
    int32_t Column;
    const TBaseList* Lines;
    double Total;
    double Max;
    double Min;
  };
  const Case cases[] = {
      {1, nullptr, 8, 7, -2}, {2, nullptr, -2.25, 1.5, -4},      {3, nullptr, 8, 7, -2},
      {1, &lines, 10, 7, -2}, {4, nullptr, 2451545, 2451545, 0},
  };
  for (const Case& c : cases) {
    const TColumn& column = source->ColumnAt(c.Column);
    // The fractions used are exact in binary (1.5 + 0.25 - 4 = -2.25), so the doubles can be
    // compared without a tolerance.
    EXPECT_EQ(ColumnTotal(*source, column, c.Lines), c.Total) << c.Column;
    EXPECT_EQ(ColumnMaxMin(*source, column, true), c.Max) << c.Column;
    EXPECT_EQ(ColumnMaxMin(*source, column, false), c.Min) << c.Column;
  }
  EXPECT_EQ(MessageOf([&] { ColumnTotal(*source, source->ColumnAt(0), nullptr); }),
            T("Недопустимый тип колонки для взятия итогов"_1251));
  EXPECT_EQ(MessageOf([&] { ColumnMaxMin(*source, source->ColumnAt(0), true); }),
            T("Недопустимый тип колонки для получения максимума/минимума"_1251));
  TValueTable* empty = Sales({});
  // A column without lines has no largest or smallest value, and 0 is returned in place of an
  // error.
  EXPECT_EQ(ColumnTotal(*empty, empty->ColumnAt(1), nullptr), 0);
  EXPECT_EQ(ColumnMaxMin(*empty, empty->ColumnAt(2), false), 0);
}

// ---- The grouping of one pass over the cells against the plain algorithm, on random tables. ----

// Totals as the plain algorithm computes them: a group per distinct key (the bytes of the line's
// group cells side by side), in order of first occurrence after the fixed set's lines; the group
// cells of its first line (or fixed line); each group's source rows in line order; integer sums
// exact, number sums in extended precision, object sums in double precision of the values'
// numbers. The first integer sum in group order that an integer cell cannot hold refuses the call.
struct TReferenceTotals {
  std::vector<std::string> GroupCells;    // per group: the group cells' bytes
  std::vector<std::vector<int32_t>> Rows;  // per group: the source rows
  std::vector<std::vector<double>> Sums;   // per group, per total column
  std::string Refusal;                     // the message of a refused call, or empty
};

std::string KeyOf(const std::vector<const TColumn*>& columns, int32_t row) {
  std::string key;
  for (const TColumn* column : columns) {
    const auto* bytes = static_cast<const char*>(column->ItemPtr(static_cast<uint32_t>(row)));
    key.append(bytes, static_cast<size_t>(column->GetElementSize()));
  }
  return key;
}

TReferenceTotals ReferenceTotals(const TValueTable& source, const std::vector<int32_t>& groups,
                                 const std::vector<int32_t>& totals, const TValueTable* fixed) {
  std::vector<const TColumn*> groupColumns, fixedColumns;
  for (int32_t g : groups) {
    groupColumns.push_back(&source.ColumnAt(g));
    if (fixed != nullptr) fixedColumns.push_back(&fixed->ColumnByRef(source.ColumnAt(g).Name));
  }
  TReferenceTotals expected;
  std::map<std::string, size_t> ordinals;
  auto add = [&](const std::string& key) {
    ordinals.emplace(key, expected.Rows.size());
    expected.GroupCells.push_back(key);
    expected.Rows.emplace_back();
  };
  if (fixed != nullptr)
    for (int32_t line = 0; line < fixed->LineCount(); ++line)
      add(KeyOf(fixedColumns, fixed->RowOf(line)));
  if (groups.empty()) add("");
  for (int32_t line = 0; line < source.LineCount(); ++line) {
    const int32_t row = source.RowOf(line);
    const std::string key = KeyOf(groupColumns, row);
    if (ordinals.count(key) == 0) add(key);
    expected.Rows[ordinals[key]].push_back(row);
  }
  for (const std::vector<int32_t>& rows : expected.Rows) {
    std::vector<double> sums;
    for (int32_t t : totals) {
      const TColumn& column = source.ColumnAt(t);
      int64_t integer = 0;
      long double number = 0;
      double object = 0;
      for (int32_t row : rows) {
        const auto at = static_cast<uint32_t>(row);
        if (column.ColumnType == COLUMN_INT) integer += column.GetInt(at);
        if (column.ColumnType == COLUMN_NUMBER) number += column.GetDouble(at);
        if (column.ColumnType == COLUMN_OBJECT)
          object += static_cast<double>(ValueManager().AsNumber(
              ObjectCellValue(static_cast<uint32_t>(column.GetInt(at)))));
      }
      const bool outside = integer < INT32_MIN || integer > INT32_MAX;
      if (column.ColumnType == COLUMN_INT && outside && expected.Refusal.empty())
        expected.Refusal =
            std::string("Число вне диапазона целых чисел: "_1251) + std::to_string(integer);
      sums.push_back(column.ColumnType == COLUMN_INT      ? static_cast<double>(integer)
                     : column.ColumnType == COLUMN_NUMBER ? static_cast<double>(number)
                                                          : object);
    }
    expected.Sums.push_back(sums);
  }
  return expected;
}

// Where result differs from expected, or the empty text.
std::string DifferenceFromReference(const TValueTable& result, const TReferenceTotals& expected,
                                    size_t groupCount) {
  if (result.LineCount() != static_cast<int32_t>(expected.Rows.size()))
    return "lines " + std::to_string(result.LineCount()) + ", expected " +
           std::to_string(expected.Rows.size());
  for (int32_t line = 0; line < result.LineCount(); ++line) {
    const int32_t row = result.RowOf(line);
    const std::string where = "line " + std::to_string(line) + ": ";
    std::vector<const TColumn*> cells;
    for (size_t i = 0; i < groupCount; ++i)
      cells.push_back(&result.ColumnAt(static_cast<int32_t>(i)));
    if (KeyOf(cells, row) != expected.GroupCells[static_cast<size_t>(line)])
      return where + "group cells";
    if (Ints(result.GroupRowsOf(row)) != expected.Rows[static_cast<size_t>(line)])
      return where + "rows";
    const std::vector<double>& sums = expected.Sums[static_cast<size_t>(line)];
    for (size_t t = 0; t < sums.size(); ++t) {
      const TColumn& column = result.ColumnAt(static_cast<int32_t>(groupCount + t));
      const auto at = static_cast<uint32_t>(row);
      const double sum = column.ColumnType == COLUMN_INT ? column.GetInt(at)
                         : column.ColumnType == COLUMN_NUMBER
                             ? column.GetDouble(at)
                             : static_cast<double>(ValueManager().AsNumber(
                                   ObjectCellValue(static_cast<uint32_t>(column.GetInt(at)))));
      if (std::memcmp(&sum, &sums[t], sizeof sum) != 0)
        return where + "sum " + std::to_string(t) + " " + std::to_string(sum) + ", expected " +
               std::to_string(sums[t]);
    }
  }
  return "";
}

// Random cells of a Sales table with many ties: strings differing in case, small integer ranges
// and the edges of the range, numbers with both zeros and fractions, objects of numbers and texts.
void FillRandomly(TValueTable& table, std::mt19937& random, int32_t distinct) {
  auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  const int32_t edges[] = {INT32_MAX, INT32_MIN, INT32_MAX - 1, -1};
  const double numbers[] = {0.0, -0.0, 0.1, 1e300, -1e300, 2.5, 1.0 / 3};
  for (int32_t line = 0; line < table.LineCount(); ++line) {
    const auto row = static_cast<uint32_t>(table.RowOf(line));
    const std::string text = (pick(2) != 0 ? "Key" : "KEY") + std::to_string(pick(distinct));
    Put(table, line, 0, std::string_view(text));
    table.ColumnAt(1).SetInt(row, pick(8) == 0 ? edges[pick(4)] : pick(distinct));
    table.ColumnAt(2).SetDouble(row, pick(4) == 0 ? numbers[pick(7)] : pick(distinct) * 0.5);
    PutObject(table.ColumnAt(3), static_cast<int32_t>(row),
              pick(2) != 0 ? platform::TVariant(pick(distinct) * 0.25)
                           : platform::TVariant(std::string_view(std::to_string(pick(distinct)))));
    table.ColumnAt(4).SetInt(row, 2451545 + pick(distinct));
  }
}

TEST_F(TableTotalsTest, OnePassGivesThePlainAlgorithmsGroupsRowsAndSums) {
  std::mt19937 random(21);
  auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  for (int trial = 0; trial < 300; ++trial) {
    const int32_t lines = trial % 50 == 0 ? 20000 : pick(200);
    TValueTable* source = Sales({});
    for (int32_t i = 0; i < lines; ++i) source->AddLine();
    FillRandomly(*source, random, 1 + pick(trial % 3 == 0 ? 1000 : 12));

    // Some lines deleted (their rows go free) and, now and then, a subset in another order.
    for (int32_t k = pick(4); k > 0 && source->LineCount() > 1; --k)
      source->DeleteLine(pick(source->LineCount()));
    TValueTable* shown = source;
    if (pick(3) == 0) {
      std::vector<int32_t> rows;
      for (int32_t line = 0; line < source->LineCount(); ++line)
        if (pick(4) != 0) rows.push_back(source->RowOf(line));
      std::shuffle(rows.begin(), rows.end(), random);
      TBaseList list(4);
      FillInts(list, rows);
      shown = TValueTable::CreateSubset(source, true, &list);
    }

    std::vector<int32_t> columns = {0, 1, 2, 3, 4};
    std::shuffle(columns.begin(), columns.end(), random);
    const auto groupCount = static_cast<size_t>(pick(4));
    std::vector<int32_t> groups(columns.begin(), columns.begin() + static_cast<long>(groupCount));
    std::vector<int32_t> totals;
    for (size_t i = groupCount; i < columns.size(); ++i)
      if (columns[i] >= 1 && columns[i] <= 3 && pick(3) != 0)  // integer, number, object
        totals.push_back(columns[i]);

    // A fixed set of every group in another order, and groups of its own, now and then.
    TValueTable* fixed = nullptr;
    if (!groups.empty() && pick(3) == 0) {
      const TReferenceTotals plain = ReferenceTotals(*shown, groups, {}, nullptr);
      std::vector<std::pair<std::string, uint8_t>> fixedColumns;
      for (int32_t g : groups)
        fixedColumns.emplace_back(source->ColumnAt(g).Name, source->ColumnAt(g).ColumnType);
      std::vector<size_t> order(plain.Rows.size());
      for (size_t i = 0; i < order.size(); ++i) order[i] = i;
      std::shuffle(order.begin(), order.end(), random);
      fixed = MakeTable(fixedColumns, static_cast<int32_t>(order.size()));
      for (size_t i = 0; i < order.size(); ++i)
        for (size_t c = 0; c < groups.size(); ++c) {
          const int32_t from = plain.Rows[order[i]].front();
          platform::TVariant value;
          GetVariant(*source, source->LineOfStorageRow(from), source->ColumnAt(groups[c]),
                     value.Out());
          Put(*fixed, static_cast<int32_t>(i), static_cast<int32_t>(c), value);
          if (source->ColumnAt(groups[c]).ColumnType == COLUMN_NUMBER)  // both zeros as they are
            fixed->ColumnAt(static_cast<int32_t>(c))
                .SetDouble(static_cast<uint32_t>(fixed->RowOf(static_cast<int32_t>(i))),
                           source->ColumnAt(groups[c]).GetDouble(static_cast<uint32_t>(from)));
        }
    }

    const TReferenceTotals expected = ReferenceTotals(*shown, groups, totals, fixed);
    TBaseList groupList(4), totalList(4);
    FillInts(groupList, groups);
    FillInts(totalList, totals);
    if (!expected.Refusal.empty()) {
      EXPECT_EQ(MessageOf([&] { Totals(*shown, groupList, totalList, fixed); }), expected.Refusal)
          << "trial " << trial;
      DestroyEveryTable();
      continue;
    }
    TValueTable* result = Totals(*shown, groupList, totalList, fixed);
    ASSERT_EQ(DifferenceFromReference(*result, expected, groups.size()), "") << "trial " << trial;
    DestroyEveryTable();
  }
}

TEST_F(TableTotalsTest, ColumnTotalOfIntegersAndDatesDoesNotWrap) {
  TValueTable* big =
      Sales(std::vector<std::tuple<std::string, int32_t, double>>(500, {"a", INT32_MAX, 0}));
  for (int32_t line = 0; line < big->LineCount(); ++line)
    Put(*big, line, 4, DateVariant(2958465.0));
  EXPECT_EQ(ColumnTotal(*big, big->ColumnAt(1), nullptr), 500.0 * INT32_MAX);
  const double lastDay = 2958465.0 + 2415019;  // 31.12.9999 as a day number
  EXPECT_EQ(ColumnTotal(*big, big->ColumnAt(4), nullptr), 500 * lastDay);
}

}  // namespace
}  // namespace morvanix
