// LoadFromStream: columns, lines and fixed-size cells straight from the stream; the dictionary
// positions of string and object cells are held aside and turned into pool entries and values
// once the dictionary is read, so that no cell ever holds a raw position.

#include <cstdint>
#include <string>
#include <vector>

#include "columns/column_type.h"
#include "platform/variant_value.h"
#include "table/column.h"
#include "table/table_host.h"
#include "table/table_registry.h"
#include "table/table_stream.h"
#include "table/table_stream_errors.h"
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

// One dictionary entry: its text, or the value of the object made for a nested table (holding one
// reference until every cell has taken its own); the pool entry and the value the cells get are
// made on first use.
struct TEntry {
  std::string Text;
  TSearchObject* Nested = nullptr;
  bool HasPoolId = false;
  uint32_t PoolId = 0;
  TSearchObject* Value = nullptr;
};

// The dictionary; the references held for nested tables are given back on every path.
class TDictionary {
 public:
  TDictionary() = default;
  TDictionary(const TDictionary&) = delete;
  TDictionary& operator=(const TDictionary&) = delete;
  ~TDictionary() {
    for (const TEntry& entry : Entries) ValueManager().Release(entry.Nested);
  }

  void Reserve(int32_t count) { Entries.reserve(static_cast<size_t>(count)); }
  TEntry& Add() { return Entries.emplace_back(); }

  uint32_t PoolIdAt(int32_t position) {
    TEntry& entry = At(position);
    if (!entry.HasPoolId) {
      entry.PoolId = StringPool().Intern(
          entry.Nested != nullptr ? "5:" + std::to_string(entry.Nested->Id) : entry.Text);
      entry.HasPoolId = true;
    }
    return entry.PoolId;
  }

  // A context's text form names a node of the process that wrote it, nothing here: such an entry
  // is the empty value.
  TSearchObject* ValueAt(int32_t position) {
    TEntry& entry = At(position);
    if (entry.Value == nullptr) {
      if (entry.Nested != nullptr) {
        entry.Value = entry.Nested;
      } else if (!entry.Text.empty() && entry.Text[0] == '0' + kValueContext) {
        entry.Value = ValueManager().EmptyValue();
      } else {
        entry.Value = ValueManager().ParseForm(entry.Text);
      }
    }
    return entry.Value;
  }

 private:
  TEntry& At(int32_t position) {
    if (position < 0 || static_cast<size_t>(position) >= Entries.size()) RaiseBadIndex();
    return Entries[static_cast<size_t>(position)];
  }

  std::vector<TEntry> Entries;
};

class TStreamReader {
 public:
  TStreamReader(platform::TByteStream& stream, TTableHost* host) : Stream(stream), Host(host) {}

  // Fills table, a main table without columns or lines, from the stream; depth is its nesting.
  void Load(TValueTable& table, int32_t depth) {
    ReadColumns(table);
    const int32_t lines = ReadLineCount(table);
    table.AppendLines(lines);  // on a cleared table, line i is storage row i
    std::vector<std::vector<int32_t>> positions(static_cast<size_t>(table.ColumnCount()));
    for (int32_t c = 0; c < table.ColumnCount(); ++c)
      ReadCells(table.ColumnAt(c), lines, positions[static_cast<size_t>(c)]);

    TDictionary dictionary;
    ReadDictionary(dictionary, depth);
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

  // The line count, checked against the bytes of every column's cells.
  int32_t ReadLineCount(const TValueTable& table) {
    const int32_t lines = Stream.ReadInt32();
    if (lines < 0) RaiseStreamRead();
    uint64_t lineBytes = 0;
    for (int32_t c = 0; c < table.ColumnCount(); ++c)
      lineBytes += static_cast<uint64_t>(ElementSizeOf(table.ColumnAt(c).ColumnType));
    if (lineBytes == 0) {
      if (lines > kMaxLinesWithoutColumns)
        throw EError(
            platform::FormatText("Слишком много строк в таблице без колонок: %d"_1251, lines));
    } else if (static_cast<uint64_t>(lines) > Stream.Remaining() / lineBytes) {
      RaiseStreamRead();
    }
    return lines;
  }

  // Fixed-size cells go straight into the column (rows 0 .. lines - 1); positions of string and
  // object cells go into positions, the cells keeping their initial values for now.
  void ReadCells(TColumn& column, int32_t lines, std::vector<int32_t>& positions) {
    const size_t count = static_cast<size_t>(lines);
    switch (column.ColumnType) {
      case COLUMN_NUMBER: {
        double* cells = reinterpret_cast<double*>(column.Data());
        Stream.ReadDoubles(cells, count);
        // Number cells never hold -0.0, whose bytes an index would take for another number.
        for (size_t i = 0; i < count; ++i)
          if (cells[i] == 0.0) cells[i] = 0.0;
        return;
      }
      case COLUMN_STRING:
      case COLUMN_OBJECT:
        positions.resize(count);
        Stream.ReadInt32s(positions.data(), count);
        return;
      default:
        Stream.ReadInt32s(reinterpret_cast<int32_t*>(column.Data()), count);
        return;
    }
  }

  void ReadDictionary(TDictionary& dictionary, int32_t depth) {
    const int32_t count = ReadCount(kMinEntryBytes);
    dictionary.Reserve(count);
    for (int32_t i = 0; i < count; ++i) {
      TEntry& entry = dictionary.Add();
      const int32_t length = Stream.ReadInt32();
      if (length == -1) {
        entry.Nested = ReadNested(depth + 1);
      } else if (length < 0) {
        RaiseStreamRead();
      } else {
        entry.Text = Stream.ReadText(static_cast<size_t>(length));
      }
    }
  }

  // A nested table as a new table object; its value holds one reference for the dictionary.
  TSearchObject* ReadNested(int32_t depth) {
    if (Host == nullptr)
      throw EError("Вложенные таблицы можно загрузить только в таблицу объекта"_1251);
    if (depth > kMaxTableNesting) table_stream::RaiseNestingTooDeep();
    TValueTable* nested = TValueTable::Create();
    try {
      Load(*nested, depth);
    } catch (...) {
      nested->Destroy();
      throw;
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
    TStreamReader(stream, table.HostObject()).Load(table, 0);
  } catch (...) {
    // Every cell holds a valid value at any point, so clearing gives every reference back.
    table.Clear();
    throw;
  }
}

}  // namespace morvanix
