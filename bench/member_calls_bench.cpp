// The cost of one member call as the host makes it (IScriptExtension::CallFunction, with the
// arguments in a safe array made beforehand): look-ups by a string and by a number through
// FindValue on indexed columns, and reads of one cell through GetValue, on a table of LINES lines
// (1 000 000 unless given) filled through the members with the data of comparison_bench. Prints
// nanoseconds per call; asserts nothing. For instructions per call, run it under callgrind with
// the calls alone collected:
//
//   valgrind --tool=callgrind --toggle-collect='*TimedCalls*' member_calls_bench 100000 100000 read
//
//   member_calls_bench [LINES] [CALLS] [string | number | read ...]   (all three unless named)

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "application_context.h"
#include "bench_table_object.h"
#include "component_object.h"
#include "exchange/table_object_class.h"
#include "host/com_server.h"
#include "host/extension_protocol.h"
#include "host_session.h"
#include "platform/com.h"
#include "platform/safe_array.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "value_library_binding.h"

using namespace morvanix;
using namespace morvanix::literals;
using platform::TVariant;

namespace {

constexpr int32_t kDefaultLines = 1000000;
constexpr int32_t kDefaultCalls = 100000;
constexpr int32_t kDistinctStrings = 100000;
constexpr int32_t kBatch = 1000;  // calls whose arguments are made, untimed, before they run

// The string of value k, the string value of a line and the number of a line, as in
// comparison_bench.
std::string Text(int32_t k) { return std::string("Покупатель номер "_1251) + std::to_string(k); }
int32_t StringOf(int64_t line) {
  return static_cast<int32_t>((line * 7919 + 3) % kDistinctStrings);
}
double NumberOf(int64_t line, int32_t lines) {
  return static_cast<double>((line * 7919) % lines) * 0.25 + 0.125;
}

using TObject = bench::TMemberTable;

// The function name of table called with args; false when it failed.
bool CallByName(const TObject& table, std::string_view name, std::initializer_list<TVariant> args) {
  TVariant result;
  return table.Call(table.Method(name), args, result);
}

bool Fill(const TObject& table, int32_t lines) {
  if (!CallByName(table, "НоваяКолонка"_1251, {"Строка"_1251, "Строка"_1251}) ||
      !CallByName(table, "НоваяКолонка"_1251, {"Число"_1251, "Число"_1251}))
    return false;
  const long newLine = table.Method("НоваяСтрока"_1251);
  const long text = table.Property("Строка"_1251);
  const long number = table.Property("Число"_1251);
  platform::TSafeArray noArguments(1);
  noArguments.Put(0, TVariant().Get());
  TVariant result;
  for (int32_t i = 0; i < lines; ++i) {
    TVariant cell(std::string_view(Text(StringOf(i))));
    VARIANT value;
    value.vt = VT_R8;
    value.dblVal = NumberOf(i, lines);
    if (table->CallFunction(newLine, result.Out(), noArguments.Ptr()) != S_OK ||
        table->WriteProperty(text, cell.Ptr()) != S_OK ||
        table->WriteProperty(number, &value) != S_OK)
      return false;
  }
  return CallByName(table, "Индекс"_1251, {"Строка"_1251, 1}) &&
         CallByName(table, "Индекс"_1251, {"Число"_1251, 1});
}

// Runs the calls of one batch; its own function, so that callgrind can collect it alone.
[[gnu::noinline]] bool TimedCalls(const TObject& table, long method,
                                  const std::vector<std::unique_ptr<platform::TSafeArray>>& batch,
                                  size_t count, TVariant& result) {
  for (size_t k = 0; k < count; ++k)
    if (table->CallFunction(method, result.Out(), batch[k]->Ptr()) != S_OK) return false;
  return true;
}

// Nanoseconds per call of the member name over calls calls, whose two arguments argument(k)
// gives; -1 when a call failed.
double TimeCalls(const TObject& table, std::string_view name, int32_t calls,
                 const std::function<void(int32_t, TVariant&, TVariant&)>& argument) {
  const long method = table.Method(name);
  std::vector<std::unique_ptr<platform::TSafeArray>> batch;
  for (int32_t k = 0; k < kBatch; ++k) batch.push_back(std::make_unique<platform::TSafeArray>(2));
  TVariant result;
  double seconds = 0;
  for (int32_t first = 0; first < calls; first += kBatch) {
    const int32_t count = std::min(kBatch, calls - first);
    for (int32_t k = 0; k < count; ++k) {
      TVariant a, b;
      argument(first + k, a, b);
      batch[static_cast<size_t>(k)]->Put(0, a.Get());
      batch[static_cast<size_t>(k)]->Put(1, b.Get());
    }
    const auto start = std::chrono::steady_clock::now();
    if (!TimedCalls(table, method, batch, static_cast<size_t>(count), result)) return -1;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return seconds * 1e9 / calls;
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t lines = argc > 1 ? std::atoi(argv[1]) : kDefaultLines;
  const int32_t calls = argc > 2 ? std::atoi(argv[2]) : kDefaultCalls;
  if (lines <= 0 || calls <= 0) {
    std::fprintf(stderr, "member_calls_bench: LINES and CALLS must be positive numbers\n");
    return 2;
  }
  testhost::LoadValueLibraryModules();  // the host has its value library before the component
  LibraryStart();
  testhost::THostSession host;
  TObject table;
  if (!table || !Fill(table, lines)) {
    std::fprintf(stderr, "member_calls_bench: the table could not be made\n");
    return 1;
  }
  auto probe = [lines](int32_t k) { return static_cast<int64_t>(k) * 104729 % lines; };
  struct TWorkload {
    const char* Name;   // as the command line names it
    const char* Title;  // as the figures show it
    std::string_view Member;
    std::function<void(int32_t, TVariant&, TVariant&)> Arguments;
  };
  const TWorkload workloads[] = {
      {"string", "FindValue, string", "НайтиЗначение"_1251,
       [&](int32_t k, TVariant& column, TVariant& value) {
         column = TVariant("Строка"_1251);
         value = TVariant(std::string_view(Text(StringOf(probe(k)))));
       }},
      {"number", "FindValue, number", "НайтиЗначение"_1251,
       [&](int32_t k, TVariant& column, TVariant& value) {
         column = TVariant("Число"_1251);
         value = TVariant(NumberOf(probe(k), lines));
       }},
      {"read", "GetValue", "ПолучитьЗначение"_1251,
       [&](int32_t k, TVariant& line, TVariant& column) {
         line = TVariant(static_cast<int32_t>(probe(k) + 1));
         column = TVariant("Строка"_1251);
       }},
  };
  auto wanted = [&](const char* name) {
    if (argc < 4) return true;
    for (int i = 3; i < argc; ++i)
      if (std::strcmp(argv[i], name) == 0) return true;
    return false;
  };
  std::printf("%d lines, %d calls each (ns per call)\n", lines, calls);
  for (const TWorkload& workload : workloads) {
    if (wanted(workload.Name))
      std::printf("%-28s %8.0f\n", workload.Title,
                  TimeCalls(table, workload.Member, calls, workload.Arguments));
  }
  if (!host.Errors().empty()) std::printf("%zu messages\n", host.Errors().size());
  return 0;
}
