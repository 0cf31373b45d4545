// Fuzzes the table stream reader: the whole input is a table file loaded into a main table that a
// stand-in object shows, so nested tables become objects of the substitute host. Every error must
// be the plain error and leave the table empty; a table that loads must be consistent, must write
// back to a stream that loads again and writes the same bytes, and once every table is gone no
// reference on a value or a host object may be left.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/memory_stream.h"
#include "platform/message_box.h"
#include "support/host_library_binding.h"
#include "support/stand_in_table_host.h"
#include "table/column.h"
#include "table/table_registry.h"
#include "table/table_stream.h"
#include "table/value_manager.h"
#include "table/value_table.h"

namespace {

using namespace morvanix;

// Inputs beyond this are cut: large enough for many nested tables and dictionary entries.
constexpr size_t kMaxInput = 1 << 16;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

// The value manager shows a message box when references are left at its reset.
void TrapOnMessageBox(std::string_view, std::string_view) { __builtin_trap(); }

// Lines and rows paired, every column as long as the owner has rows, every cell a valid value.
void RequireConsistent(const TValueTable& table) {
  Require(table.IsOwner());
  Require(table.FreeRows().GetCount() == 0);
  const int32_t lines = table.LineCount();
  for (int32_t line = 0; line < lines; ++line) {
    const int32_t row = table.RowOf(line);
    Require(row == line);
    Require(table.RowLines().GetInt(static_cast<uint32_t>(row)) == line);
  }
  for (int32_t c = 0; c < table.ColumnCount(); ++c) {
    const TColumn& column = table.ColumnAt(c);
    Require(column.GetCount() == static_cast<uint32_t>(lines));
    for (uint32_t row = 0; row < column.GetCount(); ++row) {
      if (column.ColumnType == COLUMN_STRING) {
        try {
          StringPool().Text(static_cast<uint32_t>(column.GetInt(row)));
        } catch (const EError&) {
          Require(false);
        }
      } else if (column.ColumnType == COLUMN_OBJECT) {
        const TSearchObject* value = FindObjectCellValue(static_cast<uint32_t>(column.GetInt(row)));
        Require(value != nullptr && value->IsLive());
        if (value->Kind() == kValueContext) Require(value->RefCount > 0);
      }
    }
  }
}

std::string Saved(const TValueTable& table) {
  platform::TMemoryStream stream;
  SaveToStream(table, stream);
  return std::string(stream.Bytes());
}

void DestroyEveryTable() {
  std::vector<TValueTable*> tables = TableRegistry().All();
  for (auto it = tables.rbegin(); it != tables.rend(); ++it) (*it)->Destroy();
  Require(TableRegistry().Count() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    testing::BindSubstituteHostLibrary();
    platform::SetMessageBoxObserver(TrapOnMessageBox);
    return HostLibraryBound();
  }();
  Require(started);
  if (size > kMaxInput) size = kMaxInput;

  testing::TStandInTableHost host;
  TValueTable* table = TValueTable::Create();
  host.Show(table);
  platform::TMemoryStream stream(std::string_view(reinterpret_cast<const char*>(data), size));
  bool loaded = true;
  try {
    LoadFromStream(*table, stream);
  } catch (const EError&) {
    loaded = false;
    Require(table->ColumnCount() == 0 && table->LineCount() == 0);
  }
  for (TValueTable* live : TableRegistry().All()) RequireConsistent(*live);

  if (loaded) {
    // What loads writes back, and that loads again to the same bytes.
    const std::string first = Saved(*table);
    TValueTable* again = TValueTable::Create();
    host.Show(again);
    platform::TMemoryStream copy(first);
    LoadFromStream(*again, copy);
    Require(copy.Remaining() == 0);
    Require(Saved(*again) == first);
  }

  DestroyEveryTable();  // the last table resets the value manager, which checks its references
  Require(host.NoneHeldElsewhere());
  return 0;
}
