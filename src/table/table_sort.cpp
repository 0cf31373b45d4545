#include "table/table_sort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <string>
#include <unordered_map>

#include "columns/column_type.h"
#include "platform/collation.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_scan.h"
#include "storage/string_utils.h"
#include "table/column.h"
#include "table/table_registry.h"
#include "table/value_manager.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

struct TSortKeys::TKey {
  enum class TForm { Integer, Number, Rank };
  TForm Form = TForm::Integer;
  bool Descending = false;
  const uint8_t* Cells = nullptr;   // the column's cells (Integer and Number)
  std::vector<uint32_t> RankByRow;  // Rank: storage row -> rank of its cell among the sorted rows
};

namespace {

[[noreturn]] void RaiseBadRow() { throw EError("Неправильный индекс списка"_1251); }

// The storage rows of table's lines, each checked to be a row of the key columns: a subset can
// still show rows its owner has since cleared away.
std::vector<int32_t> CheckedRows(const TValueTable& table, uint32_t storageRows) {
  std::vector<int32_t> rows(static_cast<size_t>(table.LineCount()));
  for (int32_t line = 0; line < table.LineCount(); ++line) {
    const int32_t row = table.RowOf(line);
    if (row < 0 || static_cast<uint32_t>(row) >= storageRows) RaiseBadRow();
    rows[static_cast<size_t>(line)] = row;
  }
  return rows;
}

// Ranks the distinct cells of rows: ordinals number the distinct cells in order of first
// occurrence, before(a, b) orders two ordinals, and equal cells (before neither way) share a rank.
// RankByRow gets the rank of each row's cell.
template <typename Before>
void RankOrdinals(const std::vector<int32_t>& rows, const std::vector<int32_t>& ordinalOfLine,
                  int32_t distinct, Before before, std::vector<uint32_t>& rankByRow) {
  std::vector<int32_t> order(static_cast<size_t>(distinct));
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), before);
  std::vector<uint32_t> rankOf(static_cast<size_t>(distinct));
  uint32_t rank = 0;
  for (size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && before(order[i - 1], order[i])) ++rank;
    rankOf[static_cast<size_t>(order[i])] = rank;
  }
  for (size_t line = 0; line < rows.size(); ++line)
    rankByRow[static_cast<size_t>(rows[line])] = rankOf[static_cast<size_t>(ordinalOfLine[line])];
}

// String cells: each distinct pool text is collated once, into its sort key.
void RankStrings(const TColumn& column, const std::vector<int32_t>& rows,
                 std::vector<uint32_t>& rankByRow) {
  TStringPool& pool = StringPool();
  std::vector<int32_t> ordinalById(static_cast<size_t>(pool.Count()), -1);
  std::vector<std::string> keys;
  std::vector<int32_t> ordinalOfLine(rows.size());
  for (size_t line = 0; line < rows.size(); ++line) {
    const auto id = static_cast<uint32_t>(column.GetInt(static_cast<uint32_t>(rows[line])));
    const std::string_view text = pool.Text(id);  // raises for an identity the pool never gave
    int32_t& ordinal = ordinalById[id];
    if (ordinal < 0) {
      ordinal = static_cast<int32_t>(keys.size());
      keys.push_back(platform::SortKeyNoCase(text));
    }
    ordinalOfLine[line] = ordinal;
  }
  RankOrdinals(
      rows, ordinalOfLine, static_cast<int32_t>(keys.size()),
      [&](int32_t a, int32_t b) {
        return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
      },
      rankByRow);
}

// Object cells: each distinct value is placed once by the value manager's order, so host calls
// for presentations and positions are made before any line moves.
void RankObjects(const TColumn& column, const std::vector<int32_t>& rows,
                 std::vector<uint32_t>& rankByRow) {
  std::unordered_map<uint32_t, int32_t> ordinalById;
  std::vector<TSearchObject*> values;
  std::vector<int32_t> ordinalOfLine(rows.size());
  for (size_t line = 0; line < rows.size(); ++line) {
    const auto id = static_cast<uint32_t>(column.GetInt(static_cast<uint32_t>(rows[line])));
    auto [found, added] = ordinalById.emplace(id, static_cast<int32_t>(values.size()));
    if (added) values.push_back(ObjectCellValue(id));
    ordinalOfLine[line] = found->second;
  }
  TManagerVal& manager = ValueManager();
  RankOrdinals(
      rows, ordinalOfLine, static_cast<int32_t>(values.size()),
      [&](int32_t a, int32_t b) {
        return manager.Compare(values[static_cast<size_t>(a)], values[static_cast<size_t>(b)]) < 0;
      },
      rankByRow);
}

int CompareNumbers(double a, double b) {
  // A NaN has one place: equal to itself, above every number.
  const bool nanA = std::isnan(a);
  const bool nanB = std::isnan(b);
  if (nanA || nanB) return static_cast<int>(nanA) - static_cast<int>(nanB);
  return (a > b) - (a < b);
}

template <typename T>
T CellAt(const uint8_t* cells, int32_t row) {
  T value;
  std::memcpy(&value, cells + static_cast<size_t>(row) * sizeof(T), sizeof(T));
  return value;
}

int CompareSortRows(void* context, const void* a, const void* b) {
  int32_t rowA;
  int32_t rowB;
  std::memcpy(&rowA, a, sizeof(rowA));
  std::memcpy(&rowB, b, sizeof(rowB));
  return static_cast<const TSortKeys*>(context)->CompareRows(rowA, rowB);
}

}  // namespace

TSortKeys::TSortKeys(const TValueTable& table, std::string_view order) {
  std::vector<std::string> items;
  SplitText(order, items, ",", true);
  if (items.empty()) items.emplace_back();
  std::vector<const TColumn*> columns;
  uint32_t storageRows = 0;  // every column of the table holds as many cells as the first key's
  for (std::string& item : items) {
    if (item.empty()) throw EError("Задано пустое поле сортировки"_1251);
    TKey key;
    key.Descending = item.find('-') != std::string::npos;
    std::replace(item.begin(), item.end(), key.Descending ? '-' : '+', ' ');
    const TColumn& column = table.ColumnByRef(platform::TrimBlanks(item));
    if (columns.empty()) storageRows = column.GetCount();
    columns.push_back(&column);
    Keys.push_back(std::move(key));
  }

  const std::vector<int32_t> rows = CheckedRows(table, storageRows);
  for (size_t i = 0; i < Keys.size(); ++i) {
    TKey& key = Keys[i];
    const TColumn& column = *columns[i];
    key.Cells = column.Data();
    switch (column.ColumnType) {
      case COLUMN_INT:
      case COLUMN_DATE:
        key.Form = TKey::TForm::Integer;
        break;
      case COLUMN_NUMBER:
        key.Form = TKey::TForm::Number;
        break;
      case COLUMN_STRING:
      case COLUMN_OBJECT:
        key.Form = TKey::TForm::Rank;
        key.RankByRow.assign(storageRows, 0);
        if (column.ColumnType == COLUMN_STRING) {
          RankStrings(column, rows, key.RankByRow);
        } else {
          RankObjects(column, rows, key.RankByRow);
        }
        break;
      default:
        throw EError("Неверный тип колонки"_1251);
    }
  }
}

TSortKeys::~TSortKeys() = default;

int32_t TSortKeys::KeyCount() const { return static_cast<int32_t>(Keys.size()); }

int TSortKeys::CompareRows(int32_t rowA, int32_t rowB) const {
  for (const TKey& key : Keys) {
    int order = 0;
    switch (key.Form) {
      case TKey::TForm::Integer: {
        const auto a = CellAt<int32_t>(key.Cells, rowA);
        const auto b = CellAt<int32_t>(key.Cells, rowB);
        order = (a > b) - (a < b);
        break;
      }
      case TKey::TForm::Number:
        order = CompareNumbers(CellAt<double>(key.Cells, rowA), CellAt<double>(key.Cells, rowB));
        break;
      case TKey::TForm::Rank: {
        const uint32_t a = key.RankByRow[static_cast<size_t>(rowA)];
        const uint32_t b = key.RankByRow[static_cast<size_t>(rowB)];
        order = (a > b) - (a < b);
        break;
      }
    }
    if (order != 0) return key.Descending ? -order : order;
  }
  return 0;
}

void Sort(TValueTable& table, std::string_view order) {
  if (table.LineCount() < 2) return;
  TSortKeys keys(table, order);
  table.PermuteLines(CompareSortRows, &keys);
}

}  // namespace morvanix
