/*
 * Finds the lines of a table whose cell in one column equals a given value. FindByValue turns an
 * outside value into a cell of the column's type, and FindCell then works on cells alone, by one
 * of three routes: the candidate lines, the column's index, or a scan of the table's lines. Each
 * route reports a match through Found, whose answer ends the walk at the first match when no
 * results list was given.
 */
#include "table/value_search.h"

#include <cstring>
#include <string_view>

#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/column_index.h"
#include "table/table_registry.h"
#include "table/value_index.h"
#include "table/value_manager.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

bool SameCell(const uint8_t* cell, const void* probe, int32_t size) {
  if (size == 8) {
    // The bytes are copied out because the pointers promise no alignment for a double. Comparing
    // values instead of bits makes 0.0 equal to -0.0.
    double a;
    double b;
    std::memcpy(&a, cell, sizeof(a));
    std::memcpy(&b, probe, sizeof(b));
    return a == b;
  }
  // Any size but 8 is compared as four bytes, so FindCell refuses other sizes before its loops.
  return std::memcmp(cell, probe, 4) == 0;
}

namespace {

// Records a match: first keeps the first, results gets them all. Answers whether to go on.
bool Found(int32_t line, int32_t& first, TBaseList* results) {
  if (first < 0) first = line;
  if (results == nullptr) return false;
  results->Add(&line);
  return true;
}

// The value reference of an object probe, given back however the search ends.
class TProbeValue {
 public:
  explicit TProbeValue(TSearchObject* handle) : Handle(handle) {}
  // A copy would release the same reference a second time.
  TProbeValue(const TProbeValue&) = delete;
  TProbeValue& operator=(const TProbeValue&) = delete;
  ~TProbeValue() { ValueManager().Release(Handle); }

  uint32_t Cell() const { return ObjectCellOf(Handle); }

 private:
  TSearchObject* Handle;
};

}  // namespace

int32_t LineOfRow(const TValueTable& table, int32_t row) {
  return table.DataOwner()->LineOfStorageRow(row);
}

int32_t FindCell(const TValueTable& table, const TColumn& column, const void* probe,
                 TBaseList* results, const TBaseList* candidates) {
  const int32_t size = column.GetElementSize();
  int32_t first = -1;

  // An index answers for the whole column, so a candidate list is handled first and bypasses it.
  if (candidates != nullptr) {
    if (size != 4 && size != 8)
      throw EError("Непредусмотренная ситуация №2, сообщите в центр поддержки"_1251);
    for (uint32_t i = 0; i < candidates->GetCount(); ++i) {
      const int32_t line = candidates->GetInt(i);
      const auto* cell =
          static_cast<const uint8_t*>(column.ItemPtr(static_cast<uint32_t>(table.RowOf(line))));
      if (SameCell(cell, probe, size) && !Found(line, first, results)) break;
    }
    return first;
  }

  // A subset shares its owner's columns, but the index leads to the owner's lines, whose numbers
  // mean nothing in the subset.
  if (table.IsOwner() && HasIndex(column)) {
    const TValueIndex& index = *column.Index;
    for (int32_t row = index.Newest(column, probe); row != TValueIndex::kNoRow;
         row = index.OlderRow(static_cast<uint32_t>(row))) {
      const int32_t line = LineOfRow(table, row);
      // The row of a deleted line stays linked in the index until it is reused; it maps to -1 and
      // is passed over.
      if (line >= 0 && !Found(line, first, results)) break;
    }
    return first;
  }

  if (size != 4 && size != 8)
    throw EError("Непредусмотренная ситуация №4, сообщите в центр поддержки"_1251);
  for (int32_t line = 0; line < table.LineCount(); ++line) {
    const auto* cell =
        static_cast<const uint8_t*>(column.ItemPtr(static_cast<uint32_t>(table.RowOf(line))));
    if (SameCell(cell, probe, size) && !Found(line, first, results)) break;
  }
  return first;
}

namespace {

// The probe of a search from either kind of outside value: the string is looked up in the pool
// without adding it, an object value holds its reference only for the search.
TSearchObject* InternProbe(const VARIANT& value) { return ValueManager().FromVariant(value); }
TSearchObject* InternProbe(CValue* value) { return ValueManager().FromHostValue(value); }
void ConvertProbe(uint8_t* cell, uint8_t type, const VARIANT& value) {
  CellFromVariant(cell, type, value);
}
void ConvertProbe(uint8_t* cell, uint8_t type, CValue* value) {
  CellFromHostValue(cell, type, value);
}

template <typename Value>
int32_t FindByValue(const TValueTable& table, const TColumn& column, const Value& value,
                    TBaseList* results, const TBaseList* candidates) {
  if (column.ColumnType == COLUMN_STRING) {
    // The index's slot of each candidate entry is fetched while the pool confirms its text, so
    // that the two memory reads overlap.
    const TValueIndex* index =
        candidates == nullptr && table.IsOwner() && HasIndex(column) ? column.Index.get() : nullptr;
    // Has no value until the lookup succeeds; a failed one returns before it is read.
    uint32_t probe;
    if (!WithStringCellText(value, [&](std::string_view text, uint32_t hash) {
          return StringPool().Find(text, hash, probe, [index](uint32_t id) {
            if (index != nullptr) index->PrefetchNewest(id);
          });
        }))
      return -1;
    return FindCell(table, column, &probe, results, candidates);
  }
  if (column.ColumnType == COLUMN_OBJECT) {
    // Lives until FindCell has returned or thrown, so the reference covers the whole search.
    TProbeValue probe(InternProbe(value));
    const uint32_t cell = probe.Cell();
    return FindCell(table, column, &cell, results, candidates);
  }
  // Room for the wider of the two cell sizes a search accepts.
  uint8_t probe[8] = {};
  ConvertProbe(probe, column.ColumnType, value);
  return FindCell(table, column, probe, results, candidates);
}

}  // namespace

int32_t FindByVariant(const TValueTable& table, const TColumn& column, const VARIANT& value,
                      TBaseList* results, const TBaseList* candidates) {
  return FindByValue(table, column, value, results, candidates);
}

int32_t FindByHostValue(const TValueTable& table, const TColumn& column, CValue* value,
                        TBaseList* results, const TBaseList* candidates) {
  return FindByValue(table, column, value, results, candidates);
}

}  // namespace morvanix
