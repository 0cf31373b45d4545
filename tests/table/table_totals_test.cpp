#include "table/table_totals.h"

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
  EXPECT_EQ(totals->ColumnAt(0).Name, "City");
  EXPECT_EQ(totals->ColumnAt(3).ColumnType, COLUMN_OBJECT);
  EXPECT_EQ(ReadText(*totals, 0, 0), "Moscow");  // the group's first spelling
  EXPECT_EQ(ReadText(*totals, 1, 0), "Kazan");
  EXPECT_EQ(Read(*totals, 0, 1).Get().lVal, 4);
  EXPECT_EQ(Read(*totals, 1, 2).Get().dblVal, 3.25);
  platform::TVariant objects = Read(*totals, 1, 3);  // "2" + "4" as numbers, stored as a number
  ASSERT_EQ(objects.Type(), VT_R8);
  EXPECT_EQ(objects.Get().dblVal, 6.0);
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

TEST_F(TableTotalsTest, ColumnTotalAndExtremes) {
  TValueTable* source = Sales({{"a", 3, 1.5}, {"b", -2, 0.25}, {"c", 7, -4}});
  Put(*source, 0, 4, DateVariant(36526.0));  // 01.01.2000, day 2451545
  TBaseList lines(4);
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
    EXPECT_EQ(ColumnTotal(*source, column, c.Lines), c.Total) << c.Column;
    EXPECT_EQ(ColumnMaxMin(*source, column, true), c.Max) << c.Column;
    EXPECT_EQ(ColumnMaxMin(*source, column, false), c.Min) << c.Column;
  }
  EXPECT_EQ(MessageOf([&] { ColumnTotal(*source, source->ColumnAt(0), nullptr); }),
            T("Недопустимый тип колонки для взятия итогов"_1251));
  EXPECT_EQ(MessageOf([&] { ColumnMaxMin(*source, source->ColumnAt(0), true); }),
            T("Недопустимый тип колонки для получения максимума/минимума"_1251));
  TValueTable* empty = Sales({});
  EXPECT_EQ(ColumnTotal(*empty, empty->ColumnAt(1), nullptr), 0);
  EXPECT_EQ(ColumnMaxMin(*empty, empty->ColumnAt(2), false), 0);
}

}  // namespace
}  // namespace morvanix
