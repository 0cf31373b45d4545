// Fuzzes the column-list parser: the whole input is a column list resolved against a few fixed
// column names. Every error must be the plain error; on success every entry must be consistent.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "columns/column_list.h"
#include "platform/case_1251.h"
#include "platform/error.h"
#include "platform/text_1251.h"

namespace {

constexpr size_t kMaxText = 4096;

void Require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace morvanix;
  using namespace morvanix::literals;
  if (size > kMaxText) size = kMaxText;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> existing = {"A", std::string("Сумма"_1251), "b_2", std::string("ёж"_1251)};

  TColumnList list;
  try {
    ResolveColumnList(text, existing, list);
  } catch (const EError&) {
    return 0;  // what was made before the error is freed with the list
  }
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TStrCol& e = list.Entry(i);
    Require(list.Names().String(i) == e.Name && e.Name != "*");
    Require(e.ExistingIndex >= -1 && e.ExistingIndex < static_cast<int32_t>(existing.size()));
    if (e.ExistingIndex >= 0)
      Require(platform::SameText(existing[static_cast<size_t>(e.ExistingIndex)], e.Name));
    Require(e.ColumnType <= 4 || e.ColumnType == kNoColumnType);
  }
  Require(list.Aliases().Count() == list.Count());
  return 0;
}
