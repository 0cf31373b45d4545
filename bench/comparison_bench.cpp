// The table side by side with SQLite in memory and with plain C++ on the same data, in one process
// and one run: 1 000 000 lines of five columns (integer with 10 000 distinct values, number with
// a distinct value per line, two strings with 100 000 distinct values each, date). Each workload
// runs on Morvanix through the engine and through the member calls a script makes (through
// IScriptExtension, as the host's engine calls them after resolving the names), on SQLite with
// prepared statements and the index a user would make, and on vectors, hash maps and std::sort.
// Natively, fill, sort and totals also run on DuckDB in memory (its C interface, an appender for
// the fill), once with one thread and once with all. Prints a table of times, ratios to SQLite
// and bytes per line, and one of the DuckDB workloads; asserts nothing. A member that is not
// available yet, or a build without a peer, shows "n/a".

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#if MORVANIX_HAVE_SQLITE
#include <sqlite3.h>
#endif
#if MORVANIX_HAVE_DUCKDB
#include <thread>

#include "duckdb_api.h"
#endif

#include "application_context.h"
#include "bench_data.h"
#include "bench_table_object.h"
#include "bench_variants.h"
#include "component_object.h"
#include "exchange/table_object_class.h"
#include "host/com_server.h"
#include "host/extension_protocol.h"
#include "host_session.h"
#include "value_library_binding.h"
#include "platform/case_1251.h"
#include "platform/com.h"
#include "platform/safe_array.h"
#include "platform/text_1251.h"
#include "platform/utf8_text.h"
#include "platform/variant_value.h"
#include "platform/wide_text.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/column_index.h"
#include "table/table_registry.h"
#include "table/table_sort.h"
#include "table/table_totals.h"
#include "table/value_search.h"
#include "table/value_table.h"

using namespace morvanix;
using namespace morvanix::literals;
using morvanix::bench::DateVariant;
using morvanix::bench::IntegerVariant;
using morvanix::bench::NumberVariant;
using morvanix::bench::kDistinctStrings;
using morvanix::bench::kGroups;
using morvanix::bench::TMemberTable;
using platform::TVariant;

namespace {

constexpr int32_t kLines = 1000000;
constexpr int32_t kLookups = 100000;
constexpr double kNoTime = -1.0;        // a workload that could not run

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The clock covers everything the callable does, including the destruction of its local objects,
// since it is read again only after work() has returned. A false result throws the elapsed time
// away and gives kNoTime, which is below zero and so can't be mistaken for a real time.
double Time(const std::function<bool()>& work) {
  const Clock::time_point start = Clock::now();
  return work() ? MillisecondsSince(start) : kNoTime;
}

// Short workloads (the totals) are timed on every contender alike: one untimed run first, so that
// the data read and the memory the work takes are warm whatever ran before, then the median of
// kWarmRuns timed runs; after(), untimed, follows each run (it frees what the run made).
constexpr int kWarmRuns = 5;

double TimeWarm(const std::function<bool()>& work, const std::function<void()>& after = [] {}) {
  if (!work()) return kNoTime;
  after();
  std::vector<double> times;
  for (int run = 0; run < kWarmRuns; ++run) {
    const double ms = Time(work);
    after();
    if (ms == kNoTime) return kNoTime;
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// ---- The data: every input is made before the timing of the work that reads it. -----------

struct TData {
  std::vector<std::string> Texts1, Texts2;          // the distinct strings, 1251
  std::vector<std::string> Utf8Texts1, Utf8Texts2;  // the same in UTF-8, for DuckDB's texts

  // The values of line i (of look-up k), read from arrays made before any timing, so that no
  // contender's timed loop pays for the arithmetic that makes them (in the 32-bit build a 64-bit
  // modulo is a library call).
  static int32_t Integer(int32_t i) { return Integers[static_cast<size_t>(i)]; }
  static double Number(int32_t i) { return Numbers[static_cast<size_t>(i)]; }
  static int32_t String1(int32_t i) { return Strings1[static_cast<size_t>(i)]; }
  static int32_t String2(int32_t i) { return Strings2[static_cast<size_t>(i)]; }
  static int32_t Day(int32_t i) { return Days[static_cast<size_t>(i)]; }
  static int32_t ProbeLine(int32_t k) { return ProbeLines[static_cast<size_t>(k)]; }

  TData() {
    for (int32_t k = 0; k < kDistinctStrings; ++k) {
      Texts1.push_back(bench::Text1(k));
      Texts2.push_back(bench::Text2(k));
      Utf8Texts1.push_back(platform::TextToUtf8(Texts1.back()));
      Utf8Texts2.push_back(platform::TextToUtf8(Texts2.back()));
    }
    for (int64_t i = 0; i < kLines; ++i) {
      Integers.push_back(bench::IntegerOf(i));
      Numbers.push_back(bench::NumberOf(i, kLines));
      Strings1.push_back(bench::String1Of(i));
      Strings2.push_back(bench::String2Of(i));
      Days.push_back(bench::DayOf(i));
    }
    // The lines look-ups ask for: spread over the whole table.
    for (int64_t k = 0; k < kLookups; ++k)
      ProbeLines.push_back(static_cast<int32_t>((k * 104729 + 17) % kLines));
  }

 private:
  static inline std::vector<int32_t> Integers, Strings1, Strings2, Days, ProbeLines;
  static inline std::vector<double> Numbers;
};

// ---- Batches of lines whose strings are made fresh before each batch is timed. --------------
//
// A host makes the string it passes just before the call, so whoever reads it finds it in the
// cache. Reading, instead, one of 100 000 strings made long before and spread over megabytes in
// no order would time memory misses on the input that no contender's own work causes, and add
// the same large amount to every contender's time. So the strings of each batch of lines are
// made fresh, untimed, in the form each contender takes (BSTR variants for Morvanix, 1251 texts
// for SQLite and plain C++), and only the work on the batch is timed; every contender gets the
// same batches and is timed the same way.

constexpr int32_t kBatchLines = 1000;

// The sum over the batches of [0, count) of the time run(first, end) takes, each after
// prepare(first, end), untimed; kNoTime when a run fails.
double TimeBatches(int32_t count, const std::function<void(int32_t, int32_t)>& prepare,
                   const std::function<bool(int32_t, int32_t)>& run) {
  // Only the run calls are added up, so the cost of prepare never reaches the total. The clock is
  // read twice per batch and not per line, which keeps its own cost small beside the work on 1000
  // lines.
  double total = 0;
  for (int32_t first = 0; first < count; first += kBatchLines) {
    // The last batch is cut short when count is not a multiple of kBatchLines. No batch is longer
    // than kBatchLines, and callers that keep one slot per line of a batch depend on it.
    const int32_t end = std::min(count, first + kBatchLines);
    prepare(first, end);
    const double ms = Time([&] { return run(first, end); });
    // The exact comparison of doubles holds because Time hands the constant back unchanged.
    // Stopping here leaves the later batches undone, so one failure turns the whole figure into
    // "n/a" and not into a partial sum.
    if (ms == kNoTime) return kNoTime;
    total += ms;
  }
  return total;
}

// Fresh copies of the strings lines first .. end - 1 hold (or of the probes of look-ups first ..
// end - 1), in the form of T: TVariant or std::string, from the 1251 texts or (utf8) their UTF-8
// forms. At(i) is the copy for line (look-up) i.
template <class T>
class TFreshStrings {
 public:
  explicit TFreshStrings(const TData& data, bool utf8 = false)
      : Texts1(utf8 ? data.Utf8Texts1 : data.Texts1),
        Texts2(utf8 ? data.Utf8Texts2 : data.Texts2) {}
  void Lines(int32_t first, int32_t end) {
    Make(first, end, [](int32_t i) { return TData::String1(i); },
         [](int32_t i) { return TData::String2(i); });
  }
  void Probes(int32_t first, int32_t end) {
    Make(first, end, [](int32_t k) { return TData::String1(TData::ProbeLine(k)); },
         [](int32_t k) { return TData::String2(TData::ProbeLine(k)); });
  }
  const T& At1(int32_t i) const { return Strings1[static_cast<size_t>(i - First)]; }
  const T& At2(int32_t i) const { return Strings2[static_cast<size_t>(i - First)]; }

 private:
  template <class TPick1, class TPick2>
  void Make(int32_t first, int32_t end, TPick1 pick1, TPick2 pick2) {
    First = first;
    Strings1.clear();
    Strings2.clear();
    for (int32_t i = first; i < end; ++i) {
      Strings1.emplace_back(std::string_view(Texts1[static_cast<size_t>(pick1(i))]));
      Strings2.emplace_back(std::string_view(Texts2[static_cast<size_t>(pick2(i))]));
    }
  }

  const std::vector<std::string>& Texts1;
  const std::vector<std::string>& Texts2;
  int32_t First = 0;
  std::vector<T> Strings1, Strings2;
};

// ---- One row of the printed table. ---------------------------------------------------------

struct TRow {
  std::string Workload;
  double Engine = kNoTime, Members = kNoTime, Sqlite = kNoTime, Plain = kNoTime;
  bool Bytes = false;  // figures are bytes per line, not milliseconds
  double DuckOne = kNoTime, DuckAll = kNoTime;  // DuckDB with one thread, with all
};

std::vector<TRow> Rows;

TRow& RowFor(const std::string& workload, bool bytes = false) {
  for (TRow& row : Rows)
    if (row.Workload == workload) return row;
  Rows.push_back({workload, kNoTime, kNoTime, kNoTime, kNoTime, bytes, kNoTime, kNoTime});
  return Rows.back();
}

std::string Figure(double value, bool bytes) {
  // Any negative value is taken as missing, not just kNoTime. Times are rounded to whole
  // milliseconds, so 0.4 prints as "0", while 12.34 bytes prints as "12.3".
  if (value < 0) return "n/a";
  char text[32];
  std::snprintf(text, sizeof text, bytes ? "%.1f" : "%.0f", value);
  return text;
}

std::string Ratio(double value, double peer) {
  if (value < 0 || peer <= 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.2fx", value / peer);
  return text;
}

void PrintTable() {
  std::printf("\n%-34s %9s %9s %9s %9s  %8s %8s %8s\n", "workload (ms, or bytes per line)",
              "engine", "members", "SQLite", "C++", "eng/SQL", "mem/SQL", "C++/SQL");
  for (const TRow& row : Rows) {
    std::printf("%-34s %9s %9s %9s %9s  %8s %8s %8s\n", row.Workload.c_str(),
                Figure(row.Engine, row.Bytes).c_str(), Figure(row.Members, row.Bytes).c_str(),
                Figure(row.Sqlite, row.Bytes).c_str(), Figure(row.Plain, row.Bytes).c_str(),
                Ratio(row.Engine, row.Sqlite).c_str(), Ratio(row.Members, row.Sqlite).c_str(),
                Ratio(row.Plain, row.Sqlite).c_str());
  }
  bool anyDuck = false;
  for (const TRow& row : Rows) anyDuck |= row.DuckOne >= 0 || row.DuckAll >= 0;
  if (!anyDuck) return;
  std::printf("\n%-34s %9s %9s %9s %9s  %8s %8s %8s %8s\n", "DuckDB (ms)", "engine", "members",
              "1 thread", "all", "eng/1", "mem/1", "eng/all", "mem/all");
  for (const TRow& row : Rows) {
    if (row.DuckOne < 0 && row.DuckAll < 0) continue;
    std::printf("%-34s %9s %9s %9s %9s  %8s %8s %8s %8s\n", row.Workload.c_str(),
                Figure(row.Engine, false).c_str(), Figure(row.Members, false).c_str(),
                Figure(row.DuckOne, false).c_str(), Figure(row.DuckAll, false).c_str(),
                Ratio(row.Engine, row.DuckOne).c_str(), Ratio(row.Members, row.DuckOne).c_str(),
                Ratio(row.Engine, row.DuckAll).c_str(), Ratio(row.Members, row.DuckAll).c_str());
  }
}

const char* const kFill = "fill";
const char* const kIndexString = "index build, string";
const char* const kIndexNumber = "index build, number";
const char* const kFindString = "100 000 look-ups, string";
const char* const kFindNumber = "100 000 look-ups, number";
const char* const kGetValue = "100 000 reads of one cell";
const char* const kSort = "sort (string, number desc)";
const char* const kTotals = "totals into 10 000 groups";
const char* const kTotalsFixed = "totals, fixed set of the groups";
const char* const kTotalsObject = "totals of the object column";
const char* const kSaveLoad = "save + load";
const char* const kBytesCells = "bytes: cells + line maps";
const char* const kBytesPool = "bytes: string pool";
const char* const kBytesIndexString = "bytes: index, string";
const char* const kBytesIndexNumber = "bytes: index, number";
const char* const kFillObject = "fill, object column";
const char* const kFillLetters = "fill, 117 649 three-letter texts";
const char* const kFillSymbols = "fill, 117 649 three-symbol texts";

// ---- Morvanix through the engine. ------------------------------------------------------------

uint64_t ListBytes(const TBaseList& list) {
  // Capacity and not the number of elements in use, so room reserved ahead counts too. Both
  // factors are widened before the multiplication, which keeps the product from overflowing 32
  // bits.
  return static_cast<uint64_t>(list.GetCapacity()) * static_cast<uint64_t>(list.GetElementSize());
}

void BenchEngine(const TData& data) {
  TValueTable* table = TValueTable::Create();
  TColumn& integer = table->ColumnAt(table->AddColumn("Целое"_1251, 0));
  TColumn& number = table->ColumnAt(table->AddColumn("Число"_1251, 1));
  TColumn& string1 = table->ColumnAt(table->AddColumn("Строка1"_1251, 2));
  TColumn& string2 = table->ColumnAt(table->AddColumn("Строка2"_1251, 2));
  TColumn& date = table->ColumnAt(table->AddColumn("Дата"_1251, 4));

  TFreshStrings<TVariant> fresh(data);
  RowFor(kFill).Engine = TimeBatches(
      kLines, [&](int32_t first, int32_t end) { fresh.Lines(first, end); },
      [&](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; ++i) {
          const int32_t line = table->AddLine();
          SetVariant(*table, line, integer, IntegerVariant(TData::Integer(i)));
          SetVariant(*table, line, number, NumberVariant(TData::Number(i)));
          SetVariant(*table, line, string1, fresh.At1(i).Get());
          SetVariant(*table, line, string2, fresh.At2(i).Get());
          SetVariant(*table, line, date, DateVariant(TData::Day(i)));
        }
        return true;
      });
  uint64_t cells = table->LineListBytes();
  for (int32_t i = 0; i < table->ColumnCount(); ++i) cells += ListBytes(table->ColumnAt(i));
  RowFor(kBytesCells, true).Engine = static_cast<double>(cells) / kLines;
  RowFor(kBytesPool, true).Engine = static_cast<double>(StringPool().MemoryBytes()) / kLines;

  RowFor(kIndexString).Engine = Time([&] {
    BuildIndex(*table, string1);
    return true;
  });
  RowFor(kIndexNumber).Engine = Time([&] {
    BuildIndex(*table, number);
    return true;
  });
  RowFor(kBytesIndexString, true).Engine = static_cast<double>(IndexMemoryBytes(string1)) / kLines;
  RowFor(kBytesIndexNumber, true).Engine = static_cast<double>(IndexMemoryBytes(number)) / kLines;

  int32_t missed = 0;
  RowFor(kFindString).Engine = TimeBatches(
      kLookups, [&](int32_t first, int32_t end) { fresh.Probes(first, end); },
      [&](int32_t first, int32_t end) {
        for (int32_t k = first; k < end; ++k)
          missed += FindByVariant(*table, string1, fresh.At1(k).Get(), nullptr, nullptr) < 0;
        return true;
      });
  RowFor(kFindNumber).Engine = Time([&] {
    for (int32_t k = 0; k < kLookups; ++k) {
      const VARIANT probe = NumberVariant(TData::Number(TData::ProbeLine(k)));
      missed += FindByVariant(*table, number, probe, nullptr, nullptr) < 0;
    }
    return true;
  });
  RowFor(kGetValue).Engine = Time([&] {
    TVariant value;
    for (int32_t k = 0; k < kLookups; ++k)
      GetVariant(*table, TData::ProbeLine(k), string2, value.Out());
    return true;
  });
  if (missed != 0) std::printf("engine: %d look-ups found nothing\n", missed);

  // An object column holds any value: even lines take the line's first string, odd lines its
  // number, each value kept once by the value manager.
  TColumn& object = table->ColumnAt(table->AddColumn("Объект"_1251, 3));
  RowFor(kFillObject).Engine = TimeBatches(
      kLines, [&](int32_t first, int32_t end) { fresh.Lines(first, end); },
      [&](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; ++i) {
          if (i % 2 == 0) {
            SetVariant(*table, i, object, fresh.At1(i).Get());
          } else {
            SetVariant(*table, i, object, NumberVariant(TData::Number(i)));
          }
        }
        return true;
      });

  // The groups of the integer column, listed by a fixed set in another order, or found in the
  // source; the number column summed, or the object column.
  TValueTable* fixedSet = TValueTable::Create();
  TColumn& fixedGroup = fixedSet->ColumnAt(fixedSet->AddColumn("Целое"_1251, 0));
  for (int32_t k = kGroups - 1; k >= 0; --k)
    SetVariant(*fixedSet, fixedSet->AddLine(), fixedGroup, IntegerVariant(k));
  auto timeTotals = [&](int32_t summedColumn, const TValueTable* fixed) {
    TValueTable* result = nullptr;
    return TimeWarm(
        [&] {
          TBaseList groups(4);
          TBaseList summed(4);
          const int32_t groupColumn = 0;
          groups.Add(&groupColumn);
          summed.Add(&summedColumn);
          result = Totals(*table, groups, summed, fixed);
          return true;
        },
        [&] { result->Destroy(); });
  };
  RowFor(kTotals).Engine = timeTotals(1, nullptr);
  RowFor(kTotalsFixed).Engine = timeTotals(1, fixedSet);
  RowFor(kTotalsObject).Engine = timeTotals(table->ColumnCount() - 1, nullptr);
  fixedSet->Destroy();
  RowFor(kSort).Engine = Time([&] {
    Sort(*table, "Строка1, Число-"_1251);
    return true;
  });

  table->Destroy();
}

// ---- Morvanix through the members, as the host calls them. -----------------------------------


// Parameters made once and refilled in place, as the host's engine fills its own array.
using TParams = platform::TSafeArray;

void BenchMembers(const TData& data) {
  testhost::THostSession host;
  TMemberTable table;
  if (!table) {
    std::printf("members: the component could not be made\n");
    return;
  }
  TVariant result;
  if (!table.Call(table.Method("НоваяКолонка"_1251), {"Целое"_1251, "Целое"_1251}, result) ||
      !table.Call(table.Method("НоваяКолонка"_1251), {"Число"_1251, "Число"_1251}, result) ||
      !table.Call(table.Method("НоваяКолонка"_1251), {"Строка1, Строка2"_1251, "Строка"_1251},
                  result) ||
      !table.Call(table.Method("НоваяКолонка"_1251), {"Дата"_1251, "Дата"_1251}, result)) {
    std::printf("members: the columns could not be made\n");
    return;
  }
  const long newLine = table.Method("НоваяСтрока"_1251);
  const long integer = table.Property("Целое"_1251);
  const long number = table.Property("Число"_1251);
  const long string1 = table.Property("Строка1"_1251);
  const long string2 = table.Property("Строка2"_1251);
  const long date = table.Property("Дата"_1251);

  TParams newLineParams(1);
  newLineParams.Put(0, TVariant().Get());
  TFreshStrings<TVariant> fresh(data);
  RowFor(kFill).Members = TimeBatches(
      kLines, [&](int32_t first, int32_t end) { fresh.Lines(first, end); },
      [&](int32_t first, int32_t end) {
    bool ok = true;
    VARIANT value;
    for (int32_t i = first; i < end; ++i) {
      ok &= table->CallFunction(newLine, result.Out(), newLineParams.Ptr()) == S_OK;
      value = IntegerVariant(TData::Integer(i));
      ok &= table->WriteProperty(integer, &value) == S_OK;
      value = NumberVariant(TData::Number(i));
      ok &= table->WriteProperty(number, &value) == S_OK;
      value = fresh.At1(i).Get();
      ok &= table->WriteProperty(string1, &value) == S_OK;
      value = fresh.At2(i).Get();
      ok &= table->WriteProperty(string2, &value) == S_OK;
      value = DateVariant(TData::Day(i));
      ok &= table->WriteProperty(date, &value) == S_OK;
    }
    return ok;
  });

  const long index = table.Method("Индекс"_1251);
  RowFor(kIndexString).Members = Time([&] { return table.Call(index, {"Строка1"_1251, 1}, result); });
  RowFor(kIndexNumber).Members = Time([&] { return table.Call(index, {"Число"_1251, 1}, result); });

  // The host fills the arguments of each call before making it; that is not the component's
  // work, so each batch's arguments are put in their arrays before the batch is timed.
  const long findValue = table.Method("НайтиЗначение"_1251);
  std::vector<std::unique_ptr<TParams>> findParams;
  for (int32_t k = 0; k < kBatchLines; ++k) findParams.push_back(std::make_unique<TParams>(2));
  auto lookups = [&](const TVariant& column, const std::function<VARIANT(int32_t)>& probe,
                     const std::function<void(int32_t, int32_t)>& prepare) {
    return TimeBatches(
        kLookups,
        [&](int32_t first, int32_t end) {
          prepare(first, end);
          for (int32_t k = first; k < end; ++k) {
            findParams[static_cast<size_t>(k - first)]->Put(0, column.Get());
            findParams[static_cast<size_t>(k - first)]->Put(1, probe(k));
          }
        },
        [&](int32_t first, int32_t end) {
          for (int32_t k = first; k < end; ++k) {
            if (table->CallFunction(findValue, result.Out(), findParams[static_cast<size_t>(k - first)]->Ptr()) != S_OK)
              return false;
          }
          return true;
        });
  };
  const TVariant stringColumn("Строка1"_1251);
  const TVariant numberColumn("Число"_1251);
  RowFor(kFindString).Members = lookups(
      stringColumn, [&](int32_t k) { return fresh.At1(k).Get(); },
      [&](int32_t first, int32_t end) { fresh.Probes(first, end); });
  RowFor(kFindNumber).Members = lookups(
      numberColumn, [&](int32_t k) { return NumberVariant(TData::Number(TData::ProbeLine(k))); },
      [](int32_t, int32_t) {});

  const long getValue = table.Method("ПолучитьЗначение"_1251);
  TParams getParams(2);
  const TVariant readColumn("Строка2"_1251);
  getParams.Put(1, readColumn.Get());
  RowFor(kGetValue).Members = Time([&] {
    for (int32_t k = 0; k < kLookups; ++k) {
      getParams.Put(0, IntegerVariant(TData::ProbeLine(k) + 1));
      if (table->CallFunction(getValue, result.Out(), getParams.Ptr()) != S_OK) return false;
    }
    return true;
  });

  const long getTotals = table.Method("ПолучитьИтоги"_1251);
  RowFor(kTotals).Members = TimeWarm(
      [&] { return table.Call(getTotals, {"Целое"_1251, "Число"_1251}, result); },
      [&] { result.Out(); });
  RowFor(kSort).Members =
      Time([&] { return table.Run(table.Method("Сортировать"_1251), {"Строка1, Число-"_1251}); });

  const std::string file = "morvanix-bench.mxt";
  RowFor(kSaveLoad).Members = Time([&] {
    if (!table.Call(table.Method("Выгрузить"_1251), {TVariant(std::string_view(file))}, result)) return false;
    TMemberTable loaded;
    return loaded && loaded.Call(loaded.Method("Загрузить"_1251), {TVariant(std::string_view(file))}, result);
  });
  std::remove(file.c_str());
  std::remove((file + ".bak").c_str());
  // Members not available yet answer with a message each; their rows show n/a.
  if (!host.Errors().empty()) std::printf("members: %zu messages\n", host.Errors().size());
}

// ---- Morvanix on texts that differ only in symbols. ------------------------------------------
//
// A string column filled with every three-byte text over 49 bytes: once over letters (a-z and
// а-ц), once over the bytes of 0x80-0xBF that are no capitals («»–—№ё“” and the like), where a
// hash that folds letter case coarsely would send every text to one place of the pool. Each fill
// starts with an empty pool (no other table lives); both take about the same time.

constexpr int32_t kFloodBytes = 49;
constexpr int32_t kFloodLines = kFloodBytes * kFloodBytes * kFloodBytes;

// The 49 bytes of one fill: a-z and а-ц, or the small forms and the bytes without case of
// 0x80-0xBF.
std::string FloodAlphabet(bool symbols) {
  std::string alphabet;
  if (symbols) {
    for (int c = 0x80; c < 0xC0 && static_cast<int32_t>(alphabet.size()) < kFloodBytes; ++c)
      if (platform::LowerChar(static_cast<uint8_t>(c)) == c) alphabet += static_cast<char>(c);
    return alphabet;
  }
  for (int c = 'a'; c <= 'z'; ++c) alphabet += static_cast<char>(c);
  for (int c = 0xE0; static_cast<int32_t>(alphabet.size()) < kFloodBytes; ++c)
    alphabet += static_cast<char>(c);
  return alphabet;
}

// The texts of one fill, line by line, as the strings of the fills above are made: fresh BSTR
// variants before each batch.
class TFloodTexts {
 public:
  explicit TFloodTexts(bool symbols) : Alphabet(FloodAlphabet(symbols)) {}
  void Lines(int32_t first, int32_t end) {
    First = first;
    Texts.clear();
    for (int32_t i = first; i < end; ++i) {
      const char text[3] = {Alphabet[static_cast<size_t>(i % kFloodBytes)],
                            Alphabet[static_cast<size_t>(i / kFloodBytes % kFloodBytes)],
                            Alphabet[static_cast<size_t>(i / (kFloodBytes * kFloodBytes))]};
      Texts.emplace_back(std::string_view(text, sizeof text));
    }
  }
  const TVariant& At(int32_t i) const { return Texts[static_cast<size_t>(i - First)]; }

 private:
  std::string Alphabet;
  int32_t First = 0;
  std::vector<TVariant> Texts;
};

double FloodEngine(bool symbols) {
  TValueTable* table = TValueTable::Create();
  TColumn& column = table->ColumnAt(table->AddColumn("Строка"_1251, 2));
  TFloodTexts texts(symbols);
  const double ms = TimeBatches(
      kFloodLines, [&](int32_t first, int32_t end) { texts.Lines(first, end); },
      [&](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; ++i)
          SetVariant(*table, table->AddLine(), column, texts.At(i).Get());
        return true;
      });
  if (StringPool().Count() != kFloodLines + 1)
    std::printf("flood: different texts share an entry\n");
  table->Destroy();
  return ms;
}

double FloodMembers(bool symbols) {
  TMemberTable table;
  TVariant result;
  if (!table) return kNoTime;
  if (!table.Call(table.Method("НоваяКолонка"_1251), {"Строка"_1251, "Строка"_1251}, result))
    return kNoTime;
  const long newLine = table.Method("НоваяСтрока"_1251);
  const long column = table.Property("Строка"_1251);
  TParams newLineParams(1);
  newLineParams.Put(0, TVariant().Get());
  TFloodTexts texts(symbols);
  return TimeBatches(
      kFloodLines, [&](int32_t first, int32_t end) { texts.Lines(first, end); },
      [&](int32_t first, int32_t end) {
        bool ok = true;
        for (int32_t i = first; i < end; ++i) {
          ok &= table->CallFunction(newLine, result.Out(), newLineParams.Ptr()) == S_OK;
          VARIANT value = texts.At(i).Get();
          ok &= table->WriteProperty(column, &value) == S_OK;
        }
        return ok;
      });
}

void BenchFlood(bool engine, bool members) {
  testhost::THostSession host;
  for (bool symbols : {false, true}) {
    TRow& row = RowFor(symbols ? kFillSymbols : kFillLetters);
    if (engine) row.Engine = FloodEngine(symbols);
    if (members) row.Members = FloodMembers(symbols);
  }
}

// ---- SQLite in memory. -----------------------------------------------------------------------

#if MORVANIX_HAVE_SQLITE

class TSqlite {
 public:
  TSqlite() { sqlite3_open(":memory:", &Db); }
  TSqlite(const TSqlite&) = delete;
  TSqlite& operator=(const TSqlite&) = delete;
  // sqlite3_close refuses while a prepared statement is still open, so each statement from Prepare
  // has to be finalized before this object ends.
  ~TSqlite() { sqlite3_close(Db); }
  bool Exec(const char* sql) const { return sqlite3_exec(Db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
  // The caller owns the statement and finalizes it. SQL that doesn't compile gives null, which
  // sqlite3_step answers with an error code and sqlite3_finalize accepts.
  sqlite3_stmt* Prepare(const char* sql) const {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(Db, sql, -1, &statement, nullptr);
    return statement;
  }
  // Steps through every result row of sql; false on an error.
  bool Walk(const char* sql) const {
    sqlite3_stmt* statement = Prepare(sql);
    int rc;
    // SQLite produces result rows as they are stepped to, so the query is done only when the last
    // has been fetched. The loop ends on SQLITE_DONE or on an error, and rc tells them apart after
    // the statement is gone.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
  }
  sqlite3* Get() const { return Db; }

 private:
  sqlite3* Db = nullptr;
};

void BindText(sqlite3_stmt* statement, int at, const std::string& text) {
  // SQLITE_STATIC means that SQLite keeps the pointer and makes no copy on binding, so text has to
  // stay unchanged until the statement has been stepped and reset. The strings in TFreshStrings
  // do, as they last for the batch.
  sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

void BenchSqlite(const TData& data) {
  TSqlite db;
  db.Exec("CREATE TABLE t(i INTEGER, n REAL, s1 TEXT, s2 TEXT, d INTEGER)");
  const sqlite3_int64 empty = sqlite3_memory_used();
  TFreshStrings<std::string> fresh(data);
  sqlite3_stmt* insert = nullptr;
  RowFor(kFill).Sqlite = TimeBatches(
      kLines, [&](int32_t first, int32_t end) { fresh.Lines(first, end); },
      [&](int32_t first, int32_t end) {
        if (first == 0) {
          insert = db.Prepare("INSERT INTO t VALUES(?, ?, ?, ?, ?)");
          db.Exec("BEGIN");
        }
        for (int32_t i = first; i < end; ++i) {
          sqlite3_bind_int(insert, 1, TData::Integer(i));
          sqlite3_bind_double(insert, 2, TData::Number(i));
          BindText(insert, 3, fresh.At1(i));
          BindText(insert, 4, fresh.At2(i));
          sqlite3_bind_int(insert, 5, TData::Day(i));
          sqlite3_step(insert);
          sqlite3_reset(insert);
        }
        if (end == kLines) {
          db.Exec("COMMIT");
          sqlite3_finalize(insert);
        }
        return true;
      });
  const sqlite3_int64 filled = sqlite3_memory_used();
  RowFor(kBytesCells, true).Sqlite = static_cast<double>(filled - empty) / kLines;
  RowFor(kIndexString).Sqlite = Time([&] { return db.Exec("CREATE INDEX t_s1 ON t(s1)"); });
  const sqlite3_int64 indexed = sqlite3_memory_used();
  RowFor(kIndexNumber).Sqlite = Time([&] { return db.Exec("CREATE INDEX t_n ON t(n)"); });
  RowFor(kBytesIndexString, true).Sqlite = static_cast<double>(indexed - filled) / kLines;
  RowFor(kBytesIndexNumber, true).Sqlite =
      static_cast<double>(sqlite3_memory_used() - indexed) / kLines;

  int32_t missed = 0;
  auto lookups = [&](const char* sql, const std::function<void(sqlite3_stmt*, int32_t)>& bind,
                     const std::function<void(int32_t, int32_t)>& prepare =
                         [](int32_t, int32_t) {}) {
    sqlite3_stmt* find = db.Prepare(sql);
    const double ms = TimeBatches(kLookups, prepare, [&](int32_t first, int32_t end) {
      for (int32_t k = first; k < end; ++k) {
        bind(find, k);
        missed += sqlite3_step(find) != SQLITE_ROW;
        sqlite3_reset(find);
      }
      return true;
    });
    sqlite3_finalize(find);
    return ms;
  };
  RowFor(kFindString).Sqlite = lookups(
      "SELECT rowid FROM t WHERE s1 = ? LIMIT 1",
      [&](sqlite3_stmt* find, int32_t k) { BindText(find, 1, fresh.At1(k)); },
      [&](int32_t first, int32_t end) { fresh.Probes(first, end); });
  RowFor(kFindNumber).Sqlite =
      lookups("SELECT rowid FROM t WHERE n = ? LIMIT 1", [&](sqlite3_stmt* find, int32_t k) {
        sqlite3_bind_double(find, 1, TData::Number(TData::ProbeLine(k)));
      });
  db.Exec("CREATE TABLE o(v)");
  sqlite3_stmt* insertObject = db.Prepare("INSERT INTO o VALUES(?)");
  db.Exec("BEGIN");
  RowFor(kFillObject).Sqlite = TimeBatches(
      kLines, [&](int32_t first, int32_t end) { fresh.Lines(first, end); },
      [&](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; ++i) {
          if (i % 2 == 0) {
            BindText(insertObject, 1, fresh.At1(i));
          } else {
            sqlite3_bind_double(insertObject, 1, TData::Number(i));
          }
          sqlite3_step(insertObject);
          sqlite3_reset(insertObject);
        }
        return true;
      });
  db.Exec("COMMIT");
  sqlite3_finalize(insertObject);
  RowFor(kGetValue).Sqlite =
      lookups("SELECT s2 FROM t WHERE rowid = ?", [&](sqlite3_stmt* find, int32_t k) {
        sqlite3_bind_int(find, 1, TData::ProbeLine(k) + 1);
      });
  if (missed != 0) std::printf("SQLite: %d look-ups found nothing\n", missed);

  RowFor(kSort).Sqlite = Time([&] { return db.Walk("SELECT rowid FROM t ORDER BY s1, n DESC"); });
  RowFor(kTotals).Sqlite = TimeWarm([&] { return db.Walk("SELECT i, SUM(n) FROM t GROUP BY i"); });

  const char* const file = "sqlite-bench.db";
  RowFor(kSaveLoad).Sqlite = Time([&] {
    auto copy = [](sqlite3* to, sqlite3* from) {
      sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
      if (backup == nullptr) return false;
      sqlite3_backup_step(backup, -1);
      return sqlite3_backup_finish(backup) == SQLITE_OK;
    };
    sqlite3* disk = nullptr;
    sqlite3_open(file, &disk);
    bool ok = copy(disk, db.Get());
    TSqlite loaded;
    ok = ok && copy(loaded.Get(), disk);
    sqlite3_close(disk);
    return ok;
  });
  std::remove(file);
}

#else

void BenchSqlite(const TData&) { std::printf("SQLite: not in this build\n"); }

#endif

// ---- DuckDB in memory. -----------------------------------------------------------------------

#if MORVANIX_HAVE_DUCKDB

class TDuckDb {
 public:
  TDuckDb() {
    if (duckdb_open(nullptr, &Database) == DuckDBSuccess) duckdb_connect(Database, &Connection);
  }
  TDuckDb(const TDuckDb&) = delete;
  TDuckDb& operator=(const TDuckDb&) = delete;
  ~TDuckDb() {
    if (Connection != nullptr) duckdb_disconnect(&Connection);
    if (Database != nullptr) duckdb_close(&Database);
  }
  explicit operator bool() const { return Connection != nullptr; }
  duckdb_connection Get() const { return Connection; }
  bool Exec(const char* sql) const {
    return duckdb_query(Connection, sql, nullptr) == DuckDBSuccess;
  }
  // Runs sql into a materialised result of expectedRows rows; false on an error.
  bool Walk(const char* sql, idx_t expectedRows) const {
    duckdb_result result{};
    const bool ok = duckdb_query(Connection, sql, &result) == DuckDBSuccess &&
                    duckdb_row_count(&result) == expectedRows;
    duckdb_destroy_result(&result);
    return ok;
  }

 private:
  duckdb_database Database = nullptr;
  duckdb_connection Connection = nullptr;
};

// Fill, sort and totals; texts go in as UTF-8, which DuckDB's strings must be, and dates as days
// since 1970.
void BenchDuckDb(const TData& data, bool allThreads) {
  TDuckDb db;
  const std::string threads =
      "SET threads = " + std::to_string(allThreads ? std::thread::hardware_concurrency() : 1);
  if (!db || !db.Exec(threads.c_str()) ||
      !db.Exec("CREATE TABLE t(i INTEGER, n DOUBLE, s1 VARCHAR, s2 VARCHAR, d DATE)")) {
    std::printf("DuckDB: the table could not be made\n");
    return;
  }
  constexpr int32_t kUnixEpochDay = 2440588;  // 01.01.1970 as a day number
  TFreshStrings<std::string> fresh(data, true);
  duckdb_appender appender = nullptr;
  if (duckdb_appender_create(db.Get(), nullptr, "t", &appender) != DuckDBSuccess) return;
  const double fill = TimeBatches(
      kLines, [&](int32_t first, int32_t end) { fresh.Lines(first, end); },
      [&](int32_t first, int32_t end) {
        bool ok = true;
        for (int32_t i = first; i < end; ++i) {
          const std::string& text1 = fresh.At1(i);
          const std::string& text2 = fresh.At2(i);
          ok &= duckdb_append_int32(appender, TData::Integer(i)) == DuckDBSuccess;
          ok &= duckdb_append_double(appender, TData::Number(i)) == DuckDBSuccess;
          ok &= duckdb_append_varchar_length(appender, text1.data(), text1.size()) == DuckDBSuccess;
          ok &= duckdb_append_varchar_length(appender, text2.data(), text2.size()) == DuckDBSuccess;
          ok &= duckdb_append_date(appender, {TData::Day(i) - kUnixEpochDay}) == DuckDBSuccess;
          ok &= duckdb_appender_end_row(appender) == DuckDBSuccess;
        }
        if (end == kLines) ok &= duckdb_appender_close(appender) == DuckDBSuccess;
        return ok;
      });
  duckdb_appender_destroy(&appender);
  const double sort =
      Time([&] { return db.Walk("SELECT rowid FROM t ORDER BY s1, n DESC", kLines); });
  const double totals =
      TimeWarm([&] { return db.Walk("SELECT i, SUM(n) FROM t GROUP BY i", kGroups); });
  (allThreads ? RowFor(kFill).DuckAll : RowFor(kFill).DuckOne) = fill;
  (allThreads ? RowFor(kSort).DuckAll : RowFor(kSort).DuckOne) = sort;
  (allThreads ? RowFor(kTotals).DuckAll : RowFor(kTotals).DuckOne) = totals;
}

#else

void BenchDuckDb(const TData&, bool) {}

#endif

// ---- Plain C++. ------------------------------------------------------------------------------

// Counts the bytes its containers take, for the bytes-per-line rows.
size_t PlainBytes = 0;

template <class T>
struct TCounting {
  using value_type = T;
  TCounting() = default;
  template <class U>
  TCounting(const TCounting<U>&) {}
  T* allocate(size_t n) {
    PlainBytes += n * sizeof(T);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) {
    PlainBytes -= n * sizeof(T);
    std::allocator<T>().deallocate(p, n);
  }
  // Any two are equal, which tells a container that memory taken through one may be freed through
  // another.
  template <class U>
  bool operator==(const TCounting<U>&) const { return true; }
};

template <class T>
using TVector = std::vector<T, TCounting<T>>;
template <class K>
using TMultiMap = std::unordered_multimap<K, uint32_t, std::hash<K>, std::equal_to<K>,
                                          TCounting<std::pair<const K, uint32_t>>>;

// Hashes std::string keys and looks them up by std::string_view alike.
struct TTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

void BenchPlain(const TData& data) {
  struct TColumns {
    TVector<int32_t> Integer, Day;
    TVector<double> Number;
    TVector<uint32_t> String1, String2;  // into the interned strings
    TVector<std::string_view> Strings;   // the interned strings, kept by Interned's keys
    std::unordered_map<std::string, uint32_t, TTextHash, std::equal_to<>,
                       TCounting<std::pair<const std::string, uint32_t>>>
        Interned;
    uint32_t Intern(std::string_view text) {
      const auto found = Interned.find(text);
      if (found != Interned.end()) return found->second;
      const auto id = static_cast<uint32_t>(Strings.size());
      Strings.push_back(Interned.emplace(std::string(text), id).first->first);
      return id;
    }
  } t;

  PlainBytes = 0;
  TFreshStrings<std::string> fresh(data);
  RowFor(kFill).Plain = TimeBatches(
      kLines, [&](int32_t first, int32_t end) { fresh.Lines(first, end); },
      [&](int32_t first, int32_t end) {
        for (int32_t i = first; i < end; ++i) {
          t.Integer.push_back(TData::Integer(i));
          t.Number.push_back(TData::Number(i));
          t.String1.push_back(t.Intern(fresh.At1(i)));
          t.String2.push_back(t.Intern(fresh.At2(i)));
          t.Day.push_back(TData::Day(i));
        }
        return true;
      });
  RowFor(kBytesCells, true).Plain = static_cast<double>(PlainBytes) / kLines;

  TMultiMap<std::string_view> byString;
  TMultiMap<double> byNumber;
  size_t before = PlainBytes;
  RowFor(kIndexString).Plain = Time([&] {
    for (uint32_t row = 0; row < kLines; ++row) byString.emplace(t.Strings[t.String1[row]], row);
    return true;
  });
  RowFor(kBytesIndexString, true).Plain = static_cast<double>(PlainBytes - before) / kLines;
  before = PlainBytes;
  RowFor(kIndexNumber).Plain = Time([&] {
    for (uint32_t row = 0; row < kLines; ++row) byNumber.emplace(t.Number[row], row);
    return true;
  });
  RowFor(kBytesIndexNumber, true).Plain = static_cast<double>(PlainBytes - before) / kLines;

  uint64_t seen = 0;
  RowFor(kFindString).Plain = TimeBatches(
      kLookups, [&](int32_t first, int32_t end) { fresh.Probes(first, end); },
      [&](int32_t first, int32_t end) {
        for (int32_t k = first; k < end; ++k) {
          auto at = byString.find(std::string_view(fresh.At1(k)));
          if (at != byString.end()) seen += at->second;
        }
        return true;
      });
  RowFor(kFindNumber).Plain = Time([&] {
    for (int32_t k = 0; k < kLookups; ++k) {
      auto at = byNumber.find(TData::Number(TData::ProbeLine(k)));
      if (at != byNumber.end()) seen += at->second;
    }
    return true;
  });
  RowFor(kGetValue).Plain = Time([&] {
    for (int32_t k = 0; k < kLookups; ++k) seen += t.Strings[t.String2[TData::ProbeLine(k)]].size();
    return true;
  });

  RowFor(kSort).Plain = Time([&] {
    std::vector<uint32_t> rows(kLines);
    for (uint32_t row = 0; row < kLines; ++row) rows[row] = row;
    std::sort(rows.begin(), rows.end(), [&](uint32_t a, uint32_t b) {
      const std::string_view x = t.Strings[t.String1[a]], y = t.Strings[t.String1[b]];
      if (x != y) return x < y;
      return t.Number[a] > t.Number[b];
    });
    seen += rows.front();
    return true;
  });
  RowFor(kTotals).Plain = TimeWarm([&] {
    std::unordered_map<int32_t, long double> totals;
    for (uint32_t row = 0; row < kLines; ++row) totals[t.Integer[row]] += t.Number[row];
    seen += totals.size();
    return true;
  });

  const char* const file = "plain-bench.bin";
  RowFor(kSaveLoad).Plain = Time([&] {
    std::FILE* out = std::fopen(file, "wb");
    if (out == nullptr) return false;
    auto write = [&](const auto& column) {
      std::fwrite(column.data(), sizeof(column[0]), column.size(), out);
    };
    write(t.Integer), write(t.Number), write(t.String1), write(t.String2), write(t.Day);
    for (std::string_view text : t.Strings) {
      const uint32_t size = static_cast<uint32_t>(text.size());
      std::fwrite(&size, sizeof size, 1, out);
      std::fwrite(text.data(), 1, size, out);
    }
    std::fclose(out);
    std::FILE* in = std::fopen(file, "rb");
    if (in == nullptr) return false;
    TColumns back;
    auto read = [&](auto& column) {
      column.resize(kLines);
      return std::fread(column.data(), sizeof(column[0]), kLines, in) == kLines;
    };
    bool ok = read(back.Integer) && read(back.Number) && read(back.String1) && read(back.String2) &&
              read(back.Day);
    std::vector<std::string> texts;
    uint32_t size = 0;
    while (ok && std::fread(&size, sizeof size, 1, in) == 1) {
      std::string text(size, '\0');
      ok = std::fread(text.data(), 1, size, in) == size;
      texts.push_back(std::move(text));
    }
    std::fclose(in);
    seen += texts.size();
    return ok;
  });
  std::remove(file);
  if (seen == 0) std::printf("C++: nothing seen\n");
}

}  // namespace

// Arguments name the sides to run (engine members sqlite plain duckdb), for profiling one of them;
// none runs them all.
int main(int argc, char** argv) {
  auto wanted = [&](const char* side) {
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
      if (std::strcmp(argv[i], side) == 0) return true;
    return false;
  };
  std::printf("%d lines: integer (%d values), number (distinct), two strings (%d values each), "
              "date\n",
              kLines, kGroups, kDistinctStrings);
  const TData data;
  testhost::LoadValueLibraryModules();  // the host has its value library before the component
  LibraryStart();
  if (wanted("engine")) BenchEngine(data);
  if (wanted("members")) BenchMembers(data);
  if (wanted("engine") || wanted("members")) BenchFlood(wanted("engine"), wanted("members"));
  if (wanted("sqlite")) BenchSqlite(data);
  if (wanted("plain")) BenchPlain(data);
  if (wanted("duckdb")) {
    BenchDuckDb(data, false);
    BenchDuckDb(data, true);
  }
  PrintTable();
  return 0;
}
