// Timings of the table on a million lines: the engine directly (writing cells, building indexes,
// searching by value with and without an index, writing and loading the table stream), then the
// table object through the substitute host as a script drives it, and the same walk through the
// component's IScriptExtension alone.
// Each figure comes with the heap blocks taken per operation (C++ new and the C heap apart).
// Prints figures only; nothing here is a test.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "application_context.h"
#include "component_object.h"
#include "host/extension_protocol.h"
#include "host_session.h"
#include "platform/com.h"
#include "platform/file_system.h"
#include "platform/memory_stream.h"
#include "platform/safe_array.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "storage/base_list.h"
#include "support/extension_calls.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/column_index.h"
#include "table/table_stream.h"
#include "table/value_search.h"
#include "table/value_table.h"

// Allocation counting for this program only. The C heap is glibc's under its own names, so every
// block still comes from and goes back to the one allocator; C++ new goes there directly so that
// the two counts do not overlap.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void __libc_free(void* block);
}

namespace {

// Both counters are constant-initialised, so they are ready for allocations made by static
// constructors. Relaxed ordering is enough: they are plain totals and order no other memory.
std::atomic<uint64_t> NewCount{0};
std::atomic<uint64_t> HeapCount{0};

}  // namespace

extern "C" {
// Nothing in these replacements may itself allocate through malloc or new, or the call would
// recurse.
void* malloc(size_t size) {
  HeapCount.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(size_t count, size_t size) {
  HeapCount.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* block, size_t size) {
  HeapCount.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
void free(void* block) { __libc_free(block); }
}

// Goes past the counting malloc, so a C++ allocation shows under new/op alone. A request for zero
// bytes is raised to one because operator new has to return a non-null pointer, and a failed
// allocation becomes bad_alloc.
void* operator new(size_t size) {
  NewCount.fetch_add(1, std::memory_order_relaxed);
  void* block = __libc_malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  return block;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* block) noexcept { __libc_free(block); }
void operator delete[](void* block) noexcept { __libc_free(block); }
void operator delete(void* block, size_t) noexcept { __libc_free(block); }
void operator delete[](void* block, size_t) noexcept { __libc_free(block); }

using namespace morvanix;
using namespace morvanix::literals;
using platform::TVariant;

namespace {

constexpr int32_t kLines = 1000000;
constexpr int32_t kLookups = 10000;
// Far fewer than kLookups, because a search without an index may have to read up to a million
// cells per probe.
constexpr int32_t kScans = 100;

using Clock = std::chrono::steady_clock;

// Time and heap blocks of one measured stretch, reported per operation.
class TMeasure {
 public:
  // Takes the clock and both counters as the baseline, so work that should stay out of the figures
  // has to be done before the object is constructed.
  TMeasure()
      : Start(Clock::now()),
        News(NewCount.load(std::memory_order_relaxed)),
        Heap(HeapCount.load(std::memory_order_relaxed)) {}

  // Reads the clock and the counters before printing, so the cost of printf stays out of the
  // figures.
  void Print(const char* what, int64_t operations) const {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - Start).count();
    const double news = static_cast<double>(NewCount.load(std::memory_order_relaxed) - News);
    const double heap = static_cast<double>(HeapCount.load(std::memory_order_relaxed) - Heap);
    if (operations <= 0) {
      std::printf("  %-52s no operations\n", what);
      return;
    }
    const double n = static_cast<double>(operations);
    std::printf("  %-52s %9.1f ms  %8.1f ns/op  new/op %.3f  malloc/op %.3f\n", what, ms,
                ms * 1e6 / n, news / n, heap / n);
  }

 private:
  Clock::time_point Start;
  uint64_t News;
  uint64_t Heap;
};

TVariant IntegerValue(int32_t i) { return TVariant(i); }
// Halves plus a quarter are exact in binary (i = 3 gives 1.75), so making the value again for the
// same i gives an equal number, and no two lines share one.
TVariant NumberValue(int32_t i) { return TVariant(i * 0.5 + 0.25); }
TVariant StringValue(int32_t i) {
  return TVariant(std::string("Строка номер "_1251) + std::to_string(i));
}

using TMakeValue = TVariant (*)(int32_t);

// Ties a column to the function that makes its values, so filling and probing agree. Column points
// into the table and must not be used after Destroy.
struct TEngineColumn {
  const char* Label;
  TColumn* Column;
  TMakeValue Make;
};

// Probes spread over the whole table, made before any timing starts.
std::vector<TVariant> Probes(TMakeValue make, int32_t count) {
  std::vector<TVariant> probes;
  probes.reserve(static_cast<size_t>(count));
  for (int32_t k = 0; k < count; ++k)
    probes.push_back(make(static_cast<int32_t>((static_cast<int64_t>(k) * 7919 + 13) % kLines)));
  return probes;
}

// The stages share one table and depend on their order: lines, cells, scans, indexes, lookups,
// destruction. The scans come before BuildIndex because the same FindByVariant call serves both
// searches, and the index is what sets them apart.
void BenchEngine() {
  std::printf("engine, %d lines (distinct values in every column)\n", kLines);
  TValueTable* table = TValueTable::Create();
  std::vector<TEngineColumn> columns = {
      {"integer", &table->ColumnAt(table->AddColumn("Целое"_1251, 0)), IntegerValue},
      {"number", &table->ColumnAt(table->AddColumn("Число"_1251, 1)), NumberValue},
      {"string", &table->ColumnAt(table->AddColumn("Строка"_1251, 2)), StringValue},
  };

  TMeasure adding;
  for (int32_t i = 0; i < kLines; ++i) table->AddLine();
  adding.Print("AddLine (3 columns)", kLines);

  for (const TEngineColumn& c : columns) {
    // The values are made before the measure starts, so the figure covers SetVariant and not the
    // building of variants and strings.
    std::vector<TVariant> values;
    values.reserve(kLines);
    for (int32_t i = 0; i < kLines; ++i) values.push_back(c.Make(i));
    TMeasure setting;
    for (int32_t i = 0; i < kLines; ++i) SetVariant(*table, i, *c.Column, values[i].Get());
    setting.Print((std::string("SetVariant, ") + c.Label + " column").c_str(), kLines);
  }

  for (const TEngineColumn& c : columns) {
    const std::vector<TVariant> probes = Probes(c.Make, kScans);
    // A probe repeats the value written to an existing line, so found should reach kScans; a lower
    // count is reported on a line of its own.
    int32_t found = 0;
    TMeasure scanning;
    for (const TVariant& probe : probes)
      found += FindByVariant(*table, *c.Column, probe.Get(), nullptr, nullptr) >= 0;
    scanning.Print((std::string("FindByVariant, full scan, ") + c.Label).c_str(), kScans);
    if (found != kScans) std::printf("  (only %d of %d found)\n", found, kScans);
  }

  for (const TEngineColumn& c : columns) {
    TMeasure building;
    BuildIndex(*table, *c.Column);
    building.Print((std::string("BuildIndex, ") + c.Label + " (per line)").c_str(), kLines);
  }

  for (const TEngineColumn& c : columns) {
    const std::vector<TVariant> probes = Probes(c.Make, kLookups);
    int32_t found = 0;
    TMeasure looking;
    for (const TVariant& probe : probes)
      found += FindByVariant(*table, *c.Column, probe.Get(), nullptr, nullptr) >= 0;
    looking.Print((std::string("FindByVariant, indexed, ") + c.Label).c_str(), kLookups);
    if (found != kLookups) std::printf("  (only %d of %d found)\n", found, kLookups);

    TBaseList results(4);
    TMeasure collecting;
    // As the values are distinct, a probe has one match to collect. Clearing first keeps earlier
    // matches out of the list.
    for (const TVariant& probe : probes) {
      results.Clear();
      FindByVariant(*table, *c.Column, probe.Get(), &results, nullptr);
    }
    collecting.Print((std::string("FindByVariant, indexed, all matches, ") + c.Label).c_str(),
                     kLookups);
  }

  TMeasure destroying;
  table->Destroy();
  destroying.Print("Destroy (per line)", kLines);
}

// A table of every fixed-size column and a string column written to a memory stream and loaded
// back: the load reads each fixed-size column as one block, then rounds its numbers and checks
// its days as a write would.
void BenchStream() {
  std::printf("table stream, %d lines (distinct integers, numbers and strings, 3000 days)\n",
              kLines);
  TValueTable* table = TValueTable::Create();
  TColumn& integers = table->ColumnAt(table->AddColumn("Целое"_1251, 0));
  TColumn& numbers = table->ColumnAt(table->AddColumn("Число"_1251, 1));
  TColumn& strings = table->ColumnAt(table->AddColumn("Строка"_1251, 2));
  TColumn& dates = table->ColumnAt(table->AddColumn("Дата"_1251, 4));
  table->AppendLines(kLines);
  for (int32_t i = 0; i < kLines; ++i) {
    SetVariant(*table, i, integers, IntegerValue(i).Get());
    SetVariant(*table, i, numbers, NumberValue(i).Get());
    SetVariant(*table, i, strings, StringValue(i).Get());
    SetVariant(*table, i, dates, TVariant(2451545 + i % 3000).Get());
  }
  platform::TMemoryStream stream;
  TMeasure saving;
  SaveToStream(*table, stream);
  saving.Print("SaveToStream (per line)", kLines);

  TValueTable* loaded = TValueTable::Create();
  platform::TMemoryStream source(stream.Bytes());
  TMeasure loading;
  LoadFromStream(*loaded, source);
  loading.Print("LoadFromStream (per line)", kLines);
  loaded->Destroy();
  table->Destroy();
}

// Freeing many tables while many live: main tables one by one, subsets of one table from the
// middle outwards, and a table holding a table object in each cell, loaded from a stream and
// freed with the nested tables. A table freed looks at no other table.
void BenchFreeing() {
  constexpr int32_t kTables = 20000;
  constexpr int32_t kNested = 5000;
  std::printf("freeing tables: %d main tables, %d subsets of one, %d nested table objects\n",
              kTables, kTables, kNested);
  std::vector<TValueTable*> tables;
  for (int32_t i = 0; i < kTables; ++i) tables.push_back(TValueTable::Create());
  TValueTable* owner = TValueTable::Create();
  std::vector<TValueTable*> subsets;
  for (int32_t i = 0; i < kTables; ++i)
    subsets.push_back(TValueTable::CreateSubset(owner, true, nullptr));
  TMeasure subsetsGoing;
  for (int32_t i = 0; i < kTables / 2; ++i) {
    subsets[static_cast<size_t>(kTables / 2 - 1 - i)]->Destroy();
    subsets[static_cast<size_t>(kTables / 2 + i)]->Destroy();
  }
  subsetsGoing.Print("Destroy, subsets of one table (per table)", kTables);
  TMeasure mainsGoing;
  for (TValueTable* table : tables) table->Destroy();
  mainsGoing.Print("Destroy, main tables (per table)", kTables);
  owner->Destroy();

  testhost::THostSession host;
  testhost::THostObject outer = host.CreateObject("AddIn.Morvanix"_1251);
  if (!outer || !outer.Call("НоваяКолонка"_1251, {"Т"_1251, "Объект"_1251}).Ok()) {
    std::printf("  the table object could not be made\n");
    return;
  }
  for (int32_t i = 0; i < kNested; ++i) {
    testhost::THostObject inner = host.CreateObject("AddIn.Morvanix"_1251);
    outer.Call("НоваяСтрока"_1251);
    outer.Set("Т"_1251, TVariant(inner.Dispatch()));
  }
  const std::string file = "table_bench_nested.mvx";
  outer.Call("Выгрузить"_1251, {TVariant(std::string_view(file))});
  testhost::THostObject loaded = host.CreateObject("AddIn.Morvanix"_1251);
  TMeasure loading;
  loaded.Call("Загрузить"_1251, {TVariant(std::string_view(file))});
  loading.Print("Load, a table object in each cell (per nested table)", kNested);
  TMeasure freeing;
  loaded = testhost::THostObject();
  freeing.Print("the same freed (per nested table)", kNested);
  platform::RemoveFile(file);
  platform::RemoveFile(file + ".bak");
  std::printf("  messages %zu\n", host.Messages().size());
}

// The number read back from a walk step, or a marker that it failed.
double NumberOf(const TVariant& value) {
  // The marker spoils the sum visibly: a full walk adds up to 500000500000, which is lost in
  // rounding beside -1e300.
  return value.Type() == VT_R8 ? value.Get().dblVal : -1e300;
}

// Fills and walks the table by member name. Failures while adding are counted and the run goes on,
// but a failed step ends the walk, so it then prints fewer than kLines lines walked.
void BenchHostObject() {
  std::printf("table object through the substitute host, %d lines\n", kLines);
  testhost::THostSession host;
  testhost::THostObject table = host.CreateObject("AddIn.Morvanix"_1251);
  if (!table || !table.Call("НоваяКолонка"_1251, {"Сумма"_1251, "Число"_1251}).Ok()) {
    std::printf("  the table object could not be made\n");
    return;
  }

  int32_t failed = 0;
  TMeasure adding;
  // Counting from 1 makes the expected sum kLines * (kLines + 1) / 2, which is 500000500000 and
  // exact in a double.
  for (int32_t i = 1; i <= kLines; ++i) {
    failed += !table.Call("НоваяСтрока"_1251).Ok();
    failed += !table.Set("Сумма"_1251, TVariant(static_cast<double>(i))).Ok();
  }
  adding.Print("NewLine() + Sum := i (per line)", kLines);

  // No current line: Следующая starts at line 1.
  table.Set("НомерСтроки"_1251, TVariant(-2));
  double sum = 0;
  int32_t walked = 0;
  TMeasure walking;
  for (;;) {
    testhost::TCallResult next = table.Call("Следующая"_1251);
    if (!next.Ok() || next.Value.Type() != VT_I4 || next.Value.Get().lVal != 1) break;
    sum += NumberOf(table.Get("Сумма"_1251).Value);
    ++walked;
  }
  walking.Print("Next() + read Sum (per line)", walked);
  std::printf("  walked %d lines, sum %.0f, failed calls %d, messages %zu\n", walked, sum, failed,
              host.Messages().size());
}

// The host's engine after it has resolved the names: indexes looked up once, then one
// CallFunction or property access per statement. The parameter arrays are made once, so that
// what is counted per line is the component's own work.
void BenchExtension() {
  std::printf("the same through IScriptExtension directly, %d lines\n", kLines);
  testhost::THostSession host;
  IComponentInit* init = nullptr;
  if (testhost::LoadComponent().Code != S_OK || testhost::CreateComponentInstance(init) != S_OK) {
    std::printf("  the component could not be made\n");
    return;
  }
  IDispatch* connection = testhost::MakeConnection();
  init->Attach(connection);
  connection->Release();
  IScriptExtension* extension = nullptr;
  init->QueryInterface(IID_IScriptExtension, reinterpret_cast<void**>(&extension));

  const testing::TExtensionCalls calls(extension);
  TVariant result;
  calls.Call(calls.Method("НоваяКолонка"_1251), {"Сумма"_1251, "Число"_1251}, result);

  const long newLine = calls.Method("НоваяСтрока"_1251);
  const long next = calls.Method("Следующая"_1251);
  const long sumProperty = calls.Property("Сумма"_1251);
  const long lineNumber = calls.Property("НомерСтроки"_1251);
  platform::TSafeArray newLineParams = platform::TSafeArray::Of({TVariant()});
  platform::TSafeArray noParams = platform::TSafeArray::Of({});

  int32_t failed = 0;
  TVariant value;
  TMeasure adding;
  for (int32_t i = 1; i <= kLines; ++i) {
    failed += extension->CallFunction(newLine, result.Out(), newLineParams.Ptr()) != S_OK;
    value = TVariant(static_cast<double>(i));
    failed += extension->WriteProperty(sumProperty, value.Ptr()) != S_OK;
  }
  adding.Print("CallFunction NewLine + WriteProperty Sum (per line)", kLines);

  value = TVariant(-2);
  extension->WriteProperty(lineNumber, value.Ptr());
  double sum = 0;
  int32_t walked = 0;
  TMeasure walking;
  for (;;) {
    if (extension->CallFunction(next, result.Out(), noParams.Ptr()) != S_OK) break;
    if (result.Type() != VT_I4 || result.Get().lVal != 1) break;
    if (extension->ReadProperty(sumProperty, value.Out()) != S_OK) ++failed;
    sum += NumberOf(value);
    ++walked;
  }
  walking.Print("CallFunction Next + ReadProperty Sum (per line)", walked);

  value = TVariant(-2);
  extension->WriteProperty(lineNumber, value.Ptr());
  TMeasure stepping;
  int32_t steps = 0;
  while (extension->CallFunction(next, result.Out(), noParams.Ptr()) == S_OK && result.Type() == VT_I4 &&
         result.Get().lVal == 1)
    ++steps;
  stepping.Print("CallFunction Next alone (per line)", steps);

  value = TVariant(-2);
  extension->WriteProperty(lineNumber, value.Ptr());
  extension->CallFunction(next, result.Out(), noParams.Ptr());
  TMeasure reading;
  for (int32_t i = 0; i < kLines; ++i) extension->ReadProperty(sumProperty, value.Out());
  reading.Print("ReadProperty Sum alone, one line (per read)", kLines);

  std::printf("  walked %d lines, sum %.0f, failed calls %d, messages %zu\n", walked, sum, failed,
              host.Messages().size());

  init->Detach();
  extension->Release();
  init->Release();
}

}  // namespace

int main() {
  BenchEngine();
  BenchStream();
  BenchFreeing();
  BenchHostObject();
  BenchExtension();
  return 0;
}
