#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "columns/column_type.h"
#include "platform/string_list.h"
#include "storage/name_map.h"

namespace morvanix {

// One column reference of a parsed column list.
struct TStrCol {
  std::string Name;                   // as written (identifier or number), "*", or after
                                      // resolution the existing column's name
  uint8_t ColumnType = kNoColumnType;  // 0..4 from the entry's type part, 255 when none
  std::string Alias;                  // as written; the Name as written when there is none
  int32_t ExistingIndex = -1;         // after ResolveColumnList: position among existing columns
  int32_t TargetIndex = 0;            // for the exchange members: position of Alias at the target
};

// The entries of a parsed column list in two case-insensitive lists in the order of the text:
// Names (each entry under its Name) and Aliases (each entry under its Alias, all but "*"). The
// column list owns the entries, which Names lists exactly once; both lists only refer to them.
// What a failed parse made stays here until the list is destroyed or cleared. Whether a name or an
// alias is listed is answered in a few comparisons, however long the list.
class TColumnList {
 public:
  TColumnList() = default;
  TColumnList(const TColumnList&) = delete;
  TColumnList& operator=(const TColumnList&) = delete;

  const platform::TStringList<TStrCol>& Names() const { return NameList; }
  const platform::TStringList<TStrCol>& Aliases() const { return AliasList; }

  // Whether Names / Aliases list an entry under text (without regard to case).
  bool HasName(std::string_view text) const { return Listed(NameUses, text); }
  bool HasAlias(std::string_view text) const { return Listed(AliasUses, text); }

  // The entries in the order of Names.
  int32_t Count() const { return NameList.Count(); }
  TStrCol& Entry(int32_t index) const { return *NameList.Object(index); }

  // Makes an entry and lists it in Names under name; answers it.
  TStrCol& AddEntry(std::string_view name, uint8_t columnType, std::string_view alias);
  // Lists entry in Aliases under its Alias.
  void AddAlias(TStrCol& entry);
  // Gives entry index of Names another name, in Names and in the entry.
  void RenameEntry(int32_t index, std::string_view name);
  // Frees entry index of Names and removes it from both lists.
  void DeleteEntry(int32_t index);
  // Frees every entry.
  void Clear();

 private:
  static bool Listed(const TNameMap& uses, std::string_view text);
  static void Unlist(TNameMap& uses, std::string_view text);

  std::vector<std::unique_ptr<TStrCol>> Records;  // the entries, in the order of NameList
  platform::TStringList<TStrCol> NameList{false};
  platform::TStringList<TStrCol> AliasList{false};
  TNameMap NameUses;   // per name, the entries NameList lists under it
  TNameMap AliasUses;  // per alias, the entries AliasList lists under it
};

// Parses a column list — entries "*" or a column (an identifier or a number) with an optional type
// part ": type" and an optional alias part "as alias" / "как alias", separated by commas — and
// appends its entries to list. An empty text, or white space only, gives nothing. Throws the plain
// error "Неверный синтаксис колонки: ...", "Неверный синтаксис: ...", "Дублирование имени: ...",
// "Дублирование алиаса: ..." or "Неправильный тип колонки: ...".
void ParseColumnList(std::string_view text, TColumnList& list);

// Receives each column of a list of columns to create: its name and its type code.
using TNewColumnSink = std::function<void(const std::string& name, uint8_t columnType)>;

// Walks a list of columns to create — entries "type: name" or "name", separated by commas, a
// trailing comma allowed — and hands each entry to addColumn as soon as it is read, so that the
// entries before a fault are added when the fault raises. An entry without a type takes the type
// of the entry before it, the first ones defaultType. An empty text gives nothing. Throws
// "Неверный синтаксис колонки: ", "Неопределен тип создаваемой колонки: " or "Пропущена запятая: "
// followed by the rest of the text, what ColumnTypeCode throws for a bad type word, and what
// addColumn throws.
void ParseNewColumnList(std::string_view text, std::string_view defaultType,
                        const TNewColumnSink& addColumn);

// The pattern of a column name in column lists: a letter (Latin, Cyrillic or ё, either case) or
// "_", then letters, "_" and digits; the lists of columns to create use it too.
std::string_view ColumnIdentifierPattern();

// Parses text, then resolves it against the names of the existing columns in table order
// (compared without regard to case): a column number becomes that column's name (its alias stays),
// a final "*" becomes every existing column not named yet, and every entry gets its ExistingIndex.
// Throws what ParseColumnList throws, and "Колонка не найдена: ... (существующие=...)",
// "Неверный номер колонки: ..." or "Дублирование алиасов: ...".
void ResolveColumnList(std::string_view text, const std::vector<std::string>& existing,
                       TColumnList& list);

template <typename T>
void ResolveColumnList(std::string_view text, const platform::TStringList<T>& existing,
                       TColumnList& list) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(existing.Count()));
  for (int32_t i = 0; i < existing.Count(); ++i) names.push_back(existing.String(i));
  ResolveColumnList(text, names, list);
}

}  // namespace morvanix
