#include "table/value_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

#include "storage/base_list.h"

namespace morvanix {
namespace {

// A column of cells of one size and, beside it, what its index must answer: per value, its rows
// in the order they were linked.
template <class TCell>
class TModel {
 public:
  TModel() : Column(sizeof(TCell)) {}

  void Append(TCell value) {
    Index.Reserve(Column, 1);
    Column.Add(&value);
    Index.Append(Column);
    Chains[value].push_back(static_cast<uint32_t>(Column.GetCount() - 1));
  }
  // Cells appended first and indexed afterwards, all at once, as an index is built.
  void AppendAll(const std::vector<TCell>& values) {
    for (const TCell& value : values) {
      Column.Add(&value);
      Chains[value].push_back(static_cast<uint32_t>(Column.GetCount() - 1));
    }
    Index.AppendAll(Column);
  }
  void Write(uint32_t row, TCell value) {
    Index.Reserve(Column, 0);  // before the cell changes, as the table's writers do
    TCell old;
    Column.GetItem(row, &old);
    Column.SetItem(row, &value);
    Index.Relink(Column, row);
    std::vector<uint32_t>& chain = Chains[old];
    chain.erase(std::find(chain.begin(), chain.end(), row));
    if (chain.empty()) Chains.erase(old);
    Chains[value].push_back(row);
  }
  // Every value's chain walked from its newest row is the model's, newest first; a value no row
  // holds has none.
  void Check(TCell absent) const {
    for (const auto& [value, rows] : Chains) {
      std::vector<uint32_t> walked;
      for (int32_t row = Index.Newest(Column, &value); row != TValueIndex::kNoRow;
           row = Index.OlderRow(static_cast<uint32_t>(row)))
        walked.push_back(static_cast<uint32_t>(row));
      ASSERT_EQ(walked, std::vector<uint32_t>(rows.rbegin(), rows.rend())) << "value " << value;
    }
    ASSERT_EQ(Index.Newest(Column, &absent), TValueIndex::kNoRow);
  }
  uint32_t Rows() const { return Column.GetCount(); }

 private:
  TBaseList Column;
  TValueIndex Index;
  std::map<TCell, std::vector<uint32_t>> Chains;
};

// Appends and rewrites with few and with many distinct values, so that values come and go, the
// slots grow and gaps are closed.
template <class TCell>
void CheckAgainstModel(int distinct, TCell (*valueOf)(int)) {
  std::mt19937 random(static_cast<uint32_t>(distinct));
  TModel<TCell> model;
  for (int step = 0; step < 3000; ++step) {
    const TCell value = valueOf(static_cast<int>(random() % distinct));
    if (model.Rows() == 0 || random() % 3 == 0) {
      model.Append(value);
    } else {
      model.Write(static_cast<uint32_t>(random() % model.Rows()), value);
    }
    if (step % 100 == 99) model.Check(valueOf(distinct + 1));
  }
  model.Check(valueOf(distinct + 1));
}

int32_t IntegerOf(int k) { return k * 3 - 40; }
double NumberOf(int k) { return k * 0.5 + 0.25; }

TEST(ValueIndex, ChainsAnswerNewestFirstThroughAppendsAndRewrites) {
  for (int distinct : {3, 50, 2000}) {
    CheckAgainstModel<int32_t>(distinct, IntegerOf);
    CheckAgainstModel<double>(distinct, NumberOf);
  }
}

// Rows indexed in bulk, into an empty index and into one that has rows, with few values (the
// slots sized for every row are trimmed) and with a value per row; rewrites go on from there.
template <class TCell>
void CheckBulkAgainstModel(TCell (*valueOf)(int)) {
  for (int distinct : {1, 7, 5000}) {
    for (int before : {0, 40}) {
      TModel<TCell> model;
      for (int k = 0; k < before; ++k) model.Append(valueOf(k % distinct));
      std::vector<TCell> values;
      for (int k = 0; k < 5000; ++k) values.push_back(valueOf((k * 7919) % distinct));
      model.AppendAll(values);
      model.Check(valueOf(distinct + 1));
      std::mt19937 random(static_cast<uint32_t>(distinct));
      for (int step = 0; step < 500; ++step)
        model.Write(static_cast<uint32_t>(random() % model.Rows()),
                    valueOf(static_cast<int>(random() % (distinct + 3))));
      model.Check(valueOf(distinct + 4));
    }
  }
}

TEST(ValueIndex, RowsIndexedAllAtOnceChainAsWhenAppendedOneByOne) {
  CheckBulkAgainstModel<int32_t>(IntegerOf);
  CheckBulkAgainstModel<double>(NumberOf);
}

// Keys that hash anywhere, the all-ones cell among them (the bits of an empty slot), stay apart.
TEST(ValueIndex, CellsOfEveryBitPatternAreValuesOfTheirOwn) {
  TModel<int32_t> model;
  const int32_t cells[] = {-1, 0, 1, INT32_MIN, INT32_MAX, -2, 0x7FFF0000, -1, 0};
  for (int32_t cell : cells) model.Append(cell);
  model.Check(42);
  model.Write(0, 5);  // the first -1 leaves its chain
  model.Write(1, -1);
  model.Check(INT32_MIN + 1);
}

TEST(ValueIndex, RewritingARowWithItsOwnValueMakesItTheNewest) {
  TModel<int32_t> model;
  for (int32_t value : {5, 5, 5, 6}) model.Append(value);
  model.Write(0, 5);
  model.Write(3, 6);
  model.Check(7);
}

// Appends count rows to column (of 4- or 8-byte cells), row k holding value k % distinct.
void FillColumn(TBaseList& column, int32_t count, int32_t distinct) {
  for (int32_t row = 0; row < count; ++row) {
    const int32_t value = row % distinct;
    if (column.GetElementSize() == 4) {
      column.Add(&value);
    } else {
      const double number = value;
      column.Add(&number);
    }
  }
}

// 4-byte cells take 8-byte slots (the cell beside the row), 8-byte cells 4-byte slots.
TEST(ValueIndex, MemoryIsEightBytesARowAndTheSlotsOfTheValues) {
  for (const uint32_t cellSize : {4u, 8u}) {
    const uint32_t slotBytes = cellSize == 4 ? 8 : 4;
    TBaseList column(static_cast<int32_t>(cellSize));
    FillColumn(column, 1000, 1000);
    TValueIndex index;
    EXPECT_EQ(index.MemoryBytes(), 0u);
    index.Reserve(column, column.GetCount());
    while (index.RowCount() < column.GetCount()) index.Append(column);
    EXPECT_GE(index.MemoryBytes(), 8000u + 1000u * slotBytes * 4 / 3) << cellSize;
    EXPECT_LE(index.MemoryBytes(), 8000u + 1000u * slotBytes * 2) << cellSize;

    // Indexed all at once with ten values: the slots end trimmed to what the values need.
    TBaseList few(static_cast<int32_t>(cellSize));
    FillColumn(few, 100000, 10);
    TValueIndex bulk;
    bulk.AppendAll(few);
    EXPECT_LE(bulk.MemoryBytes(), 800000u * 5 / 4 + 16 * slotBytes + 10 * slotBytes * 2) << cellSize;
  }
}

}  // namespace
}  // namespace morvanix
