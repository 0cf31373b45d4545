/*
 * Checks tables that show a selection of another table's rows: the rows summed into a totals line,
 * a range of lines, or the lines matching a filter. The tests build a small two-column owner,
 * derive subsets from it and compare the joined texts of column 0, so one string shows both which
 * rows were taken and their order. Since a subset reads its cells from the owner, the tests also
 * write through subsets and clear the owner beneath one. The last test holds bulk line deletion to
 * the result of single deletions.
 */
#include "table/table_subsets.h"

#include "table/column_index.h"
#include "table/table_totals.h"
#include "table/value_search.h"
#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace morvanix::table_testing;

class TableSubsetsTest : public TTableTest {
 protected:
  // One string column S and one number column N.
  TValueTable* Table(const std::vector<std::pair<std::string, double>>& lines) {
    TValueTable* table =
        MakeTable({{"S", COLUMN_STRING}, {"N", COLUMN_NUMBER}}, static_cast<int32_t>(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
      Put(*table, static_cast<int32_t>(i), 0, std::string_view(lines[i].first));
      Put(*table, static_cast<int32_t>(i), 1, lines[i].second);
    }
    return table;
  }
  static std::string Texts(const TValueTable& table) {
    std::string texts;
    for (int32_t line = 0; line < table.LineCount(); ++line) texts += ReadText(table, line, 0);
    return texts;
  }
};

TEST_F(TableSubsetsTest, GroupSubsetShowsTheRowsSummedIntoALine) {
  TValueTable* source = Table({{"a", 1}, {"b", 2}, {"A", 3}});
  TBaseList groups(4);
  TBaseList totals(4);
  FillInts(groups, {0});
  FillInts(totals, {1});
  TValueTable* sums = Totals(*source, groups, totals, nullptr);
  TValueTable* group = GroupSubset(*sums, 0);
  EXPECT_EQ(group->DataOwner(), source);
  EXPECT_EQ(Texts(*group), "aa");
  EXPECT_EQ(GroupLineCount(*sums, 1), 1);
  // Through a subset of the totals table as well.
  TBaseList line(4);
  FillInts(line, {1});
  TValueTable* view = TValueTable::CreateSubset(sums, false, &line);
  EXPECT_EQ(Texts(*GroupSubset(*view, 0)), "b");
  EXPECT_EQ(MessageOf([&] { GroupSubset(*source, 0); }), T("Таблица не имеет подмножества"_1251));
  EXPECT_EQ(MessageOf([&] { GroupLineCount(*source, 0); }),
            T("Таблица не имеет подмножества"_1251));
}

TEST_F(TableSubsetsTest, LineRanges) {
  TValueTable* table = Table({{"a", 0}, {"b", 0}, {"c", 0}});
  // Lines count from 0 and both ends are included. An end one below the start is an empty range,
  // not an error.
  EXPECT_EQ(Texts(*LineRange(*table, 1, 2)), "bc");
  EXPECT_EQ(LineRange(*table, 2, 1)->LineCount(), 0);
  TValueTable* inner = LineRange(*LineRange(*table, 1, 2), 1, 1);
  EXPECT_EQ(inner->DataOwner(), table);  // a subset of a subset hangs on the owner
  Put(*inner, 0, 0, "z");
  EXPECT_EQ(Texts(*table), "abz");
  EXPECT_EQ(MessageOf([&] { LineRange(*table, -1, 1); }),
            T("Неверно указан начальный номер строки: -1"_1251));
  EXPECT_EQ(MessageOf([&] { LineRange(*table, 0, 3); }),
            T("Неверно указан конечный номер строки: 3"_1251));
}

TEST_F(TableSubsetsTest, FiltersCompareRawCells) {
  TValueTable* table = Table({{"a", 0.3}, {"B", 1}, {"b", 0.3}});
  struct Case {
    int32_t Column;
    platform::TVariant Value;
    bool Negate;
    std::string Texts;
  };
  const Case cases[] = {
      {0, "A", false, "a"},  // strings without regard to case: b shows B's pool entry
      {0, "b", true, "a"},         {0, "never stored", false, ""}, {0, "never stored", true, "aBB"},
      {1, 0.3, false, "aB"},       {1, 0.1 + 0.2, false, ""},  // the cells hold 0.3 after rounding;
                                                               // the filter does not round
      {1, 0.1 + 0.2, true, "aBB"}, {1, "1", false, "B"},
  };
  for (const Case& c : cases) {
    TValueTable* subset = Filter(*table, table->ColumnAt(c.Column), c.Value.Get(), c.Negate);
    EXPECT_EQ(Texts(*subset), c.Texts) << c.Column << " " << c.Negate;
    EXPECT_EQ(subset->DataOwner(), table);
  }
  // Text that does not convert to a number must be refused without leaving a half-made subset in
  // the registry.
  const int32_t tables = TableRegistry().Count();
  EXPECT_EQ(
      MessageOf([&] { Filter(*table, table->ColumnAt(1), platform::TVariant("x").Get(), false); }),
      T("Неверное число: x"_1251));
  EXPECT_EQ(TableRegistry().Count(), tables);
}

TEST_F(TableSubsetsTest, RowsAnOwnerClearedAreCheckedThroughItsSubsets) {
  TValueTable* table = Table({{"a", 1}, {"b", 2}});
  TValueTable* subset = LineRange(*table, 0, 1);
  // The subset still lists the rows the owner has given up, so a filter that reads their cells
  // must fail the index check.
  table->ClearLines();
  EXPECT_EQ(
      MessageOf([&] { Filter(*subset, table->ColumnAt(1), platform::TVariant(1.0).Get(), false); }),
      T("Неправильный индекс списка"_1251));
  EXPECT_EQ(MessageOf([&] { LineRange(*subset, 0, 1); }),
            testing::kNoError);  // rows only, no cell read
}

TEST_F(TableSubsetsTest, DeletingManyLinesAtOnceEqualsDeletingThemOneByOne) {
  // Lines are ascending positions to delete; Columns is how many of the two columns remain when
  // the deletion runs.
  struct Case {
    std::vector<int32_t> Lines;
    int32_t Columns;
  };
  const Case cases[] = {{{1, 4}, 2}, {{0, 2, 3, 5}, 2}, {{0, 1, 2, 3, 4, 5}, 2},
                        {{5}, 2},    {{1, 4}, 0},       {{0, 1, 2, 3, 4, 5}, 0},
                        {{}, 2}};
  for (const Case& c : cases) {
    TValueTable* once = Table({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}});
    TValueTable* oneByOne = Table({{"a", 1}, {"b", 2}, {"c", 3}, {"d", 4}, {"e", 5}, {"f", 6}});
    // The index exists before the deletions, so they have to keep it in step with the lines.
    BuildIndex(*once, once->ColumnAt(1));
    BuildIndex(*oneByOne, oneByOne->ColumnAt(1));
    TValueTable* view = LineRange(*once, 0, 5);
    TValueTable* viewOneByOne = LineRange(*oneByOne, 0, 5);
    for (int32_t i = 0; i < 2 - c.Columns; ++i) {
      once->DeleteColumn(once->ColumnAt(0));
      oneByOne->DeleteColumn(oneByOne->ColumnAt(0));
    }
    once->DeleteLinesAt(c.Lines);
    view->DeleteLinesAt(c.Lines);
    // Going from the last position down keeps the remaining positions valid. With {1, 4}, deleting
    // 1 first would move the sixth line to position 4 and remove it instead of the fifth.
    for (auto it = c.Lines.rbegin(); it != c.Lines.rend(); ++it) {
      oneByOne->DeleteLine(*it);
      viewOneByOne->DeleteLine(*it);
    }
    EXPECT_EQ(Ints(once->Lines()), Ints(oneByOne->Lines()));
    // The lists are compared in order, so freed rows must also be queued in the same sequence.
    EXPECT_EQ(Ints(once->FreeRows()), Ints(oneByOne->FreeRows()));
    EXPECT_EQ(Ints(once->RowLines()), Ints(oneByOne->RowLines()));
    EXPECT_EQ(Ints(view->Lines()), Ints(viewOneByOne->Lines()));
    if (c.Columns > 0) {
      platform::TVariant three(3.0);
      EXPECT_EQ(FindByVariant(*once, once->ColumnAt(1), three.Get(), nullptr, nullptr),
                FindByVariant(*oneByOne, oneByOne->ColumnAt(1), three.Get(), nullptr, nullptr));
    }
  }
  TValueTable* table = Table({{"a", 1}, {"b", 2}});
  EXPECT_EQ(MessageOf([&] {
              table->DeleteLinesAt({0, 2});
            }),
            T("Неправильный номер строки: 2 (Count = 2)"_1251));
  EXPECT_EQ(MessageOf([&] {
              table->DeleteLinesAt({1, 0});
            }),
            T("Непредусмотренная ситуация №5, сообщите в центр поддержки"_1251));
  // Position 0 was valid in both refused calls, yet both lines remain: the whole list is checked
  // before anything is deleted.
  EXPECT_EQ(table->LineCount(), 2);
}

}  // namespace
}  // namespace morvanix
