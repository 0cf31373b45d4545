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

// The position of the first of names equal to each name, without regard to case.
class TNamePositions {
 public:
  explicit TNamePositions(const std::vector<std::string>& names) {
    for (size_t i = 0; i < names.size(); ++i)
      Positions.FindOrAdd(names[i], static_cast<int32_t>(i));
  }
  // The position of name, or -1.
  int32_t Of(std::string_view name) const {
    const int32_t* position = Positions.Find(name);
    return position == nullptr ? -1 : *position;
  }

 private:
  TNameMap Positions;
};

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

bool TColumnList::Listed(const TNameMap& uses, std::string_view text) {
  const int32_t* count = uses.Find(text);
  return count != nullptr && *count > 0;
}

void TColumnList::Unlist(TNameMap& uses, std::string_view text) {
  if (int32_t* count = uses.Find(text)) --*count;
}

TStrCol& TColumnList::AddEntry(std::string_view name, uint8_t columnType, std::string_view alias) {
  auto entry = std::make_unique<TStrCol>();
  entry->Name = name;
  entry->ColumnType = columnType;
  entry->Alias = alias;
  int32_t& uses = NameUses.FindOrAdd(name, 0);
  Records.push_back(std::move(entry));
  TStrCol& added = *Records.back();
  try {
    NameList.Add(name, &added);
  } catch (...) {
    Records.pop_back();  // not listed, so the records stay in the order of the names
    throw;
  }
  ++uses;
  return added;
}

void TColumnList::AddAlias(TStrCol& entry) {
  int32_t& uses = AliasUses.FindOrAdd(entry.Alias, 0);
  AliasList.Add(entry.Alias, &entry);
  ++uses;
}

void TColumnList::RenameEntry(int32_t index, std::string_view name) {
  const std::string old = NameList.String(index);
  int32_t& uses = NameUses.FindOrAdd(name, 0);
  NameList.SetString(index, name);
  NameList.Object(index)->Name = name;
  ++uses;
  Unlist(NameUses, old);
}

void TColumnList::DeleteEntry(int32_t index) {
  TStrCol* entry = NameList.Object(index);
  for (int32_t i = AliasList.Count() - 1; i >= 0; --i) {
    if (AliasList.Object(i) != entry) continue;
    Unlist(AliasUses, AliasList.String(i));
    AliasList.Delete(i);
  }
  Unlist(NameUses, NameList.String(index));
  NameList.Delete(index);
  Records.erase(Records.begin() + index);
}

void TColumnList::Clear() {
  AliasList.Clear();
  NameList.Clear();
  Records.clear();
  NameUses.Clear();
  AliasUses.Clear();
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
    if (list.HasName(name)) Fail("Дублирование имени: "_1251, name);
    if (list.HasAlias(alias)) Fail("Дублирование алиаса: "_1251, alias);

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
  if (list.Count() == 0) return;
  const TNamePositions positions(existing);

  for (int32_t i = 0; i < list.Count(); ++i) {
    const std::string name = list.Names().String(i);
    if (name == "*" || positions.Of(name) >= 0) continue;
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
      if (list.HasName(name)) continue;
      if (list.HasAlias(name)) Fail("Дублирование алиасов: "_1251, name);
      list.AddAlias(list.AddEntry(name, kNoColumnType, name));
    }
  }

  for (int32_t i = 0; i < list.Count(); ++i)
    list.Entry(i).ExistingIndex = positions.Of(list.Entry(i).Name);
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
