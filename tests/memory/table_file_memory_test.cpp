// Loading a table file takes memory in proportion to the file's bytes, whatever counts the file
// declares: the lines of tables without columns, which take no bytes, count against one budget for
// the whole load, and apart from them a load takes at most kBytesPerFileByte bytes of memory for
// each byte of the file (the memory the loaded cells need aside). Counted natively: every block
// made while the load runs counts towards its highest use.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "columns/column_type.h"
#include "extension/live_objects.h"
#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "support/allocation_failure.h"
#include "support/stream_bytes.h"
#include "table/table_registry.h"
#include "table/table_stream.h"

namespace morvanix::testhost {
namespace {

using namespace morvanix::literals;
using platform::TVariant;
using testing::TBytes;

constexpr int64_t kBytesPerFileByte = 16;
// A line of a table without columns: its entries in Lines and in RowLines.
constexpr int64_t kBytesPerLineWithoutColumns = 8;
// What any load takes besides: the file's buffer, the table object's own lists, the one object
// made for a nested table that loaded.
constexpr int64_t kAnyLoad = 64 * 1024;

// bytes written to a file and loaded by Загрузить into a new table object: the highest count of
// bytes in use while it loaded (allocations beyond twice limit fail); error gets the message, or
// stays empty.
int64_t PeakOfLoad(const std::string& bytes, int64_t limit, std::string& error) {
  const std::string name = "table_file_memory.mvx";
  { std::ofstream(name, std::ios::binary) << bytes; }
  int64_t peak = 0;
  {
    THostSession host;
    THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
    testing::StartCountingBytes(2 * limit);
    const TCallResult result = table.Run("Загрузить"_1251, {TVariant(std::string_view(name))});
    peak = testing::StopCountingBytes();
    error = result.Ok() ? "" : host.Errors().empty() ? "(failed silently)" : host.Errors().front();
  }
  std::remove(name.c_str());
  return peak;
}

TEST(TableFileMemory, ALoadTakesMemoryInProportionToTheFileWhateverItDeclares) {
  const int32_t budget = kMaxLinesWithoutColumns;
  const std::string tooMany = "Слишком много строк в таблице без колонок: 2097152"_1251.data();
  const std::string readError = "Ошибка чтения потока"_1251.data();

  struct Case {
    const char* What;
    std::string Bytes;
    std::string Error;
    bool LinesWithoutColumns;  // the budget's lines count on top
  };
  std::vector<Case> cases;
  {
    TBytes file;  // 16 KB
    file.I(0).I(0).I(1000);
    for (int i = 0; i < 1000; ++i) file.I(-1).I(0).I(budget).I(0);
    cases.push_back({"1 000 nested tables of a full budget of lines without columns", file.Get(),
                     tooMany, true});
  }
  {
    TBytes file;
    file.I(1).Column(COLUMN_OBJECT, "O").I(1000);
    for (int i = 0; i < 1000; ++i) file.I(i);
    file.I(1000);
    for (int i = 0; i < 1000; ++i) file.I(-1).I(0).I(budget).I(0);
    cases.push_back({"the same tables, each in a cell", file.Get(), tooMany, true});
  }
  {
    // Each dictionary declares as many entries as the bytes after it could hold, and its first
    // entry is the next table; the innermost one's entries fill the file.
    constexpr int32_t kSize = 1 << 20;
    TBytes file;
    for (int32_t level = 0; level <= kMaxTableNesting; ++level) {
      file.I(0).I(0).I(static_cast<int32_t>((kSize - file.Size() - 12) / 4));
      if (level < kMaxTableNesting) file.I(-1);
    }
    while (file.Size() < kSize) file.I(0);
    cases.push_back({"65 nested dictionaries declaring what the bytes left could hold", file.Get(),
                     readError, false});
  }
  {
    TBytes file;
    file.I(0).I(0).I(2000);
    for (int i = 0; i < 2000; ++i) file.I(-1).I(0).I(0).I(0);
    cases.push_back({"2 000 nested tables that no cell refers to", file.Get(), "", false});
  }
  {
    TBytes file;
    file.I(0).I(0).I(100000);
    for (int i = 0; i < 100000; ++i) file.I(0);
    cases.push_back({"100 000 entries that no cell refers to", file.Get(), "", false});
  }

  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const int64_t bound = kBytesPerFileByte * static_cast<int64_t>(c.Bytes.size()) + kAnyLoad +
                          (c.LinesWithoutColumns ? kBytesPerLineWithoutColumns * budget : 0);
    std::string error;
    const int64_t peak = PeakOfLoad(c.Bytes, bound, error);
    EXPECT_EQ(error, c.Error);
    EXPECT_LE(peak, bound) << c.Bytes.size() << " bytes of file";
    EXPECT_EQ(LiveTableObjects().Count(), 0);
    EXPECT_EQ(TableRegistry().Count(), 0);
  }
}

}  // namespace
}  // namespace morvanix::testhost
