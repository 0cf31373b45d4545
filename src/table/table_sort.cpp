#include "table/table_sort.h"

#include <algorithm>
#include <array>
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
#include "storage/partition_sort.h"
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

// The fields of the sort records: unsigned numbers whose order is the key's order, equal exactly
// when the key's cells compare equal.
uint32_t IntegerField(int32_t value) { return static_cast<uint32_t>(value) ^ 0x80000000u; }

uint64_t NumberField(double value) {
  if (std::isnan(value)) return UINT64_MAX;  // every NaN alike, above every number
  if (value == 0) value = 0.0;               // both zeros alike
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

// The lines being sorted as records of N 64-bit words: the keys' fields side by side from the
// top bit of the first word, the storage row in the low 32 bits of the last word, which the
// comparison passes over. Exchanges move whole records, so the keys travel with their row and
// every comparison reads two records only.
template <size_t N>
class TSortRecords {
 public:
  using TRecord = std::array<uint64_t, N>;

  explicit TSortRecords(uint32_t count) : Items(count) {}
  TRecord& At(uint32_t i) { return Items[i]; }

  int Compare(int32_t i, int32_t j) const {
    const TRecord& a = Items[static_cast<size_t>(i)];
    const TRecord& b = Items[static_cast<size_t>(j)];
    for (size_t k = 0; k + 1 < N; ++k)
      if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
    const uint64_t x = a[N - 1] >> 32;
    const uint64_t y = b[N - 1] >> 32;
    return (x > y) - (x < y);
  }
  void Exchange(int32_t i, int32_t j) {
    std::swap(Items[static_cast<size_t>(i)], Items[static_cast<size_t>(j)]);
  }

 private:
  std::vector<TRecord> Items;
};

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

namespace {

// The width in bits of a key's field in the sort records.
int32_t FieldBits(bool number) { return number ? 64 : 32; }

// Puts the bits-wide field value at bit offset (from the top of the first word) of record.
template <size_t N>
void PutField(std::array<uint64_t, N>& record, int32_t offset, int32_t bits, uint64_t value) {
  const auto word = static_cast<size_t>(offset / 64);
  const int32_t room = 64 - offset % 64;  // 64 or 32: fields start at multiples of 32
  if (bits <= room) {
    record[word] |= value << (room - bits);
  } else {
    record[word] |= value >> (bits - room);
    record[word + 1] |= value << (64 - (bits - room));
  }
}

// Sorts the count rows at rows through records of N words, fill(record, row) putting a row's keys.
template <size_t N, class TFill>
void SortRecords(uint8_t* rows, uint32_t count, const TFill& fill) {
  TSortRecords<N> records(count);
  for (uint32_t k = 0; k < count; ++k) {
    int32_t row;
    std::memcpy(&row, rows + static_cast<size_t>(k) * sizeof row, sizeof row);
    std::array<uint64_t, N>& record = records.At(k);
    record.fill(0);
    fill(record, row);
    record[N - 1] |= static_cast<uint32_t>(row);
  }
  TPartitionSort<TSortRecords<N>>::Sort(records, 0, static_cast<int32_t>(count) - 1);
  for (uint32_t k = 0; k < count; ++k) {
    const auto row = static_cast<int32_t>(static_cast<uint32_t>(records.At(k)[N - 1]));
    std::memcpy(rows + static_cast<size_t>(k) * sizeof row, &row, sizeof row);
  }
}

void SortLines(void* context, uint8_t* rows, uint32_t count) {
  static_cast<const TSortKeys*>(context)->SortRows(rows, count);
}

}  // namespace

bool TSortKeys::FitsRecords() const {
  int32_t keyBits = 0;
  for (const TKey& key : Keys) keyBits += FieldBits(key.Form == TKey::TForm::Number);
  return keyBits <= kMaxRecordKeyBits;
}

bool TSortKeys::SortRows(uint8_t* rows, uint32_t count) const {
  if (!FitsRecords()) return false;
  if (count < 2) return true;
  int32_t keyBits = 0;
  for (const TKey& key : Keys) keyBits += FieldBits(key.Form == TKey::TForm::Number);
  auto fill = [this](auto& record, int32_t row) {
    int32_t offset = 0;
    for (const TKey& key : Keys) {
      uint64_t field = 0;
      int32_t bits = 32;
      switch (key.Form) {
        case TKey::TForm::Integer:
          field = IntegerField(CellAt<int32_t>(key.Cells, row));
          break;
        case TKey::TForm::Number:
          field = NumberField(CellAt<double>(key.Cells, row));
          bits = 64;
          break;
        case TKey::TForm::Rank:
          field = key.RankByRow[static_cast<size_t>(row)];
          break;
      }
      if (key.Descending) field = bits == 64 ? ~field : ~field & 0xFFFFFFFFu;
      PutField(record, offset, bits, field);
      offset += bits;
    }
  };
  // The row takes the last word's low 32 bits.
  switch ((keyBits + 32 + 63) / 64) {
    case 1: SortRecords<1>(rows, count, fill); break;
    case 2: SortRecords<2>(rows, count, fill); break;
    case 3: SortRecords<3>(rows, count, fill); break;
    default: SortRecords<4>(rows, count, fill); break;
  }
  return true;
}

void Sort(TValueTable& table, std::string_view order) {
  if (table.LineCount() < 2) return;
  TSortKeys keys(table, order);
  if (keys.FitsRecords()) {
    table.ReorderLines(SortLines, &keys);
  } else {
    table.PermuteLines(CompareSortRows, &keys);
  }
}

}  // namespace morvanix
