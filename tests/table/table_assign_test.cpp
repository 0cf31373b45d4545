// Assign: a table copied into a main table, columns, lines in order and cells, sharing no lines.
// Object cells holding contexts (references) are covered in engine/.

#include "table/table_assign.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/variant_value.h"
#include "table/column_index.h"
#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace table_testing;

// A table of the columns N (integer), S (string) and O (object) whose line i holds i, "s<i>" and
// the number i + 0.5.
TValueTable* MakeFilledTable(int32_t lines) {
  TValueTable* table = TValueTable::Create();
  table->AddColumn("N", COLUMN_INT);
  table->AddColumn("S", COLUMN_STRING);
  table->AddColumn("O", COLUMN_OBJECT);
  for (int32_t line = 0; line < lines; ++line) {
    table->AddLine();
    Put(*table, line, 0, platform::TVariant(line));
    Put(*table, line, 1, platform::TVariant("s" + std::to_string(line)));
    // The half makes the object cell a double that differs from the integer in column N, so
    // mixed-up columns would show.
    Put(*table, line, 2, platform::TVariant(line + 0.5));
  }
  return table;
}

// Each line as "N/S/O".
std::vector<std::string> LinesOf(const TValueTable& table) {
  std::vector<std::string> lines;
  for (int32_t line = 0; line < table.LineCount(); ++line) {
    // std::to_string writes six decimals, which is why the expected lines below end like
    // "0.500000".
    lines.push_back(std::to_string(Read(table, line, 0).Get().lVal) + "/" +
                    ReadText(table, line, 1) + "/" +
                    std::to_string(Read(table, line, 2).Get().dblVal));
  }
  return lines;
}

using Assign = TTableTest;

TEST_F(Assign, CopiesColumnsAndTheSourcesLinesInItsOrderOnRowsOfItsOwn) {
  TValueTable* source = MakeFilledTable(4);
  source->DeleteLine(1);  // source's lines now show rows 0, 2, 3
  BuildIndex(*source, source->ColumnAt(0));
  // The target starts with another column and more lines than the source, so anything left over
  // from it would show.
  TValueTable* copy = MakeTable({{"Old", COLUMN_DATE}}, 7);

  // The qualified name is needed because plain Assign means the fixture alias in this namespace.
  morvanix::Assign(*copy, *source);
  ASSERT_EQ(copy->ColumnCount(), 3);
  EXPECT_EQ(copy->ColumnAt(1).Name, "S");
  EXPECT_EQ(copy->ColumnAt(2).ColumnType, COLUMN_OBJECT);
  EXPECT_EQ(LinesOf(*copy), LinesOf(*source));
  // The source shows rows 0, 2 and 3 after its deletion, while the copy numbers its own rows 0 to
  // 2 without the gap.
  EXPECT_EQ(Ints(copy->Lines()), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Ints(copy->RowLines()), (std::vector<int32_t>{0, 1, 2}));
  // The source's index is not copied, so a caller who wants one has to build it on the copy.
  EXPECT_FALSE(HasIndex(copy->ColumnAt(0)));

  // The two share no lines.
  Put(*copy, 0, 0, platform::TVariant(99));
  copy->AddLine();
  EXPECT_EQ(Read(*source, 0, 0).Get().lVal, 0);
  EXPECT_EQ(source->LineCount(), 3);
}

TEST_F(Assign, FromASubsetCopiesTheRowsItShows) {
  TValueTable* source = MakeFilledTable(4);
  TBaseList rows(4);
  // The rows are out of order on purpose: the copy must follow the subset's order, row 3 before
  // row 0.
  FillInts(rows, {3, 0});
  TValueTable* subset = TValueTable::CreateSubset(source, true, &rows);
  TValueTable* copy = TValueTable::Create();
  morvanix::Assign(*copy, *subset);
  EXPECT_EQ(LinesOf(*copy), (std::vector<std::string>{"3/s3/3.500000", "0/s0/0.500000"}));
}

TEST_F(Assign, IntoItselfOrFromItsOwnSubsetKeepsTheLinesShown) {
  TValueTable* table = MakeFilledTable(3);
  // Clearing the target before reading the source would lose every line here, since both are the
  // same table.
  morvanix::Assign(*table, *table);
  EXPECT_EQ(LinesOf(*table),
            (std::vector<std::string>{"0/s0/0.500000", "1/s1/1.500000", "2/s2/2.500000"}));

  TBaseList rows(4);
  FillInts(rows, {2});
  TValueTable* subset = TValueTable::CreateSubset(table, true, &rows);
  // The subset reads its cells from the table being overwritten, so row 2 has to be fetched before
  // the old lines go. It ends up as the only line.
  morvanix::Assign(*table, *subset);
  EXPECT_EQ(LinesOf(*table), (std::vector<std::string>{"2/s2/2.500000"}));
}

TEST_F(Assign, OnlyIntoAMainTableAndBeforeAnythingChanges) {
  TValueTable* source = MakeFilledTable(2);
  TValueTable* subset = TValueTable::CreateSubset(source, false, nullptr);
  TValueTable* totals = TValueTable::CreateTotalsTable(source);
  const std::string mainOnly = T("Метод Assign применим только для главных таблиц"_1251);
  EXPECT_EQ(MessageOf([&] { morvanix::Assign(*subset, *source); }), mainOnly);
  EXPECT_EQ(MessageOf([&] { morvanix::Assign(*totals, *source); }), mainOnly);
  EXPECT_EQ(source->LineCount(), 2);
  // The totals table had no columns, and the refused call must not have added the source's three.
  EXPECT_EQ(totals->ColumnCount(), 0);

  // A subset showing rows its owner no longer has: nothing is copied, the target stays.
  TBaseList rows(4);
  FillInts(rows, {1});
  TValueTable* stale = TValueTable::CreateSubset(source, true, &rows);
  // The subset still lists row 1, which its owner has just dropped, so reading it has to raise.
  source->ClearLines();
  TValueTable* target = MakeFilledTable(1);
  EXPECT_EQ(MessageOf([&] { morvanix::Assign(*target, *stale); }),
            T("Неправильный индекс списка"_1251));
  // The target keeps its line, so the source's rows must be checked before the target is changed.
  EXPECT_EQ(LinesOf(*target), (std::vector<std::string>{"0/s0/0.500000"}));
}

TEST_F(Assign, ATableWithoutColumnsGivesItsLines) {
  // Lines exist apart from columns: the copy loses its three columns and five lines and ends up
  // with two lines that have no cells.
  TValueTable* source = MakeTable({}, 2);
  TValueTable* copy = MakeFilledTable(5);
  morvanix::Assign(*copy, *source);
  EXPECT_EQ(copy->ColumnCount(), 0);
  EXPECT_EQ(Ints(copy->Lines()), (std::vector<int32_t>{0, 1}));
}

}  // namespace
}  // namespace morvanix
