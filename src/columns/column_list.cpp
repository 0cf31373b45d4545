#include "columns/column_list.h"

#include <memory>
#include <string>

#include "platform/case_1251.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/text_format.h"
#include "platform/text_scan.h"
#include "regex/manager_re.h"

namespace morvanix {

using namespace morvanix::literals;

std::string_view ColumnIdentifierPattern() { return R"([_a-zа-яё][_a-zа-яё0-9]*)"_1251; }

namespace {

constexpr size_t kMessageRestLimit = 1000000;

// An entry: "*" (group 1), or a column (group 2: identifier or number) with an optional type part
// (group 3) and alias part (group 4); then an optional comma (group 5).
std::string EntryPattern() {
  const std::string identifier(ColumnIdentifierPattern());
  std::string pattern(R"(\s*(??(\*)|()"_1251);
  pattern += identifier;
  pattern += R"(|[0-9]+)(??\s*:\s*()"_1251;
  pattern += identifier;
  pattern += R"())?(??\s+(??как|as)\s+()"_1251;
  pattern += identifier;
  pattern += R"())?)\s*(,)?)"_1251;
  return pattern;
}

// One entry of a list of columns to create: an optional type before ":" (group 1), the column
// name (group 2) and an optional comma (group 3).
std::string NewColumnEntryPattern() {
  const std::string identifier(ColumnIdentifierPattern());
  std::string pattern(R"(\s*(??()"_1251);
  pattern += identifier;
  pattern += R"()\s*:)?\s*()"_1251;
  pattern += identifier;
  pattern += R"()\s*(,?))"_1251;
  return pattern;
}

std::string Rest(std::string_view text, size_t from, size_t limit = kMessageRestLimit) {
  return std::string(text.substr(from < text.size() ? from : text.size(), limit));
}

// The whole rest of a list of columns to create, which its messages quote uncut.
std::string WholeRest(std::string_view text, int32_t from) {
  return Rest(text, static_cast<size_t>(from), std::string_view::npos);
}

[[noreturn]] void Fail(std::string_view message, std::string_view subject) {
  throw EError(std::string(message) + std::string(subject));
}

int32_t IndexOfName(const std::vector<std::string>& names, std::string_view name) {
  for (size_t i = 0; i < names.size(); ++i)
    if (platform::SameText(names[i], name)) return static_cast<int32_t>(i);
  return -1;
}

// A run of decimal digits that fits 32 bits, or -1.
int64_t ColumnNumber(std::string_view name) {
  if (name.empty()) return -1;
  int64_t value = 0;
  for (char c : name) {
    if (!platform::IsDigit(c)) return -1;
    value = value * 10 + (c - '0');
    if (value > INT32_MAX) return -1;
  }
  return value;
}

}  // namespace

// --- TColumnList ---

TStrCol& TColumnList::AddEntry(std::string_view name, uint8_t columnType, std::string_view alias) {
  auto entry = std::make_unique<TStrCol>();
  entry->Name = name;
  entry->ColumnType = columnType;
  entry->Alias = alias;
  Records.push_back(std::move(entry));
  TStrCol& added = *Records.back();
  try {
    NameList.Add(name, &added);
  } catch (...) {
    Records.pop_back();  // not listed, so the records stay in the order of the names
    throw;
  }
  return added;
}

void TColumnList::AddAlias(TStrCol& entry) { AliasList.Add(entry.Alias, &entry); }

void TColumnList::RenameEntry(int32_t index, std::string_view name) {
  NameList.SetString(index, name);
  NameList.Object(index)->Name = name;
}

void TColumnList::DeleteEntry(int32_t index) {
  TStrCol* entry = NameList.Object(index);
  for (int32_t i = AliasList.Count() - 1; i >= 0; --i)
    if (AliasList.Object(i) == entry) AliasList.Delete(i);
  NameList.Delete(index);
  Records.erase(Records.begin() + index);
}

void TColumnList::Clear() {
  AliasList.Clear();
  NameList.Clear();
  Records.clear();
}

// --- parsing and resolution ---

void ParseColumnList(std::string_view text, TColumnList& list) {
  if (text.empty()) return;
  TManagerRE re;
  TProgRE* space = re.Compile(R"(\s*)"_1251);
  TProgRE* entry = re.Compile(EntryPattern());
  const auto length = static_cast<int32_t>(text.size() > INT32_MAX ? INT32_MAX : text.size());
  re.SetInput(text.data(), length);
  re.Match(*space);

  while (re.Position() < re.InputLength()) {
    if (!re.Match(*entry))
      Fail("Неверный синтаксис колонки: "_1251, Rest(text, static_cast<size_t>(re.Position())));
    std::string name;
    std::string alias;
    uint8_t columnType = kNoColumnType;
    if (entry->GroupMatched(1)) {
      if (entry->GroupMatched(5))
        Fail("Неверный синтаксис колонки: "_1251,
             Rest(text, static_cast<size_t>(entry->GroupStart(5) - text.data())));
      name = alias = "*";
    } else {
      name = entry->GroupText(2);
      alias = entry->GroupMatched(4) ? entry->GroupText(4) : name;
      if (entry->GroupMatched(3)) columnType = ColumnTypeCode(entry->GroupText(3));
    }
    if (list.Names().Contains(name)) Fail("Дублирование имени: "_1251, name);
    if (list.Aliases().Contains(alias)) Fail("Дублирование алиаса: "_1251, alias);

    TStrCol& column = list.AddEntry(name, columnType, alias);
    if (name == "*") break;
    list.AddAlias(column);
    if (!entry->GroupMatched(5)) break;
  }
  if (re.Position() < re.InputLength())
    Fail("Неверный синтаксис: "_1251, Rest(text, static_cast<size_t>(re.Position())));
}

void ResolveColumnList(std::string_view text, const std::vector<std::string>& existing,
                       TColumnList& list) {
  ParseColumnList(text, list);

  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::string name = list.Names().String(i);
    if (name == "*" || IndexOfName(existing, name) >= 0) continue;
    const int64_t number = ColumnNumber(name);
    if (number < 0) {
      std::string known;
      for (size_t k = 0; k < existing.size(); ++k) {
        if (k > 0) known += ',';
        known += existing[k];
      }
      throw EError(
          platform::FormatText("Колонка не найдена: %s (существующие=%s)"_1251, name, known));
    }
    if (number < 1 || number > static_cast<int64_t>(existing.size()))
      Fail("Неверный номер колонки: "_1251, name);
    list.RenameEntry(i, existing[static_cast<size_t>(number - 1)]);
  }

  const int32_t last = list.Count() - 1;
  if (last >= 0 && list.Names().String(last) == "*") {
    list.DeleteEntry(last);
    for (const std::string& name : existing) {
      if (list.Names().Contains(name)) continue;
      if (list.Aliases().Contains(name)) Fail("Дублирование алиасов: "_1251, name);
      list.AddAlias(list.AddEntry(name, kNoColumnType, name));
    }
  }

  for (int32_t i = 0; i < list.Count(); ++i)
    list.Entry(i).ExistingIndex = IndexOfName(existing, list.Entry(i).Name);
}

void ParseNewColumnList(std::string_view text, std::string_view defaultType,
                        const TNewColumnSink& addColumn) {
  TManagerRE re;
  TProgRE* entry = re.Compile(NewColumnEntryPattern());
  const auto length = static_cast<int32_t>(text.size() > INT32_MAX ? INT32_MAX : text.size());
  re.SetInput(text.data(), length);

  std::string currentType(defaultType);
  while (re.Position() < re.InputLength()) {
    const int32_t entryStart = re.Position();
    if (!re.Match(*entry)) Fail("Неверный синтаксис колонки: "_1251, WholeRest(text, entryStart));
    const std::string name = entry->GroupText(2);
    if (entry->GroupMatched(1)) currentType = entry->GroupText(1);
    if (currentType.empty())
      Fail("Неопределен тип создаваемой колонки: "_1251, WholeRest(text, re.Position()));
    addColumn(name, ColumnTypeCode(currentType));
    if (!entry->GroupMatched(3)) break;
  }
  if (re.Position() < re.InputLength())
    Fail("Пропущена запятая: "_1251, WholeRest(text, re.Position()));
}

}  // namespace morvanix
