#include "table/value_table.h"

#include <algorithm>
#include <climits>
#include <functional>

#include "columns/column_list.h"
#include "platform/error.h"
#include "platform/variant_value.h"
#include "table/column_index.h"
#include "table/value_search.h"
#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace morvanix::table_testing;

class ValueTableTest : public TTableTest {};

// Every line of the owner table is recorded as the line of its storage row.
void ExpectPaired(const TValueTable& table) {
  // Goes from lines to rows only, so what is recorded for free rows is not looked at. A subset
  // does not fit here, as its RowLines() is empty.
  for (int32_t line = 0; line < table.LineCount(); ++line)
    EXPECT_EQ(table.RowLines().GetInt(static_cast<uint32_t>(table.RowOf(line))), line) << line;
}

TEST_F(ValueTableTest, DeletedLinesRowIsReusedWithInitialCells) {
  TValueTable* table = MakeTable({{"N", COLUMN_NUMBER}, {"S", COLUMN_STRING}}, 3);
  for (int32_t line = 0; line < 3; ++line) {
    Put(*table, line, 0, 1.5 + line);
    Put(*table, line, 1, "x");
  }
  const int32_t freed = table->RowOf(0);
  table->DeleteLine(0);
  EXPECT_EQ(Ints(table->FreeRows()), (std::vector<int32_t>{freed}));

  EXPECT_EQ(table->AddLine(), 2);
  EXPECT_EQ(table->RowOf(2), freed);
  EXPECT_EQ(table->ColumnAt(0).GetCount(), 3u);  // no column grew
  // The row held 1.5 and "x" in its earlier life; reuse has to put the initial value of each
  // column type back.
  EXPECT_EQ(Read(*table, 2, 0).Get().dblVal, 0.0);
  EXPECT_EQ(ReadText(*table, 2, 1), "");
  EXPECT_EQ(table->FreeRows().GetCount(), 0u);
  ExpectPaired(*table);
}

TEST_F(ValueTableTest, ReusedObjectRowStartsEmpty) {
  TValueTable* table = MakeTable({{"O", COLUMN_OBJECT}}, 2);
  // PutObject takes a storage row where Read takes a line, hence the call to RowOf.
  PutObject(table->ColumnAt(0), table->RowOf(0), "obj");
  table->DeleteLine(0);
  EXPECT_EQ(table->AddLine(), 1);
  EXPECT_EQ(Read(*table, 1, 0).Type(), VT_EMPTY);
}

TEST_F(ValueTableTest, DeletingTheOnlyLineClearsTheTable) {
  TValueTable* table = MakeTable({{"O", COLUMN_OBJECT}}, 2);
  PutObject(table->ColumnAt(0), table->RowOf(1), "obj");
  table->DeleteLine(1);
  // With no line left the table starts afresh: rows 1 and 0 do not end up on the free list, and
  // the columns give up their cells.
  EXPECT_EQ(table->DeleteLine(0), 0);
  EXPECT_EQ(table->LineCount(), 0);
  EXPECT_EQ(table->FreeRows().GetCount(), 0u);
  EXPECT_EQ(table->RowLines().GetCount(), 0u);
  EXPECT_EQ(table->ColumnAt(0).GetCount(), 0u);
}

TEST_F(ValueTableTest, LineNumbersAreChecked) {
  TValueTable* table = MakeTable({{"A", COLUMN_INT}}, 2);
  // An insertion may name any line from 0 to LineCount, so 3 is the first number refused with two
  // lines. A deletion needs an existing line and refuses 2 already.
  EXPECT_EQ(MessageOf([&] { table->InsertLine(3); }),
            T("Неправильный номер строки: 3 (Count = 2)"_1251));
  EXPECT_EQ(MessageOf([&] { table->InsertLine(-1); }),
            T("Неправильный номер строки: -1 (Count = 2)"_1251));
  EXPECT_EQ(MessageOf([&] { table->DeleteLine(2); }),
            T("Неправильный номер строки: 2 (Count = 2)"_1251));
  EXPECT_EQ(table->LineCount(), 2);

  Put(*table, 0, 0, 10);
  Put(*table, 1, 0, 20);
  EXPECT_EQ(table->InsertLine(2), 2);  // LineCount appends
  EXPECT_EQ(table->InsertLine(0), 0);
  std::vector<int32_t> values;
  for (int32_t line = 0; line < 4; ++line) values.push_back(Read(*table, line, 0).Get().lVal);
  // 10, 20 becomes 10, 20, 0 by the append and then 0, 10, 20, 0 by the insertion in front.
  EXPECT_EQ(values, (std::vector<int32_t>{0, 10, 20, 0}));
}

TEST_F(ValueTableTest, TableWithoutColumnsAlwaysAppendsAndRenumbers) {
  TValueTable* table = MakeTable({}, 2);
  // Without columns there are no cells to tell lines apart, so row numbers simply run from 0. The
  // insertion in front yields 0, 1, 2 and not 2, 0, 1, and the deletion below leaves 0, 1 with no
  // free row.
  EXPECT_EQ(table->InsertLine(0), 0);
  EXPECT_EQ(Ints(table->Lines()), (std::vector<int32_t>{0, 1, 2}));
  table->DeleteLine(0);
  EXPECT_EQ(Ints(table->Lines()), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(table->FreeRows().GetCount(), 0u);
}

TEST_F(ValueTableTest, ColumnsComeAndGoWithLines) {
  TValueTable* table = MakeTable({{"A", COLUMN_INT}}, 3);
  table->DeleteLine(1);  // row 1 becomes free
  table->AddColumn("S", COLUMN_STRING);
  table->AddColumn("O", COLUMN_OBJECT);
  // The columns now stand as D, A, S, O, which the positions used below rely on.
  table->InsertColumn("D", 0, COLUMN_DATE);
  EXPECT_EQ(table->ColumnAt(0).Name, "D");
  for (int32_t c = 0; c < table->ColumnCount(); ++c)
    EXPECT_EQ(table->ColumnAt(c).GetCount(), 3u) << c;  // every storage row, the free one too
  EXPECT_EQ(ReadText(*table, 1, 2), "");
  EXPECT_EQ(Read(*table, 1, 3).Type(), VT_EMPTY);
  EXPECT_EQ(Read(*table, 0, 0).Get().date, 0.0);

  PutObject(table->ColumnAt(3), 0, "obj");
  EXPECT_EQ(table->DeleteColumn(table->ColumnAt(3)), 3);
  while (table->ColumnCount() > 0) table->DeleteColumn(table->ColumnAt(0));
  EXPECT_EQ(table->LineCount(), 2);
  // The lines were rows 0 and 2. When the last column goes, they are numbered anew and the free
  // row 1 is forgotten.
  EXPECT_EQ(Ints(table->Lines()), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(table->FreeRows().GetCount(), 0u);

  // New columns get one cell per line again.
  table->AddColumn("B", COLUMN_NUMBER);
  EXPECT_EQ(table->ColumnAt(0).GetCount(), 2u);
  EXPECT_EQ(table->AddLine(), 2);
  // The columns have two cells each and no row is free, so the third line takes row 2.
  EXPECT_EQ(table->RowOf(2), 2);
}

TEST_F(ValueTableTest, ColumnNamesAreCheckedWithoutRegardToCase) {
  TValueTable* table = MakeTable({{"Sum", COLUMN_NUMBER}, {"Qty", COLUMN_INT}});
  // A column cannot even take its own name in other case. The message lists the names in
  // alphabetical order, not in column order.
  EXPECT_EQ(MessageOf([&] { table->RenameColumn(table->ColumnAt(0), "SUM"); }),
            T("Колонка с указаным именем уже существует: SUM(существующие=Qty,Sum)"_1251));
  EXPECT_EQ(MessageOf([&] { table->AddColumn("qty", COLUMN_INT); }),
            T("Колонка с указаным именем уже существует: qty(существующие=Qty,Sum)"_1251));

  // data() makes this element a const char* like the literals beside it; the list needs one common
  // element type. In code page 1251 the letter Ё lies outside the run from А to я, and a name that
  // starts with it is refused, while Сумма is accepted further down.
  for (const std::string name : {"1abc", "", "a b", "Ёлка"_1251.data(), "x-y"}) {
    const std::string expected = T("Неправильное имя для новой колонки: "_1251) + name;
    EXPECT_EQ(MessageOf([&] { table->AddColumn(name, COLUMN_INT); }), expected);
    EXPECT_EQ(MessageOf([&] { table->RenameColumn(table->ColumnAt(0), name); }), expected);
  }
  EXPECT_EQ(MessageOf([&] { table->InsertColumn("New", 3, COLUMN_INT); }),
            T("Неправильный номер колонки: 3 (Count = 2)"_1251));
  EXPECT_EQ(MessageOf([&] { table->AddColumn("New", 5); }), T("Неверный тип колонки"_1251));
  // None of the refused calls above may have left a column or a name behind.
  EXPECT_EQ(table->ColumnCount(), 2);
  EXPECT_EQ(table->FindColumn("New"), -1);

  table->RenameColumn(table->ColumnAt(0), "Сумма"_1251);
  EXPECT_EQ(table->FindColumn("СУММА"_1251), 0);
  EXPECT_EQ(table->FindColumn("Sum"), -1);
}

// The same reference asked again and again answers from memory; every change of the columns, a
// rename included, is seen by the next question.
TEST_F(ValueTableTest, AReferenceAskedAgainFollowsEveryChangeOfTheColumns) {
  TValueTable* table = MakeTable({{"Alpha", COLUMN_INT}, {"Beta", COLUMN_STRING}});
  struct Step {
    std::function<void()> Change;
    int32_t Alpha, Beta, Gamma, Second;  // the answers for "Alpha", "Beta", "Gamma" and "2"
  };
  // The steps build on one another. After the second the columns are Alpha, Gamma, Beta, so Beta
  // has moved to 2; deleting position 1 then takes Gamma out and brings Beta back to 1.
  const Step steps[] = {
      {[] {}, 0, 1, -1, 1},
      {[&] { table->RenameColumn(table->ColumnAt(0), "Gamma"); }, -1, 1, 0, 1},
      {[&] { table->InsertColumn("Alpha", 0, COLUMN_NUMBER); }, 0, 2, 1, 1},
      {[&] { table->DeleteColumn(table->ColumnAt(1)); }, 0, 1, -1, 1},
      {[&] { table->DeleteColumn(table->ColumnAt(1)); }, 0, -1, -1, -1},
      {[&] { table->Clear(); }, -1, -1, -1, -1},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    steps[i].Change();
    for (int twice = 0; twice < 2; ++twice) {
      EXPECT_EQ(table->FindColumn("Alpha"), steps[i].Alpha) << "step " << i;
      EXPECT_EQ(table->FindColumn("Beta"), steps[i].Beta) << "step " << i;
      // Asked twice in a row, so that the second answer can come from memory.
      EXPECT_EQ(table->FindColumn("Beta"), steps[i].Beta) << "step " << i;
      EXPECT_EQ(table->FindColumn("Gamma"), steps[i].Gamma) << "step " << i;
      EXPECT_EQ(table->FindColumn("2"), steps[i].Second) << "step " << i;
      // Asked last, so that the next step's change meets it remembered.
      EXPECT_EQ(table->FindColumn("Alpha"), steps[i].Alpha) << "step " << i;
    }
  }
}

TEST_F(ValueTableTest, ColumnReferencesByNameOrNumberFromOne) {
  TValueTable* table = MakeTable({{"Alpha", COLUMN_INT}, {"Beta", COLUMN_STRING}});
  struct Case {
    const char* Ref;
    int32_t Position;
  };
  // Surrounding blanks and case do not matter, and numbers count from 1, so "2" is position 1. Of
  // "2x" only the leading digits are read. What names no column gives -1 without raising.
  const Case cases[] = {{"Alpha", 0}, {" beta\t", 1}, {"ALPHA", 0},  {"1", 0},
                        {"2", 1},     {" 2 ", 1},     {"0", -1},     {"3", -1},
                        {"", -1},     {"  ", -1},     {"Gamma", -1}, {"2x", 1}};
  for (const Case& c : cases) EXPECT_EQ(table->FindColumn(c.Ref), c.Position) << c.Ref;

  EXPECT_EQ(MessageOf([&] { table->ColumnIndex("Gamma"); }),
            T("Неверное имя колонки: Gamma (существующие=Alpha,Beta)"_1251));
  // A number out of range is reported as a wrong name, since ColumnIndex takes the same references
  // as FindColumn but raises where that returns -1.
  EXPECT_EQ(MessageOf([&] { table->ColumnIndex("3"); }),
            T("Неверное имя колонки: 3 (существующие=Alpha,Beta)"_1251));
  // ColumnAt takes a position from 0, so 2 is past the end here although the reference "2" is
  // valid.
  EXPECT_EQ(MessageOf([&] { table->ColumnAt(2); }),
            T("Неправильный номер колонки: 2 (Count = 2)"_1251));
  EXPECT_EQ(&table->ColumnByRef("beta"), &table->ColumnAt(1));

  TBaseList positions(4);
  // The blank item is skipped and repeated columns are kept: beta is 1, while "1" and Alpha are
  // both 0.
  table->ColumnListIndexes(" beta, ,1 ,Alpha", positions);
  EXPECT_EQ(Ints(positions), (std::vector<int32_t>{1, 0, 0}));
  // Alpha resolves before Gamma fails, so the caller's list must not be touched until every item
  // is resolved.
  EXPECT_EQ(MessageOf([&] { table->ColumnListIndexes("Alpha, Gamma", positions); }),
            T("Неверное имя колонки: Gamma (существующие=Alpha,Beta)"_1251));
  EXPECT_EQ(Ints(positions), (std::vector<int32_t>{1, 0, 0}));  // as it was
  TBaseList fresh(4);
  EXPECT_EQ(MessageOf([&] { table->ColumnListIndexes("Beta, Gamma", fresh); }),
            T("Неверное имя колонки: Gamma (существующие=Alpha,Beta)"_1251));
  EXPECT_EQ(fresh.GetCount(), 0u);
  TBaseList wide(8);  // a list of other elements becomes one of positions
  table->ColumnListIndexes("Beta", wide);
  EXPECT_EQ(Ints(wide), (std::vector<int32_t>{1}));
  EXPECT_EQ(Ints(positions), (std::vector<int32_t>{1, 0, 0}));  // unchanged by the failure

  std::vector<std::string> names;
  table->ColumnNamesOf(positions, names);
  EXPECT_EQ(names, (std::vector<std::string>{"Beta", "Alpha", "Alpha"}));
  std::vector<TColumn*> columns;
  // Despite its name it accepts numbers too: "2" is Beta.
  table->ColumnsByNames({"2", "alpha"}, columns);
  EXPECT_EQ(columns, (std::vector<TColumn*>{&table->ColumnAt(1), &table->ColumnAt(0)}));
}

TEST_F(ValueTableTest, TablesWithChildrenAreNotDestroyed) {
  TValueTable* main = MakeTable({{"A", COLUMN_INT}}, 3);
  TValueTable* subset = TValueTable::CreateSubset(main, true, nullptr);
  TValueTable* totals = TValueTable::CreateTotalsTable(main);
  // Made from a subset, it still hangs on main, the owner of the data; only the totals table made
  // from subset is a child of subset.
  TValueTable* nested = TValueTable::CreateSubset(subset, false, nullptr);
  TValueTable* totalsOfSubset = TValueTable::CreateTotalsTable(subset);
  TValueTable* subsetOfTotals = TValueTable::CreateSubset(totals, true, nullptr);

  // A subset of a totals table shares its Parent, so it hangs on both.
  TBaseList children(4);
  main->ChildTables(children);
  EXPECT_EQ(Ints(children),
            (std::vector<int32_t>{
                static_cast<int32_t>(subset->Id()), static_cast<int32_t>(totals->Id()),
                static_cast<int32_t>(nested->Id()), static_cast<int32_t>(subsetOfTotals->Id())}));
  totals->ChildTables(children);
  EXPECT_EQ(Ints(children), (std::vector<int32_t>{static_cast<int32_t>(subsetOfTotals->Id())}));
  subset->ChildTables(children);
  EXPECT_EQ(Ints(children), (std::vector<int32_t>{static_cast<int32_t>(totalsOfSubset->Id())}));
  EXPECT_EQ(nested->DataOwner(), main);
  EXPECT_EQ(subsetOfTotals->Parent(), main);
  // The two tables share one list of group rows, not two equal ones.
  EXPECT_EQ(subsetOfTotals->GroupRows(), totals->GroupRows());
  EXPECT_EQ(totalsOfSubset->Root(), main);

  TBaseList wide(8);
  // Where ColumnListIndexes converts a list of another element size, ChildTables refuses it.
  EXPECT_EQ(MessageOf([&] { main->ChildTables(wide); }), T("Передан неправильный TBaseList"_1251));
  const std::string refused =
      T("Нельзя удалять таблицу, прежде чем не удалить все ее дочерние таблицы"_1251);
  EXPECT_EQ(MessageOf([&] { main->Destroy(); }), refused);
  EXPECT_EQ(MessageOf([&] { subset->Destroy(); }), refused);
  // A refused Destroy leaves the table registered and its lines in place.
  EXPECT_EQ(TableById(main->Id()), main);
  EXPECT_EQ(main->LineCount(), 3);
}

TEST_F(ValueTableTest, SubsetsShowOwnerRowsButCannotGrow) {
  TValueTable* main = MakeTable({{"A", COLUMN_INT}}, 4);
  for (int32_t line = 0; line < 4; ++line) Put(*main, line, 0, line * 10);
  TBaseList lines(4);
  FillInts(lines, {3, 1});
  TValueTable* subset = TValueTable::CreateSubset(main, false, &lines);
  // The subset shows the lines in the order of the list: 3 is the cell with 30 and 1 the cell with
  // 10.
  EXPECT_EQ(Read(*subset, 0, 0).Get().lVal, 30);
  EXPECT_EQ(Read(*subset, 1, 0).Get().lVal, 10);
  EXPECT_EQ(MessageOf([&] { subset->AddLine(); }),
            T("Таблица не является владельцем данных, добавлять строки невозможно (в основном "
              "владельцем данных являются главная таблица или таблицы итогов)"_1251));

  // 0 is valid and 7 is not, so the failure comes after a good element.
  FillInts(lines, {0, 7});
  EXPECT_EQ(MessageOf([&] { TValueTable::CreateSubset(main, false, &lines); }),
            T("Неправильный индекс списка"_1251));
  // Only main and the first subset are registered; the one that failed is not left behind.
  EXPECT_EQ(TableRegistry().Count(), 2);

  // Deleting a subset's line leaves the owner alone.
  subset->DeleteLine(0);
  EXPECT_EQ(main->LineCount(), 4);
  EXPECT_EQ(main->FreeRows().GetCount(), 0u);
  EXPECT_EQ(Read(*subset, 0, 0).Get().lVal, 10);

  // A column added through the subset is the owner's.
  subset->AddColumn("B", COLUMN_STRING);
  EXPECT_EQ(main->ColumnCount(), 2);
  // The new column has a cell for each of the owner's four rows, although the subset shows a
  // single line by now.
  EXPECT_EQ(main->ColumnAt(1).GetCount(), 4u);
}

TEST_F(ValueTableTest, MapLineRefusesRowsThatDoNotMatch) {
  TValueTable* table = MakeTable({{"A", COLUMN_INT}}, 2);
  EXPECT_EQ(MessageOf([&] { table->MapLine(0, 1); }),
            T("Непредусмотренная ситуация №3, сообщите в центр поддержки"_1251));
  table->MapLine(1, 1);
  ExpectPaired(*table);
}

TEST_F(ValueTableTest, AppendedLinesTakeNewRowsAndLeaveFreeRowsFree) {
  TValueTable* table =
      MakeTable({{"I", COLUMN_INT}, {"O", COLUMN_OBJECT}, {"S", COLUMN_STRING}}, 3);
  Put(*table, 2, 0, 7);
  table->DeleteLine(1);  // row 1 becomes free
  BuildIndex(*table, table->ColumnAt(0));

  // The result is the first of the new lines. Unlike AddLine, this call passes over the free row 1
  // and takes rows 3 and 4.
  EXPECT_EQ(table->AppendLines(2), 2);
  EXPECT_EQ(Ints(table->Lines()), (std::vector<int32_t>{0, 2, 3, 4}));
  EXPECT_EQ(Ints(table->FreeRows()), (std::vector<int32_t>{1}));
  ExpectPaired(*table);
  for (int32_t c = 0; c < table->ColumnCount(); ++c) EXPECT_EQ(table->ColumnAt(c).GetCount(), 5u);
  EXPECT_EQ(Read(*table, 3, 0).Get().lVal, 0);
  EXPECT_EQ(Read(*table, 3, 1).Type(), VT_EMPTY);
  EXPECT_EQ(ReadText(*table, 3, 2), "");
  // The index knows the new rows.
  Put(*table, 3, 0, 7);
  TBaseList found(4);
  FindByVariant(*table, table->ColumnAt(0), platform::TVariant(7).Get(), &found, nullptr);
  EXPECT_EQ(Ints(found), (std::vector<int32_t>{3, 1}));  // newest row first

  // Nothing is added, and the answer is the line an append would have started at.
  EXPECT_EQ(table->AppendLines(0), 4);
  EXPECT_EQ(table->LineCount(), 4);
}

TEST_F(ValueTableTest, AppendLinesRefusesBeforeChangingAnything) {
  TValueTable* table = MakeTable({{"N", COLUMN_NUMBER}}, 2);
  TValueTable* subset = TValueTable::CreateSubset(table, false, nullptr);
  struct Case {
    TValueTable* Table;
    int32_t Count;
    std::string Message;
  };
  const Case cases[] = {
      {subset, 1,
       T("Таблица не является владельцем данных, добавлять строки невозможно (в основном "
         "владельцем данных являются главная таблица или таблицы итогов)"_1251)},
      {table, -1, T("Неправильный размер списка"_1251)},
      {table, INT32_MAX, T("Недостаточно памяти для списка"_1251)},
      {table, 300000000, T("Недостаточно памяти для списка"_1251)},  // 2.4e9 bytes of doubles
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Count);
    // INT32_MAX more lines on top of 2 would pass the range of int32_t, so the sizes have to be
    // checked before any list grows. The three counts below would show a list that was enlarged
    // before the refusal.
    EXPECT_EQ(MessageOf([&] { c.Table->AppendLines(c.Count); }), c.Message);
    EXPECT_EQ(table->LineCount(), 2);
    EXPECT_EQ(table->ColumnAt(0).GetCount(), 2u);
    EXPECT_EQ(table->RowLines().GetCount(), 2u);
  }
}

TEST_F(ValueTableTest, AppendedLinesOfATableWithoutColumnsOrOfTotalsAreComplete) {
  TValueTable* bare = MakeTable({}, 2);
  EXPECT_EQ(bare->AppendLines(3), 2);
  EXPECT_EQ(Ints(bare->Lines()), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  ExpectPaired(*bare);

  TValueTable* totals = TValueTable::CreateTotalsTable(bare);
  totals->AddColumn("Sum", COLUMN_NUMBER);
  // The totals table has no lines of its own yet, so the first new one is 0; both get an empty
  // group at once.
  EXPECT_EQ(totals->AppendLines(2), 0);
  EXPECT_EQ(totals->GroupRowsOf(0).GetCount(), 0u);
  totals->AddToGroup(1, 4);
  totals->AddToGroup(1, 2);
  // The rows of a group keep the order in which they were added.
  EXPECT_EQ(Ints(totals->GroupRowsOf(1)), (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(MessageOf([&] { totals->GroupRowsOf(2); }), T("Неправильный индекс списка"_1251));
  EXPECT_EQ(MessageOf([&] { bare->AddToGroup(0, 1); }), T("Таблица не имеет подмножества"_1251));
}

// Orders storage rows by the int32 cells of the column in context; raises at the cell 99.
int CompareCells(void* context, const void* a, const void* b) {
  const TColumn& column = *static_cast<const TColumn*>(context);
  // a and b point at elements of the line list, which are storage rows, so the cell is one lookup
  // further.
  const int32_t left = column.GetInt(static_cast<uint32_t>(*static_cast<const int32_t*>(a)));
  const int32_t right = column.GetInt(static_cast<uint32_t>(*static_cast<const int32_t*>(b)));
  if (left == 99 || right == 99) throw EError("сбой сравнения"_1251);
  // Compared and not subtracted, as the difference of two int32_t values can overflow.
  return left < right ? -1 : left > right ? 1 : 0;
}

TEST_F(ValueTableTest, PermutedLinesStayPairedWithTheirRows) {
  TValueTable* table = MakeTable({{"A", COLUMN_INT}}, 5);
  const int32_t values[] = {30, 10, 50, 20, 40};
  for (int32_t line = 0; line < 5; ++line) Put(*table, line, 0, values[line]);
  TValueTable* subset = TValueTable::CreateSubset(table, true, &table->Lines());

  table->PermuteLines(CompareCells, &table->ColumnAt(0));
  // Rows by ascending cell: row 1 has 10, row 3 has 20, row 0 has 30, row 4 has 40 and row 2 has
  // 50.
  EXPECT_EQ(Ints(table->Lines()), (std::vector<int32_t>{1, 3, 0, 4, 2}));
  ExpectPaired(*table);
  EXPECT_EQ(Ints(subset->Lines()), (std::vector<int32_t>{0, 1, 2, 3, 4}));  // its own order

  // A compare that raises leaves some order of the same rows, still paired.
  Put(*table, 4, 0, 99);
  EXPECT_EQ(MessageOf([&] { table->PermuteLines(CompareCells, &table->ColumnAt(0)); }),
            T("сбой сравнения"_1251));
  std::vector<int32_t> rows = Ints(table->Lines());
  // How far the sort got is open, so the rows are put in order before comparing; that shows none
  // was lost or doubled.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  ExpectPaired(*table);
}

// Lines appended in storage order need no map from rows to lines until an insertion before the
// end, a deletion or a sort changes the order; every row's line is right before and after.
TEST_F(ValueTableTest, TheLineOfEveryRowIsKnownInAndOutOfStorageOrder) {
  struct Case {
    const char* What;
    std::function<void(TValueTable&)> Change;
    std::vector<int32_t> LineOfRow;  // rows 0 .. 5
  };
  // The expected lists are indexed by storage row, with -1 for a row without a line. In "inserted
  // first" no row is free, so the new line gets row 4 and the others move down by one. In "reused"
  // the freed row 0 comes back as the last line, 3.
  const Case cases[] = {
      {"appended", [](TValueTable&) {}, {0, 1, 2, 3, -1, -1}},
      {"inserted first", [](TValueTable& t) { t.InsertLine(0); }, {1, 2, 3, 4, 0, -1}},
      {"deleted", [](TValueTable& t) { t.DeleteLine(1); }, {0, -1, 1, 2, -1, -1}},
      {"reused", [](TValueTable& t) { t.DeleteLine(0), t.AddLine(); }, {3, 0, 1, 2, -1, -1}},
      {"sorted", [](TValueTable& t) { t.PermuteLines(CompareCells, &t.ColumnAt(0)); },
       {3, 2, 1, 0, -1, -1}},
      {"cleared", [](TValueTable& t) { t.ClearLines(), t.AddLine(), t.AddLine(); },
       {0, 1, -1, -1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    TValueTable* table = MakeTable({{"A", COLUMN_INT}}, 4);
    // The cells fall from 40 to 10, so sorting turns the lines round.
    for (int32_t line = 0; line < 4; ++line) Put(*table, line, 0, 40 - 10 * line);
    c.Change(*table);
    std::vector<int32_t> lines;
    // Rows 4 and 5 are asked for even where the table never had them, and have to answer -1, not
    // raise.
    for (int32_t row = 0; row < 6; ++row) lines.push_back(table->LineOfStorageRow(row));
    EXPECT_EQ(lines, c.LineOfRow);
    ExpectPaired(*table);
  }
}

TEST_F(ValueTableTest, OnlyASubsetsLinesAreReplaced) {
  TValueTable* table = MakeTable({{"A", COLUMN_INT}}, 3);
  for (int32_t line = 0; line < 3; ++line) Put(*table, line, 0, line * 10);
  TValueTable* subset = TValueTable::CreateSubset(table, false, nullptr);
  TBaseList rows(4);
  FillInts(rows, {2, 0});
  subset->ReplaceLines(rows);
  EXPECT_EQ(Read(*subset, 0, 0).Get().lVal, 20);
  EXPECT_EQ(Read(*subset, 1, 0).Get().lVal, 0);
  EXPECT_EQ(subset->RowLines().GetCount(), 0u);

  // An owner's lines account for its storage rows, so a list of two rows for three lines would
  // leave row 1 neither shown nor free.
  EXPECT_EQ(MessageOf([&] { table->ReplaceLines(rows); }),
            T("Непредусмотренная ситуация №3, сообщите в центр поддержки"_1251));
  EXPECT_EQ(MessageOf([&] { table->SetSubsetLines(rows, true, *table); }),
            T("Непредусмотренная ситуация №3, сообщите в центр поддержки"_1251));
  EXPECT_EQ(Ints(table->Lines()), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ValueTableTest, AddLineFromCopiesOrConvertsCellsAndKeepsIndexes) {
  TValueTable* source =
      MakeTable({{"N", COLUMN_NUMBER}, {"O", COLUMN_OBJECT}, {"S", COLUMN_STRING}}, 1);
  Put(*source, 0, 0, 2.5);
  PutObject(source->ColumnAt(1), 0, 7.25);
  Put(*source, 0, 2, "01.02.2003");
  TValueTable* target =
      MakeTable({{"Text", COLUMN_STRING}, {"Obj", COLUMN_OBJECT}, {"D", COLUMN_DATE}});
  // Built while the column is still empty, so the search below finds the text only if adding the
  // line also updates the index.
  BuildIndex(*target, target->ColumnAt(0));

  TColumnList map;
  ResolveColumnList("N, O, S", std::vector<std::string>{"N", "O", "S"}, map);
  // Sends each source column to the same position in the target: N to Text, O to Obj and S to D.
  for (int32_t i = 0; i < map.Count(); ++i) map.Entry(i).TargetIndex = map.Entry(i).ExistingIndex;
  EXPECT_EQ(target->AddLineFrom(*source, 0, map), 0);
  EXPECT_EQ(ReadText(*target, 0, 0), "2.5");
  EXPECT_EQ(Read(*target, 0, 1).Get().dblVal, 7.25);
  // The object column stores an integer for the value, and copying has to carry over that same
  // integer.
  EXPECT_EQ(target->ColumnAt(1).GetInt(0), source->ColumnAt(1).GetInt(0));  // the same value
  // The text is read day first: 1 February 2003 is 37653, whereas 2 January would be 37623.
  EXPECT_EQ(Read(*target, 0, 2).Get().date, 37653.0);
  EXPECT_EQ(FindByVariant(*target, target->ColumnAt(0), platform::TVariant("2.5").Get(), nullptr,
                          nullptr),
            0);

  // A cell that cannot be converted takes the new line out again.
  Put(*source, 0, 2, "not a date");
  // The date is the last entry of the map, so the text and object cells come before it and the
  // half-filled line has to be removed.
  EXPECT_EQ(MessageOf([&] { target->AddLineFrom(*source, 0, map); }),
            T("Неверный формат даты: not a date"_1251));
  EXPECT_EQ(target->LineCount(), 1);
  EXPECT_EQ(MessageOf([&] { target->AddLineFrom(*source, 1, map); }),
            T("Неправильный индекс списка"_1251));
  EXPECT_EQ(target->LineCount(), 1);
}

TEST_F(ValueTableTest, ClearDropsLinesAndColumns) {
  TValueTable* table = MakeTable({{"A", COLUMN_INT}, {"O", COLUMN_OBJECT}}, 2);
  PutObject(table->ColumnAt(1), 1, "obj");
  table->Clear();
  EXPECT_EQ(table->ColumnCount(), 0);
  EXPECT_EQ(table->LineCount(), 0);
  EXPECT_EQ(table->ColumnNames().Count(), 0);
  // Would raise the error for an existing name if Clear had left A among the column names.
  table->AddColumn("A", COLUMN_INT);  // the name is free again
}

TEST_F(ValueTableTest, ASubsetRefusesToClearItsOwnersColumns) {
  TValueTable* table = MakeTable({{"A", COLUMN_INT}}, 3);
  Put(*table, 1, 0, 7);
  TValueTable* subset = TValueTable::CreateSubset(table, true, &table->Lines());
  EXPECT_EQ(MessageOf([&] { subset->Clear(); }),
            T("Таблица не является владельцем данных, добавлять строки невозможно (в основном "
              "владельцем данных являются главная таблица или таблицы итогов)"_1251));
  EXPECT_EQ(subset->LineCount(), 3);
  EXPECT_EQ(table->ColumnCount(), 1);
  EXPECT_EQ(Read(*table, 1, 0).Get().lVal, 7);
}

}  // namespace
}  // namespace morvanix
