// SaveToStream: the headers, the cell blocks column by column, then the dictionary of the string
// and object cells, each distinct entry once, nested tables written in place of their objects.

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "columns/column_type.h"
#include "platform/key_hash.h"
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

using table_stream::RaiseBadIndex;

// The dictionary of one table: the entries in position order, found again by the pool entry of
// a string cell or the value of an object cell, so that each cell costs one hash look-up and each
// distinct text is made once.
class TDictionary {
 public:
  struct TEntry {
    bool IsObject = false;
    uint32_t PoolId = 0;             // a string entry's pool entry
    TSearchObject* Value = nullptr;  // an object entry's value (null: missing)
    std::string Form;                // an object entry's text form
  };

  int32_t StringPosition(uint32_t poolId) {
    auto found = ByPoolId.find(poolId);
    if (found != ByPoolId.end()) return found->second;
    StringPool().Text(poolId);  // a cell that names no pool entry raises here
    const int32_t position = Append({false, poolId, nullptr, {}});
    ByPoolId.emplace(poolId, position);
    return position;
  }

  // Two values of one text form (the empty value and a released one) share their entry.
  int32_t ObjectPosition(uint32_t cell) {
    auto found = ByCell.find(cell);
    if (found != ByCell.end()) return found->second;
    TSearchObject* value = FindObjectCellValue(cell);
    std::string form = ValueManager().FormatForm(value);
    auto same = ByForm.find(form);
    const int32_t position = same != ByForm.end() ? same->second : Append({true, 0, value, form});
    if (same == ByForm.end()) ByForm.emplace(std::move(form), position);
    ByCell.emplace(cell, position);
    return position;
  }

  const std::vector<TEntry>& Entries() const { return List; }

 private:
  int32_t Append(TEntry entry) {
    List.push_back(std::move(entry));
    return static_cast<int32_t>(List.size() - 1);
  }

  std::vector<TEntry> List;
  std::unordered_map<uint32_t, int32_t> ByPoolId;
  std::unordered_map<uint32_t, int32_t> ByCell;  // object cell (value Id) -> position
  // Text forms come from scripts and files, so they are hashed with the process's seeded hash:
  // the library's fixed one would let chosen texts crowd one bucket.
  struct TSeededFormHash {
    size_t operator()(const std::string& form) const {
      return platform::HashBytes(form.data(), form.size());
    }
  };
  std::unordered_map<std::string, int32_t, TSeededFormHash> ByForm;
};

class TStreamWriter {
 public:
  TStreamWriter(platform::TByteStream& stream, TTableHost* host) : Stream(stream), Host(host) {}

  void Write(const TValueTable& table) {
    Path.push_back(&table);
    const std::vector<uint32_t> rows = CheckedRows(table);
    WriteHeaders(table);
    Stream.WriteInt32(table.LineCount());
    TDictionary dictionary;
    for (int32_t c = 0; c < table.ColumnCount(); ++c)
      WriteCells(table.ColumnAt(c), rows, dictionary);
    WriteDictionary(dictionary);
    Path.pop_back();
  }

 private:
  // The storage row of every line, each checked against the cells the columns have, so that a
  // subset showing rows its owner no longer has raises before anything is written.
  static std::vector<uint32_t> CheckedRows(const TValueTable& table) {
    std::vector<uint32_t> rows(static_cast<size_t>(table.LineCount()));
    const int64_t storage = table.ColumnCount() > 0 ? table.ColumnAt(0).GetCount() : INT64_MAX;
    for (int32_t line = 0; line < table.LineCount(); ++line) {
      const int32_t row = table.RowOf(line);
      if (row < 0 || row >= storage) RaiseBadIndex();
      rows[static_cast<size_t>(line)] = static_cast<uint32_t>(row);
    }
    return rows;
  }

  void WriteHeaders(const TValueTable& table) {
    Stream.WriteInt32(table.ColumnCount());
    for (int32_t c = 0; c < table.ColumnCount(); ++c) {
      const TColumn& column = table.ColumnAt(c);
      Stream.WriteByte(column.ColumnType);
      Stream.WriteCountedText(column.Name);
    }
  }

  template <typename T>
  static std::vector<T> Gathered(const TColumn& column, const std::vector<uint32_t>& rows) {
    std::vector<T> block(rows.size());
    const uint8_t* cells = column.Data();
    for (size_t i = 0; i < rows.size(); ++i)
      std::memcpy(&block[i], cells + static_cast<size_t>(rows[i]) * sizeof(T), sizeof(T));
    return block;
  }

  void WriteCells(const TColumn& column, const std::vector<uint32_t>& rows,
                  TDictionary& dictionary) {
    if (column.ColumnType == COLUMN_NUMBER) {
      const std::vector<double> block = Gathered<double>(column, rows);
      Stream.WriteDoubles(block.data(), block.size());
      return;
    }
    std::vector<int32_t> block = Gathered<int32_t>(column, rows);
    if (column.ColumnType == COLUMN_STRING) {
      for (int32_t& cell : block) cell = dictionary.StringPosition(static_cast<uint32_t>(cell));
    } else if (column.ColumnType == COLUMN_OBJECT) {
      for (int32_t& cell : block) cell = dictionary.ObjectPosition(static_cast<uint32_t>(cell));
    }
    Stream.WriteInt32s(block.data(), block.size());
  }

  void WriteDictionary(const TDictionary& dictionary) {
    const auto& entries = dictionary.Entries();
    Stream.WriteInt32(static_cast<int32_t>(entries.size()));
    for (const TDictionary::TEntry& entry : entries) {
      if (!entry.IsObject) {
        Stream.WriteCountedText(StringPool().Text(entry.PoolId));
      } else if (entry.Value != nullptr && entry.Value->Kind() == kValueContext) {
        WriteContext(entry.Value);  // a context is never written as text
      } else {
        Stream.WriteCountedText(entry.Form);
      }
    }
  }

  // A context: the nested table when it is one of this component's table objects, else an empty
  // entry (the object is not kept).
  void WriteContext(TSearchObject* value) {
    TValueTable* nested = nullptr;
    if (Host != nullptr) {
      platform::TVariant object;
      ValueManager().ToVariant(value, object.Out());
      nested = Host->TableFromVariant(object.Get());
    }
    if (nested == nullptr) {
      Stream.WriteInt32(0);
      return;
    }
    if (std::find(Path.begin(), Path.end(), nested) != Path.end())
      throw EError("Таблица содержит саму себя, записать ее невозможно"_1251);
    // Path holds the tables being written, outermost first: the nested one is Path.size() deep.
    if (static_cast<int32_t>(Path.size()) > kMaxTableNesting) table_stream::RaiseNestingTooDeep();
    Stream.WriteInt32(-1);
    Write(*nested);
  }

  platform::TByteStream& Stream;
  TTableHost* Host;                      // not owned; null: contexts are written empty
  std::vector<const TValueTable*> Path;  // the tables being written, outermost first
};

}  // namespace

void SaveToStream(const TValueTable& table, platform::TByteStream& stream) {
  TStreamWriter(stream, table.HostObject()).Write(table);
}

}  // namespace morvanix
