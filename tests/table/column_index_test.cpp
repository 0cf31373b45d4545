#include "platform/variant_value.h"
#include "table/column_index.h"

#include <algorithm>
#include <random>

#include "table_test_support.h"

namespace morvanix {
namespace {

using namespace morvanix::table_testing;

using ColumnIndexTest = TSearchTest;

TEST_F(ColumnIndexTest, IndexAnswersNewestRowFirstAndScanInLineOrder) {
  TValueTable* table = SixLines();
  EXPECT_EQ(FindAll(*table, 7), (std::vector<int32_t>{1, 4}));
  BuildIndex(*table, table->ColumnAt(0));
  EXPECT_EQ(FindAll(*table, 7), (std::vector<int32_t>{4, 1}));
  EXPECT_EQ(FindAll(*table, 99), std::vector<int32_t>{});

  // A subset never uses its owner's index.
  TValueTable* subset = TValueTable::CreateSubset(table, true, &table->Lines());
  EXPECT_EQ(FindAll(*subset, 7), (std::vector<int32_t>{1, 4}));
}

TEST_F(ColumnIndexTest, IndexFollowsCellWritesDeletionsAndReorderedLines) {
  TValueTable* table = SixLines();
  BuildIndex(*table, table->ColumnAt(0));

  // The write has to take row 4 out of the entries for 7 and add it to those for 8, or one of the
  // next two searches goes wrong.
  Put(*table, 4, 0, 8);
  EXPECT_EQ(FindAll(*table, 7), (std::vector<int32_t>{1}));
  EXPECT_EQ(FindAll(*table, 8), (std::vector<int32_t>{4}));

  // Lines permuted into reverse order of their rows, as sorting does.
  table->PermuteLines(
      [](void*, const void* a, const void* b) {
        // The elements compared are row numbers, so the six lines come to show rows 5 down to 0.
        // The rows are small and not negative, so the subtraction can't overflow.
        return *static_cast<const int32_t*>(b) - *static_cast<const int32_t*>(a);
      },
      nullptr);
  EXPECT_EQ(FindAll(*table, 7), (std::vector<int32_t>{4}));
  EXPECT_EQ(FindAll(*table, 8), (std::vector<int32_t>{1}));

  // A deleted line's row is never reported, also when other lines move up over it.
  table->DeleteLine(4);
  EXPECT_EQ(FindAll(*table, 7), std::vector<int32_t>{});
  EXPECT_EQ(FindAll(*table, 3), (std::vector<int32_t>{2}));
  // Its row comes back for a new line with the initial value.
  EXPECT_EQ(table->AddLine(), 5);
  // The reused row must be found by its initial value 0 and no longer by the 7 it held before the
  // deletion.
  EXPECT_EQ(FindAll(*table, 0), (std::vector<int32_t>{5}));
  EXPECT_EQ(FindAll(*table, 7), std::vector<int32_t>{});
  Put(*table, 5, 0, 7);
  EXPECT_EQ(FindAll(*table, 7), (std::vector<int32_t>{5}));
}

TEST_F(ColumnIndexTest, IndexSurvivesClearingAndGrowing) {
  TValueTable* table = SixLines();
  BuildIndex(*table, table->ColumnAt(0));
  table->ClearLines();
  // Clearing empties the index but keeps it, so lines added afterwards are entered without another
  // BuildIndex.
  EXPECT_TRUE(HasIndex(table->ColumnAt(0)));
  EXPECT_EQ(FindAll(*table, 7), std::vector<int32_t>{});
  for (int32_t i = 0; i < 3; ++i) Put(*table, table->AddLine(), 0, 7);
  EXPECT_EQ(FindAll(*table, 7), (std::vector<int32_t>{2, 1, 0}));
  // Building again adds nothing twice.
  BuildIndex(*table, table->ColumnAt(0));
  EXPECT_EQ(FindAll(*table, 7), (std::vector<int32_t>{2, 1, 0}));
  DropIndex(*table, table->ColumnAt(0));
  EXPECT_FALSE(HasIndex(table->ColumnAt(0)));
  // The matches come in line order again, which shows that the search has gone back to scanning.
  EXPECT_EQ(FindAll(*table, 7), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ColumnIndexTest, IndexesBelongToOwners) {
  TValueTable* table = MakeTable({{"Sum", COLUMN_NUMBER}}, 1);
  TValueTable* subset = TValueTable::CreateSubset(table, true, nullptr);
  EXPECT_EQ(MessageOf([&] { BuildIndex(*subset, subset->ColumnAt(0)); }),
            T("Индексы могут быть созданы только для таблиц-владельцев данных"_1251));
  EXPECT_EQ(MessageOf([&] { DropIndex(*table, table->ColumnAt(0)); }),
            T("Для колонки Sum индекс не существует"_1251));
}

// Random writes, insertions and deletions: the index always reports exactly the lines a scan
// finds, for every column type.
TEST_F(ColumnIndexTest, IndexAgreesWithScanUnderRandomEdits) {
  // The fixed seed makes every run perform the same edits, so a failure can be repeated from the
  // step it names.
  std::mt19937 random(20240229);
  const uint8_t types[] = {COLUMN_INT, COLUMN_NUMBER, COLUMN_STRING, COLUMN_OBJECT, COLUMN_DATE};
  for (uint8_t type : types) {
    TValueTable* table = MakeTable({{"A", type}}, 0);
    // The index is built on an empty table, so each of its entries comes from an edit and none
    // from the build.
    BuildIndex(*table, table->ColumnAt(0));
    // Six values over many lines force duplicates. Quarters are exact in binary, so rounding plays
    // no part in this comparison.
    auto valueOf = [&](int32_t k) -> platform::TVariant {
      switch (type) {
        case COLUMN_STRING:
          return platform::TVariant(k % 2 ? "v" + std::to_string(k) : "V" + std::to_string(k));
        case COLUMN_DATE: return DateVariant(36526.0 + k);
        case COLUMN_NUMBER: return platform::TVariant(k / 4.0);
        default: return platform::TVariant(k);
      }
    };
    for (int step = 0; step < 400; ++step) {
      const int action = static_cast<int>(random() % 10);
      const int32_t count = table->LineCount();
      // An empty table always gets a line, which also keeps the remainders by count below from
      // dividing by zero. Otherwise actions 0 to 2 insert, 3 and 4 delete, and 5 to 9 write.
      if (action < 3 || count == 0) {
        table->InsertLine(count == 0 ? 0 : static_cast<int32_t>(random() % (count + 1)));
      } else if (action < 5) {
        table->DeleteLine(static_cast<int32_t>(random() % count));
      } else {
        Put(*table, static_cast<int32_t>(random() % count), 0,
            valueOf(static_cast<int32_t>(random() % 6)));
      }
      if (step % 20 != 0) continue;
      for (int32_t k = 0; k < 6; ++k) {
        std::vector<int32_t> viaIndex = FindAll(*table, valueOf(k));
        // The subset lists the same rows in the same order, so its line numbers can be compared
        // directly with the table's.
        TValueTable* subset = TValueTable::CreateSubset(table, true, &table->Lines());
        std::vector<int32_t> viaScan = FindAll(*subset, valueOf(k));
        subset->Destroy();
        // Only the index answer is sorted, because the scan already reports its lines in ascending
        // order.
        std::sort(viaIndex.begin(), viaIndex.end());
        EXPECT_EQ(viaIndex, viaScan) << "type " << int(type) << " step " << step << " value " << k;
      }
    }
    table->Destroy();
  }
}

}  // namespace
}  // namespace morvanix
