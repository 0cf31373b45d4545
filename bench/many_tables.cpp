// Many large tables in one process: TABLES tables (10 unless given; 0: as many as fit, at most
// 200) of LINES lines (1 000 000 unless given) by the five columns of the comparison benchmark,
// filled through the engine one after another and all kept. Prints, after each table, the time of
// its fill, the bytes of cells and line maps of all tables so far and the address space their
// lists have reserved; and, when a fill fails, its message and how many tables fitted. Asserts
// nothing; in the 32-bit build under Wine it shows how far the address space of one process goes.
//
//   many_tables [TABLES] [LINES]

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/utf8_text.h"
#include "platform/variant_value.h"
#include "columns/column_type.h"
#include "table/cell_conversion.h"
#include "table/column.h"
#include "table/value_table.h"

using namespace morvanix;
using namespace morvanix::literals;
using platform::TVariant;

namespace {

constexpr int32_t kDefaultTables = 10;
constexpr int32_t kMostTables = 200;
constexpr int32_t kDefaultLines = 1000000;
constexpr int32_t kDistinctStrings = 100000;

VARIANT Of(VARTYPE type, double number) {
  VARIANT v;
  v.vt = type;
  if (type == VT_I4) {
    v.lVal = static_cast<int32_t>(number);
  } else if (type == VT_R8) {
    v.dblVal = number;
  } else {
    v.date = number;
  }
  return v;
}

// The string value k of the texts, k taken modulo their count.
const VARIANT& TextOf(const std::vector<TVariant>& texts, int64_t k) {
  return texts[static_cast<size_t>(k % kDistinctStrings)].Get();
}

// Fills a new table of lines lines; answers it, or null with the message in failure.
TValueTable* Fill(int32_t lines, const std::vector<TVariant>& texts, std::string& failure) {
  TValueTable* table = TValueTable::Create();
  try {
    TColumn& integer = table->ColumnAt(table->AddColumn("Целое"_1251, COLUMN_INT));
    TColumn& number = table->ColumnAt(table->AddColumn("Число"_1251, COLUMN_NUMBER));
    TColumn& string1 = table->ColumnAt(table->AddColumn("Строка1"_1251, COLUMN_STRING));
    TColumn& string2 = table->ColumnAt(table->AddColumn("Строка2"_1251, COLUMN_STRING));
    TColumn& date = table->ColumnAt(table->AddColumn("Дата"_1251, COLUMN_DATE));
    for (int32_t i = 0; i < lines; ++i) {
      const int32_t line = table->AddLine();
      const int64_t n = i;
      SetVariant(*table, line, integer, Of(VT_I4, static_cast<double>(n * 13 % 10000)));
      SetVariant(*table, line, number, Of(VT_R8, static_cast<double>(n * 7919 % lines) * 0.25));
      SetVariant(*table, line, string1, TextOf(texts, n * 7919 + 3));
      SetVariant(*table, line, string2, TextOf(texts, n * 31 + 11));
      SetVariant(*table, line, date, Of(VT_DATE, 36526.0 + static_cast<double>(n % 3650)));
    }
  } catch (const EError& error) {
    failure = platform::TextToUtf8(error.Message());
    table->Destroy();
    return nullptr;
  }
  return table;
}

// The bytes of the lists of cells and lines of tables, and the address space they reserved.
void Sizes(const std::vector<TValueTable*>& tables, uint64_t& bytes, uint64_t& reserved) {
  bytes = 0;
  reserved = 0;
  for (const TValueTable* table : tables) {
    bytes += table->LineListBytes();
    reserved += table->Lines().ReservedBytes() + table->FreeRows().ReservedBytes();
    for (int32_t c = 0; c < table->ColumnCount(); ++c) {
      const TColumn& column = table->ColumnAt(c);
      bytes += static_cast<uint64_t>(column.GetCapacity()) *
               static_cast<uint64_t>(column.GetElementSize());
      reserved += column.ReservedBytes();
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int32_t wanted = argc > 1 ? std::atoi(argv[1]) : kDefaultTables;
  const int32_t lines = argc > 2 ? std::atoi(argv[2]) : kDefaultLines;
  if (wanted < 0 || lines <= 0) {
    std::fprintf(stderr, "many_tables: TABLES must be 0 or more, LINES more than 0\n");
    return 2;
  }
  const int32_t most = wanted == 0 ? kMostTables : wanted;
  std::vector<TVariant> texts;
  for (int32_t k = 0; k < kDistinctStrings; ++k)
    texts.emplace_back(std::string_view(std::string("Покупатель номер "_1251) + std::to_string(k)));

  std::printf("tables of %d lines: integer, number, two strings (%d values), date\n\n", lines,
              kDistinctStrings);
  std::printf("%-6s %10s %14s %14s\n", "table", "fill (s)", "cells (MB)", "reserved (MB)");
  std::vector<TValueTable*> tables;
  std::string failure;
  while (static_cast<int32_t>(tables.size()) < most) {
    const auto start = std::chrono::steady_clock::now();
    TValueTable* table = Fill(lines, texts, failure);
    if (table == nullptr) break;
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    tables.push_back(table);
    uint64_t bytes = 0, reserved = 0;
    Sizes(tables, bytes, reserved);
    std::printf("%-6zu %10.2f %14.1f %14.1f\n", tables.size(), seconds.count(), bytes / 1048576.0,
                reserved / 1048576.0);
    std::fflush(stdout);
  }
  if (!failure.empty())
    std::printf("\ntable %zu failed: %s\n", tables.size() + 1, failure.c_str());
  std::printf("%zu tables of %d lines fitted\n", tables.size(), lines);
  for (TValueTable* table : tables) table->Destroy();
  return 0;
}
