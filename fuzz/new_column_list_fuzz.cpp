// Fuzzes the parser of lists of columns to create. The first input byte picks the default type and
// the entry at which the receiver of the columns refuses (as a table refuses a duplicate name);
// the rest is the list. Every error must be the plain error, the refusal must arrive unchanged
// with the entries before it delivered, and every delivered entry must be an identifier with a
// type code. A list that parses is written back as "type: name, ..." and must parse to the same
// entries.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "columns/column_list.h"
#include "columns/column_type.h"
#include "platform/error.h"
#include "platform/text_1251.h"

namespace {

using namespace morvanix;
using namespace morvanix::literals;

constexpr size_t kMaxText = 4096;
constexpr int32_t kNeverRefuse = 15;

struct TEntry {
  std::string Name;
  uint8_t ColumnType;
  bool operator==(const TEntry& other) const = default;
};

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

bool IsLetter(unsigned char c) {
  return c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0 || c == 0xA8 ||
         c == 0xB8;
}

bool IsIdentifier(std::string_view name) {
  if (name.empty() || !IsLetter(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name)
    if (!IsLetter(static_cast<unsigned char>(c)) && !(c >= '0' && c <= '9')) return false;
  return true;
}

// Parses text; answers whether it parsed, with the entries delivered before any error.
bool Parse(std::string_view text, std::string_view defaultType, int32_t refuseAt,
           std::vector<TEntry>& entries) {
  const std::string refusal("Отказ колонки"_1251);
  try {
    ParseNewColumnList(text, defaultType, [&](const std::string& name, uint8_t columnType) {
      if (static_cast<int32_t>(entries.size()) == refuseAt) throw EError(refusal);
      entries.push_back({name, columnType});
    });
  } catch (const EError& error) {
    Require(!error.Message().empty());
    if (error.Message() == refusal) Require(static_cast<int32_t>(entries.size()) == refuseAt);
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (size > kMaxText) size = kMaxText;
  static const std::string_view defaultTypes[] = {""_1251, "Число"_1251, "string"_1251,
                                                  "строкабр"_1251};
  const std::string_view defaultType = defaultTypes[data[0] & 3];
  const int32_t refuseAt = data[0] >> 4 == kNeverRefuse ? -1 : data[0] >> 4;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<TEntry> entries;
  const bool parsed = Parse(text, defaultType, refuseAt, entries);
  for (const TEntry& entry : entries) {
    Require(IsIdentifier(entry.Name));
    Require(text.find(entry.Name) != std::string_view::npos);
    Require(entry.ColumnType <= COLUMN_DATE);
  }
  if (!parsed) return 0;

  std::string written;
  for (const TEntry& entry : entries) {
    if (!written.empty()) written += ", ";
    written += std::string(ColumnTypeName(entry.ColumnType)) + ": " + entry.Name;
  }
  std::vector<TEntry> again;
  Require(Parse(written, ""_1251, -1, again));
  Require(again == entries);
  return 0;
}
