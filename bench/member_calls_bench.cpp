// The cost of one member call as the host makes it: IScriptExtension::CallFunction with the
// arguments in a safe array made beforehand, WriteProperty and ReadProperty of a column property.
// Workloads, on tables filled through the members with the data of comparison_bench:
//   string, number   FindValue by a string and by a number on indexed columns (of a table of
//                    LINES lines, 1 000 000 unless given)
//   read             GetValue of one cell of that table
//   fill             LINES lines filled as a script fills them: NewLine, then a write to each of
//                    the integer, number, two string and date columns (ns per line)
//   newline          NewLine alone, on the filled table
//   write-integer, write-number, write-string, write-date
//                    a write of one column property at the current line
//   read-number, read-string
//                    a read of one column property at the current line
// Prints nanoseconds per call (per line for fill); asserts nothing. For instructions per call,
// run it under callgrind with the calls alone collected:
//
//   valgrind --tool=callgrind --toggle-collect='*TimedCalls*' member_calls_bench 100000 100000 read
//
//   member_calls_bench [LINES] [CALLS] [WORKLOAD ...]   (every workload unless named)

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "application_context.h"
#include "bench_data.h"
#include "bench_table_object.h"
#include "bench_variants.h"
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
constexpr int32_t kBatch = 1000;  // calls whose arguments are made, untimed, before they run

using namespace morvanix::bench;
using TObject = TMemberTable;

// The function name of table called with args; false when it failed.
bool CallByName(const TObject& table, std::string_view name, std::initializer_list<TVariant> args) {
  TVariant result;
  return table.Call(table.Method(name), args, result);
}

// Runs call(0) .. call(count - 1), the calls of one batch, and answers whether all succeeded; its
// own function, so that callgrind can collect the calls alone. Every workload's calls run here.
template <typename TCall>
[[gnu::noinline]] bool TimedCalls(size_t count, const TCall& call) {
  for (size_t k = 0; k < count; ++k)
    if (!call(k)) return false;
  return true;
}

// Nanoseconds per call over calls calls in batches of kBatch: prepare(first, count) makes the
// arguments of a batch, untimed, and run(count) runs it; -1 when a call failed.
double TimeBatches(int32_t calls, const std::function<void(int32_t, int32_t)>& prepare,
                   const std::function<bool(size_t)>& run) {
  double seconds = 0;
  for (int32_t first = 0; first < calls; first += kBatch) {
    const int32_t count = std::min(kBatch, calls - first);
    prepare(first, count);
    const auto start = std::chrono::steady_clock::now();
    if (!run(static_cast<size_t>(count))) return -1;
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  return seconds * 1e9 / calls;
}

// ---- Look-ups on an indexed table ---------------------------------------------------------------

bool FillLookupTable(const TObject& table, int32_t lines) {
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
    TVariant cell(std::string_view(Text1(String1Of(i))));
    VARIANT value = NumberVariant(NumberOf(i, lines));
    if (table->CallFunction(newLine, result.Out(), noArguments.Ptr()) != S_OK ||
        table->WriteProperty(text, cell.Ptr()) != S_OK ||
        table->WriteProperty(number, &value) != S_OK)
      return false;
  }
  return CallByName(table, "Индекс"_1251, {"Строка"_1251, 1}) &&
         CallByName(table, "Индекс"_1251, {"Число"_1251, 1});
}

// Nanoseconds per call of the member name over calls calls, whose two arguments argument(k)
// gives; -1 when a call failed.
double TimeFunction(const TObject& table, std::string_view name, int32_t calls,
                    const std::function<void(int32_t, TVariant&, TVariant&)>& argument) {
  const long method = table.Method(name);
  std::vector<std::unique_ptr<platform::TSafeArray>> batch;
  for (int32_t k = 0; k < kBatch; ++k) batch.push_back(std::make_unique<platform::TSafeArray>(2));
  TVariant result;
  return TimeBatches(
      calls,
      [&](int32_t first, int32_t count) {
        for (int32_t k = 0; k < count; ++k) {
          TVariant a, b;
          argument(first + k, a, b);
          batch[static_cast<size_t>(k)]->Put(0, a.Get());
          batch[static_cast<size_t>(k)]->Put(1, b.Get());
        }
      },
      [&](size_t count) {
        return TimedCalls(count, [&](size_t k) {
          return table->CallFunction(method, result.Out(), batch[k]->Ptr()) == S_OK;
        });
      });
}

// ---- The fill, and the calls it is made of ------------------------------------------------------

// A table of the columns comparison_bench fills, with its members resolved once.
struct TFillTable {
  TObject Table;
  long NewLine = -1, Integer = -1, Number = -1, String1 = -1, String2 = -1, Date = -1;
  int32_t Lines = 0;  // lines so far, which the numbers of the data follow

  bool Make() {
    if (!Table || !CallByName(Table, "НоваяКолонка"_1251, {"Целое"_1251, "Целое"_1251}) ||
        !CallByName(Table, "НоваяКолонка"_1251, {"Число"_1251, "Число"_1251}) ||
        !CallByName(Table, "НоваяКолонка"_1251, {"Строка1, Строка2"_1251, "Строка"_1251}) ||
        !CallByName(Table, "НоваяКолонка"_1251, {"Дата"_1251, "Дата"_1251}))
      return false;
    NewLine = Table.Method("НоваяСтрока"_1251);
    Integer = Table.Property("Целое"_1251);
    Number = Table.Property("Число"_1251);
    String1 = Table.Property("Строка1"_1251);
    String2 = Table.Property("Строка2"_1251);
    Date = Table.Property("Дата"_1251);
    return true;
  }
};

// The values of lines first .. first + count - 1 (total: the lines of the whole fill), made fresh
// before a batch is timed, as the host makes the value it passes just before the call (in the
// 32-bit build the 64-bit modulo that makes a number is a library call, no work of the component).
struct TFreshLines {
  std::vector<TVariant> Strings1, Strings2;
  std::vector<int32_t> Integers, Days;
  std::vector<double> Numbers;
  void Make(int32_t first, int32_t count, int32_t total) {
    Strings1.clear();
    Strings2.clear();
    Integers.clear();
    Days.clear();
    Numbers.clear();
    for (int32_t i = first; i < first + count; ++i) {
      Strings1.emplace_back(std::string_view(Text1(String1Of(i))));
      Strings2.emplace_back(std::string_view(Text2(String2Of(i))));
      Integers.push_back(IntegerOf(i));
      Numbers.push_back(NumberOf(i, total));
      Days.push_back(DayOf(i));
    }
  }
};

// Nanoseconds per line of lines lines, each NewLine then the five writes.
double TimeFill(TFillTable& fill, int32_t lines) {
  platform::TSafeArray noArguments(1);
  noArguments.Put(0, TVariant().Get());
  TFreshLines fresh;
  TVariant result;
  const TObject& table = fill.Table;
  const int32_t total = fill.Lines + lines;
  int32_t first = fill.Lines;
  const double ns = TimeBatches(
      lines,
      [&](int32_t batchFirst, int32_t count) {
        first = fill.Lines + batchFirst;
        fresh.Make(first, count, total);
      },
      [&](size_t count) {
        return TimedCalls(count, [&](size_t k) {
          VARIANT value;
          if (table->CallFunction(fill.NewLine, result.Out(), noArguments.Ptr()) != S_OK)
            return false;
          value = IntegerVariant(fresh.Integers[k]);
          if (table->WriteProperty(fill.Integer, &value) != S_OK) return false;
          value = NumberVariant(fresh.Numbers[k]);
          if (table->WriteProperty(fill.Number, &value) != S_OK) return false;
          value = fresh.Strings1[k].Get();
          if (table->WriteProperty(fill.String1, &value) != S_OK) return false;
          value = fresh.Strings2[k].Get();
          if (table->WriteProperty(fill.String2, &value) != S_OK) return false;
          value = DateVariant(fresh.Days[k]);
          return table->WriteProperty(fill.Date, &value) == S_OK;
        });
      });
  fill.Lines = total;
  return ns;
}

// Nanoseconds per NewLine call, calls of them.
double TimeNewLine(TFillTable& fill, int32_t calls) {
  platform::TSafeArray noArguments(1);
  noArguments.Put(0, TVariant().Get());
  TVariant result;
  const double ns = TimeBatches(
      calls, [](int32_t, int32_t) {},
      [&](size_t count) {
        return TimedCalls(count, [&](size_t) {
          return fill.Table->CallFunction(fill.NewLine, result.Out(), noArguments.Ptr()) == S_OK;
        });
      });
  fill.Lines += calls;
  return ns;
}

// Nanoseconds per write of property at the current line, calls of them, of the values
// pick(fresh, k) gives from each batch's fresh lines.
template <typename TPick>
double TimeWrite(TFillTable& fill, long property, int32_t calls, TPick pick) {
  TFreshLines fresh;
  return TimeBatches(
      calls, [&](int32_t first, int32_t count) { fresh.Make(first, count, calls); },
      [&](size_t count) {
        return TimedCalls(count, [&](size_t k) {
          VARIANT written = pick(fresh, k);
          return fill.Table->WriteProperty(property, &written) == S_OK;
        });
      });
}

// Nanoseconds per read of property at the current line, calls of them.
double TimeRead(TFillTable& fill, long property, int32_t calls) {
  TVariant value;
  return TimeBatches(
      calls, [](int32_t, int32_t) {},
      [&](size_t count) {
        return TimedCalls(count, [&](size_t) {
          return fill.Table->ReadProperty(property, value.Out()) == S_OK;
        });
      });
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

  // Each table is made when the first workload that needs it runs.
  std::optional<TObject> lookupTable;
  auto lookups = [&]() -> const TObject* {
    if (!lookupTable) {
      lookupTable.emplace();
      if (!*lookupTable || !FillLookupTable(*lookupTable, lines)) return nullptr;
    }
    return &*lookupTable;
  };
  std::optional<TFillTable> fillTable;
  bool fillMade = false;
  auto filled = [&](bool withLine) -> TFillTable* {
    if (!fillTable) {
      fillTable.emplace();
      fillMade = fillTable->Make();
    }
    if (!fillMade) return nullptr;
    if (withLine && fillTable->Lines == 0 && TimeFill(*fillTable, 1) < 0) return nullptr;
    return &*fillTable;
  };

  auto probe = [lines](int32_t k) { return static_cast<int64_t>(k) * 104729 % lines; };
  auto findString = [&](const TObject& table) {
    return TimeFunction(table, "НайтиЗначение"_1251, calls,
                        [&](int32_t k, TVariant& column, TVariant& value) {
                          column = TVariant("Строка"_1251);
                          value = TVariant(std::string_view(Text1(String1Of(probe(k)))));
                        });
  };
  auto findNumber = [&](const TObject& table) {
    return TimeFunction(table, "НайтиЗначение"_1251, calls,
                        [&](int32_t k, TVariant& column, TVariant& value) {
                          column = TVariant("Число"_1251);
                          value = TVariant(NumberOf(probe(k), lines));
                        });
  };
  auto getValue = [&](const TObject& table) {
    return TimeFunction(table, "ПолучитьЗначение"_1251, calls,
                        [&](int32_t k, TVariant& line, TVariant& column) {
                          line = TVariant(static_cast<int32_t>(probe(k) + 1));
                          column = TVariant("Строка"_1251);
                        });
  };
  struct TWorkload {
    const char* Name;   // as the command line names it
    const char* Title;  // as the figures show it
    std::function<double()> Run;  // ns per call, -1 when a call failed
  };
  auto onLookups = [&](auto run) {
    return [&lookups, run]() {
      const TObject* table = lookups();
      return table != nullptr ? run(*table) : -1.0;
    };
  };
  auto onFill = [&](bool withLine, auto run) {
    return [&filled, withLine, run]() {
      TFillTable* fill = filled(withLine);
      return fill != nullptr ? run(*fill) : -1.0;
    };
  };
  const TWorkload workloads[] = {
      {"string", "FindValue, string", onLookups(findString)},
      {"number", "FindValue, number", onLookups(findNumber)},
      {"read", "GetValue", onLookups(getValue)},
      {"fill", "fill, per line (6 calls)",
       onFill(false, [lines](TFillTable& fill) { return TimeFill(fill, lines); })},
      {"newline", "NewLine",
       onFill(false, [calls](TFillTable& fill) { return TimeNewLine(fill, calls); })},
      {"write-integer", "write, integer", onFill(true, [calls](TFillTable& fill) {
         return TimeWrite(fill, fill.Integer, calls, [](const TFreshLines& fresh, size_t k) {
           return IntegerVariant(fresh.Integers[k]);
         });
       })},
      {"write-number", "write, number", onFill(true, [calls](TFillTable& fill) {
         return TimeWrite(fill, fill.Number, calls, [](const TFreshLines& fresh, size_t k) {
           return NumberVariant(fresh.Numbers[k]);
         });
       })},
      {"write-string", "write, string", onFill(true, [calls](TFillTable& fill) {
         return TimeWrite(fill, fill.String1, calls, [](const TFreshLines& fresh, size_t k) {
           return fresh.Strings1[k].Get();
         });
       })},
      {"write-date", "write, date", onFill(true, [calls](TFillTable& fill) {
         return TimeWrite(fill, fill.Date, calls, [](const TFreshLines& fresh, size_t k) {
           return DateVariant(fresh.Days[k]);
         });
       })},
      {"read-number", "read, number",
       onFill(true, [calls](TFillTable& fill) { return TimeRead(fill, fill.Number, calls); })},
      {"read-string", "read, string",
       onFill(true, [calls](TFillTable& fill) { return TimeRead(fill, fill.String1, calls); })},
  };
  auto wanted = [&](const char* name) {
    if (argc < 4) return true;
    for (int i = 3; i < argc; ++i)
      if (std::strcmp(argv[i], name) == 0) return true;
    return false;
  };
  std::printf("%d lines, %d calls each (ns per call)\n", lines, calls);
  for (const TWorkload& workload : workloads) {
    if (wanted(workload.Name)) std::printf("%-28s %8.0f\n", workload.Title, workload.Run());
  }
  if (!host.Errors().empty()) std::printf("%zu messages\n", host.Errors().size());
  return 0;
}
