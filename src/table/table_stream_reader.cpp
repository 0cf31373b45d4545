// LoadFromStream: columns, lines and fixed-size cells straight from the stream; the dictionary
// positions of string and object cells are held aside and turned into pool entries and values
// once the dictionary is read, so that no cell ever holds a raw position.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "columns/column_type.h"
#include "platform/variant_value.h"
#include "table/column.h"
#include "table/table_host.h"
#include "table/table_registry.h"
#include "table/table_stream.h"
#include "table/table_stream_errors.h"
#include "table/value_conversions.h"
#include "table/value_manager.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

using platform::RaiseStreamRead;
using table_stream::RaiseBadIndex;

// The smallest stream bytes of a column header (type and name length) and of a dictionary entry
// (its length).
constexpr uint64_t kMinHeaderBytes = 1 + 4;
constexpr uint64_t kMinEntryBytes = 4;

// The dictionary of one table, grown entry by entry as the stream gives them (never reserved from
// the count the stream declares), so that it holds no more than the bytes read for it: per entry
// the end of its text in one block of text bytes, and the pool entry and the value its cells get,
// made on first use. A nested table's entry has an empty text and its value from the start,
// holding one reference until the dictionary goes, when it is given back.
class TDictionary {
 public:
  TDictionary() = default;
  TDictionary(const TDictionary&) = delete;
  TDictionary& operator=(const TDictionary&) = delete;
  ~TDictionary() {
    for (const int32_t position : NestedPositions)
      ValueManager().Release(FindObjectCellValue(Entries[static_cast<size_t>(position)].Value));
  }

  int32_t Count() const { return static_cast<int32_t>(Entries.size()); }

  // An entry whose text is the next length bytes of stream.
  void AddText(platform::TByteStream& stream, size_t length) {
    if (length > stream.Remaining()) RaiseStreamRead();
    const size_t start = Texts.size();
    Texts.resize(start + length);
    if (length != 0) stream.Read(Texts.data() + start, length);
    Entries.push_back({Texts.size(), kNoPoolId, kNoValue});
  }

  // A nested table's entry: value (null for a table no cell refers to) holds one reference, which
  // the dictionary gives back, also when there is no room for the entry.
  void AddNested(TSearchObject* value) {
    if (value == nullptr) value = ValueManager().EmptyValue();
    try {
      NestedPositions.push_back(Count());
      Entries.push_back({Texts.size(), kNoPoolId, ObjectCellOf(value)});
    } catch (...) {
      if (!NestedPositions.empty() && NestedPositions.back() == Count())
        NestedPositions.pop_back();
      ValueManager().Release(value);
      throw;
    }
  }

  uint32_t PoolIdAt(int32_t position) {
    TEntry& entry = At(position);
    if (entry.PoolId == kNoPoolId) {
      entry.PoolId = std::binary_search(NestedPositions.begin(), NestedPositions.end(), position)
                         ? StringPool().Intern(ValueManager().FormatForm(ValueAt(position)))
                         : StringPool().Intern(TextAt(position));
    }
    return entry.PoolId;
  }

  // A context's text form names a node of the process that wrote it, nothing here: such an entry
  // is the empty value.
  TSearchObject* ValueAt(int32_t position) {
    TEntry& entry = At(position);
    if (entry.Value == kNoValue) {
      const std::string_view text = TextAt(position);
      entry.Value = ObjectCellOf(!text.empty() && text[0] == '0' + kValueContext
                                     ? ValueManager().EmptyValue()
                                     : ValueManager().ParseForm(text));
    }
    return ObjectCellValue(entry.Value);
  }

 private:
  // No pool entry or value made yet: the pool never hands out the first, no value has the second.
  static constexpr uint32_t kNoPoolId = 0xFFFFFFFFu;
  static constexpr uint32_t kNoValue = 0;

  struct TEntry {
    size_t TextEnd;  // the entry's text: Texts from the previous entry's TextEnd to this one
    uint32_t PoolId;
    uint32_t Value;  // the object cell of the value
  };

  TEntry& At(int32_t position) {
    if (position < 0 || position >= Count()) RaiseBadIndex();
    return Entries[static_cast<size_t>(position)];
  }

  std::string_view TextAt(int32_t position) const {
    const size_t end = Entries[static_cast<size_t>(position)].TextEnd;
    const size_t start = position == 0 ? 0 : Entries[static_cast<size_t>(position) - 1].TextEnd;
    return std::string_view(Texts).substr(start, end - start);
  }

  std::vector<TEntry> Entries;
  std::string Texts;
  std::vector<int32_t> NestedPositions;  // ascending
};

class TStreamReader {
 public:
  TStreamReader(platform::TByteStream& stream, TTableHost* host) : Stream(stream), Host(host) {}

  // Fills table, a main table without columns or lines, from the stream; depth is its nesting.
  // A table that is Discarded (a nested table no cell refers to) is read with every check, but
  // makes no object for its own nested tables.
  void Load(TValueTable& table, int32_t depth, bool discarded) {
    ReadColumns(table);
    const int32_t lines = ReadLineCount(table);
    table.AppendLines(lines);  // on a cleared table, line i is storage row i
    std::vector<std::vector<int32_t>> positions(static_cast<size_t>(table.ColumnCount()));
    for (int32_t c = 0; c < table.ColumnCount(); ++c)
      ReadCells(table.ColumnAt(c), lines, positions[static_cast<size_t>(c)]);

    TDictionary dictionary;
    ReadDictionary(dictionary, depth, discarded ? nullptr : &positions);
    for (int32_t c = 0; c < table.ColumnCount(); ++c)
      SetDictionaryCells(table.ColumnAt(c), positions[static_cast<size_t>(c)], dictionary);
  }

 private:
  // A count from the stream: never negative, and at most what the stream can still pay for at
  // minBytes each.
  int32_t ReadCount(uint64_t minBytes) {
    const int32_t count = Stream.ReadInt32();
    if (count < 0 || static_cast<uint64_t>(count) > Stream.Remaining() / minBytes)
      RaiseStreamRead();
    return count;
  }

  void ReadColumns(TValueTable& table) {
    const int32_t count = ReadCount(kMinHeaderBytes);
    for (int32_t c = 0; c < count; ++c) {
      const uint8_t type = Stream.ReadByte();
      const std::string name = Stream.ReadCountedText();
      table.AddColumn(name, type);
    }
  }

  // The line count, checked against the bytes of every column's cells; the lines of tables
  // without columns, which take no bytes, against what is left of the load's budget for them.
  int32_t ReadLineCount(const TValueTable& table) {
    const int32_t lines = Stream.ReadInt32();
    if (lines < 0) RaiseStreamRead();
    uint64_t lineBytes = 0;
    for (int32_t c = 0; c < table.ColumnCount(); ++c)
      lineBytes += static_cast<uint64_t>(ElementSizeOf(table.ColumnAt(c).ColumnType));
    if (lineBytes == 0) {
      const int64_t total = LinesWithoutColumns + lines;
      if (total > kMaxLinesWithoutColumns)
        throw EError(
            platform::FormatText("Слишком много строк в таблице без колонок: %d"_1251, total));
      LinesWithoutColumns = total;
    } else if (static_cast<uint64_t>(lines) > Stream.Remaining() / lineBytes) {
      RaiseStreamRead();
    }
    return lines;
  }

  // Fixed-size cells go straight into the column (rows 0 .. lines - 1); positions of string and
  // object cells go into positions, the cells keeping their initial values for now. Numbers get
  // the rounding of every number written into a cell, and a NaN or an infinity is no number a
  // cell holds; a day outside the years a date can have reads as the empty date.
  void ReadCells(TColumn& column, int32_t lines, std::vector<int32_t>& positions) {
    const size_t count = static_cast<size_t>(lines);
    switch (column.ColumnType) {
      case COLUMN_NUMBER: {
        auto* cells = reinterpret_cast<double*>(column.Data());
        Stream.ReadDoubles(cells, count);
        for (size_t row = 0; row < count; ++row) {
          if (!std::isfinite(cells[row])) RaiseStreamRead();
          cells[row] = RoundNumber(cells[row]);  // never -0.0 either
        }
        return;
      }
      case COLUMN_STRING:
      case COLUMN_OBJECT:
        positions.resize(count);
        Stream.ReadInt32s(positions.data(), count);
        return;
      case COLUMN_DATE: {
        auto* cells = reinterpret_cast<int32_t*>(column.Data());
        Stream.ReadInt32s(cells, count);
        for (size_t row = 0; row < count; ++row) {
          if (!IsDayNumberInRange(cells[row])) cells[row] = 0;
        }
        return;
      }
      default:
        Stream.ReadInt32s(reinterpret_cast<int32_t*>(column.Data()), count);
        return;
    }
  }

  // positions: the dictionary positions of the table's cells, column by column, to tell which
  // nested tables a cell refers to; null for a discarded table, whose nested tables are all
  // discarded.
  void ReadDictionary(TDictionary& dictionary, int32_t depth,
                      const std::vector<std::vector<int32_t>>* positions) {
    const int32_t count = ReadCount(kMinEntryBytes);
    std::vector<bool> referenced;  // made at the first nested table: count bits
    for (int32_t i = 0; i < count; ++i) {
      const int32_t length = Stream.ReadInt32();
      if (length == -1) {
        if (positions != nullptr && referenced.empty()) referenced = Referenced(*positions, count);
        dictionary.AddNested(ReadNested(depth + 1, positions == nullptr || !referenced[i]));
      } else if (length < 0) {
        RaiseStreamRead();
      } else {
        dictionary.AddText(Stream, static_cast<size_t>(length));
      }
    }
  }

  // Which of count dictionary positions some cell refers to (a position outside is left to the
  // cells to raise).
  static std::vector<bool> Referenced(const std::vector<std::vector<int32_t>>& positions,
                                      int32_t count) {
    std::vector<bool> referenced(static_cast<size_t>(count));
    for (const std::vector<int32_t>& column : positions) {
      for (const int32_t position : column) {
        if (position >= 0 && position < count) referenced[static_cast<size_t>(position)] = true;
      }
    }
    return referenced;
  }

  // A nested table as a new table object; its value holds one reference for the dictionary. A
  // discarded table is read and let go, and answers null.
  TSearchObject* ReadNested(int32_t depth, bool discarded) {
    if (Host == nullptr)
      throw EError("Вложенные таблицы можно загрузить только в таблицу объекта"_1251);
    if (depth > kMaxTableNesting) table_stream::RaiseNestingTooDeep();
    TValueTable* nested = TValueTable::Create();
    try {
      Load(*nested, depth, discarded);
    } catch (...) {
      nested->Destroy();
      throw;
    }
    if (discarded) {
      nested->Destroy();
      return nullptr;
    }
    // From here the new object owns the table, also when making it fails.
    platform::TVariant object = Host->MakeResultObject(nested);
    return ValueManager().FromVariant(object.Get());
  }

  static void SetDictionaryCells(TColumn& column, const std::vector<int32_t>& positions,
                                 TDictionary& dictionary) {
    if (column.ColumnType == COLUMN_STRING) {
      for (size_t row = 0; row < positions.size(); ++row) {
        const uint32_t id = dictionary.PoolIdAt(positions[row]);
        column.SetInt(static_cast<uint32_t>(row), static_cast<int32_t>(id));
      }
    } else if (column.ColumnType == COLUMN_OBJECT) {
      // The initial empty value holds no reference; each cell takes one of its own.
      for (size_t row = 0; row < positions.size(); ++row) {
        TSearchObject* value = dictionary.ValueAt(positions[row]);
        ValueManager().AddRef(value);
        column.SetInt(static_cast<uint32_t>(row), static_cast<int32_t>(ObjectCellOf(value)));
      }
    }
  }

  platform::TByteStream& Stream;
  TTableHost* Host;  // not owned; null: a nested table cannot be loaded
  int64_t LinesWithoutColumns = 0;  // of every table loaded so far, nested ones included
};

}  // namespace

void RequireLoadTarget(const TValueTable& table) {
  if (!table.IsOwner() || table.Parent() != nullptr)
    throw EError("Загрузка может осуществляться только в основную таблицу"_1251);
}

void LoadFromStream(TValueTable& table, platform::TByteStream& stream) {
  RequireLoadTarget(table);
  table.Clear();
  try {
    TStreamReader(stream, table.HostObject()).Load(table, 0, false);
  } catch (...) {
    // Every cell holds a valid value at any point, so clearing gives every reference back.
    table.Clear();
    throw;
  }
}

}  // namespace morvanix
