// The scale run: a script's table of LINES lines (10 000 000 unless given) by five columns, made
// through the substitute host exactly as a script makes it, then indexed, sorted, totalled, saved
// to a file and loaded back. Prints, for each operation, its time and the bytes per line the
// component then holds (cells and line maps, the string pool, the indexes). Asserts nothing;
// scripts/scale-run runs it in the 32-bit build under Wine.
//
//   scale_run [LINES] [FILE]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "component_object.h"
#include "exchange/table_object_class.h"
#include "host/com_server.h"
#include "host_session.h"
#include "platform/text_1251.h"
#include "platform/utf8_text.h"
#include "platform/variant_value.h"
#include "table/column.h"
#include "table/column_index.h"
#include "table/string_pool.h"
#include "table/table_registry.h"
#include "table/value_table.h"
#include "value_library_binding.h"

using namespace morvanix;
using namespace morvanix::literals;
using platform::TVariant;

namespace {

constexpr int32_t kDefaultLines = 10000000;
constexpr int32_t kGroups = 1000;           // values of the integer column
constexpr int32_t kDistinctStrings = 100000;

uint64_t ListBytes(const TBaseList& list) {
  return static_cast<uint64_t>(list.GetCapacity()) * static_cast<uint64_t>(list.GetElementSize());
}

// Every byte the component's tables, string pool and indexes hold.
uint64_t ComponentBytes() {
  uint64_t bytes = StringPool().MemoryBytes();
  TableRegistry().ForEach([&](const TValueTable* table) {
    bytes += table->LineListBytes();
    if (!table->IsOwner()) return;
    for (int32_t i = 0; i < table->ColumnCount(); ++i) {
      bytes += ListBytes(table->ColumnAt(i));
      bytes += IndexMemoryBytes(table->ColumnAt(i));
    }
  });
  return bytes;
}

// The key of line i: the distinct keys spread over the lines (64-bit, so that no product wraps).
size_t KeyOf(int32_t i) {
  return static_cast<size_t>(static_cast<int64_t>(i) * 7919 % kDistinctStrings);
}

class TScaleRun {
 public:
  explicit TScaleRun(int32_t lines) : Lines(lines) {
    std::printf("%d lines: integer (%d values), number, string (%d values), string (10 values), "
                "date\n\n%-8s %12s %16s  %s\n",
                lines, kGroups, kDistinctStrings, "step", "seconds", "bytes per line", "note");
  }

  // Runs step (answering false when it failed) and prints its line.
  template <typename Step>
  void Measure(const char* name, Step&& step) {
    const auto start = std::chrono::steady_clock::now();
    const bool ok = step();
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::string note;
    if (!ok) {
      note = "failed";
      for (const std::string& error : Host.Errors()) note += ": " + platform::TextToUtf8(error);
    }
    Host.ClearMessages();
    std::printf("%-8s %12.2f %16.1f  %s\n", name, seconds.count(),
                static_cast<double>(ComponentBytes()) / Lines, note.c_str());
    std::fflush(stdout);
  }

  testhost::THostSession Host;
  const int32_t Lines;
};

}  // namespace

int main(int argc, char** argv) {
  const int32_t lines = argc > 1 ? std::atoi(argv[1]) : kDefaultLines;
  const std::string file = argc > 2 ? argv[2] : "scale_run.mxl";
  if (lines <= 0) {
    std::fprintf(stderr, "scale_run: LINES must be a positive number\n");
    return 2;
  }
  testhost::LoadValueLibraryModules();  // the host has its value library before the component
  LibraryStart();
  testhost::SetComponentSource(ServerCreateInstance);
  TScaleRun run(lines);
  testhost::THostObject table = run.Host.CreateObject("AddIn.Morvanix"_1251);
  const TVariant columns("Целое: Группа, Число: Сумма, Строка: Ключ, Вид, Дата: День"_1251);
  if (!table || !table.Call("НоваяКолонка"_1251, {columns}).Ok()) {
    std::fprintf(stderr, "scale_run: the table could not be made\n");
    return 1;
  }

  std::vector<std::string> keys;
  keys.reserve(kDistinctStrings);
  for (int32_t i = 0; i < kDistinctStrings; ++i) keys.push_back("ключ " + std::to_string(i));
  run.Measure("fill", [&] {
    for (int32_t i = 0; i < lines; ++i) {
      if (!table.Call("НоваяСтрока"_1251).Ok() ||
          !table.Set("Группа"_1251, TVariant(i % kGroups)).Ok() ||
          !table.Set("Сумма"_1251, TVariant(i * 0.25)).Ok() ||
          !table.Set("Ключ"_1251, TVariant(std::string_view(keys[KeyOf(i)]))).Ok() ||
          !table.Set("Вид"_1251, TVariant(std::string_view(keys[static_cast<size_t>(i % 10)])))
               .Ok())
        return false;
      TVariant day;
      day.Out()->vt = VT_DATE;
      day.Out()->date = 40000.0 + i % 3650;
      if (!table.Set("День"_1251, day).Ok()) return false;
    }
    return true;
  });
  run.Measure("index", [&] { return table.Call("Индекс"_1251, {"Ключ"_1251, TVariant(1)}).Ok(); });
  run.Measure("sort", [&] { return table.Run("Сортировать"_1251, {"Сумма-"_1251}).Ok(); });
  testhost::TCallResult totals;
  run.Measure("totals", [&] {
    totals = table.Call("ПолучитьИтоги"_1251, {"Группа"_1251, "Сумма"_1251});
    return totals.Ok();
  });
  totals = {};
  run.Measure("save", [&] {
    return table.Call("Выгрузить"_1251, {TVariant(std::string_view(file))}).Ok();
  });
  table = {};
  testhost::THostObject loaded = run.Host.CreateObject("AddIn.Morvanix"_1251);
  run.Measure("load", [&] {
    return loaded.Run("Загрузить"_1251, {TVariant(std::string_view(file))}).Ok();
  });
  std::remove(file.c_str());
  std::remove((file + ".bak").c_str());
  return 0;
}
