#pragma once

// The records of script-visible members and the two registries that find them by name. A record
// is entered once under each of its non-empty names, so a member with two names takes two entries
// that point to one record. The host addresses an entry by its position in the sorted registry;
// adding or removing a member shifts the positions after it. The registry owns its records.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/com.h"
#include "platform/string_list.h"
#include "platform/variant_value.h"

namespace morvanix {

struct TProp;

// Handlers are operations bound to the extension object they run on. They read parameter i of the
// host's array with TAddInObject::GetParam and throw EError on failure.
using TFunctionHandler = std::function<void(SAFEARRAY* params, platform::TVariant& result)>;
using TProcedureHandler = std::function<void(SAFEARRAY* params)>;
using TPropertySetter = std::function<void(TProp& property, const VARIANT& value)>;
using TPropertyGetter = std::function<void(TProp& property, platform::TVariant& value)>;

// One method: its names (one may be empty), its shape as the host sees it, and its handlers.
struct TMeth {
  std::string EnglishName;
  std::string RussianName;
  bool HasResult = false;
  int32_t ParamCount = 0;
  // The default of parameter i at index i; may be shorter than ParamCount.
  std::vector<platform::TVariant> Defaults;
  TFunctionHandler Function;    // may be empty
  TProcedureHandler Procedure;  // may be empty
};

// One property: its names (one may be empty), whether scripts may write it, its accessors and an
// opaque tag handed back to them (a column property carries its column here).
struct TProp {
  std::string EnglishName;
  std::string RussianName;
  bool Writable = false;
  TPropertySetter Setter;
  TPropertyGetter Getter;
  void* Tag = nullptr;
};

// The messages of one kind of registry.
struct TRegistryMessages {
  std::string_view NoName;     // a member without any name
  std::string_view Duplicate;  // followed by the name already present
  std::string_view NotFound;   // followed by the name looked for
};

// A sorted, case-insensitive (Cyrillic included) registry of records of type TRecord (TMeth or
// TProp), owning them.
template <typename TRecord>
class TMemberRegistry {
 public:
  explicit TMemberRegistry(const TRegistryMessages& messages) : Messages(messages) {}
  TMemberRegistry(const TMemberRegistry&) = delete;
  TMemberRegistry& operator=(const TMemberRegistry&) = delete;

  // Enters the record under its Russian name, then its English name, each where not empty.
  // Throws Messages.NoName when both are empty, Messages.Duplicate + name when a name is already
  // present (the Russian name is checked first); nothing is entered then.
  void Add(std::unique_ptr<TRecord> record);

  // Removes the member found under name (either of its names) with both its entries, and frees
  // its record. Throws Messages.NotFound + name when no entry has that name.
  void Remove(std::string_view name);

  // Removes every member whose record which answers true for, with all its entries, in one pass
  // over the registry, and frees those records.
  void RemoveWhere(const std::function<bool(const TRecord&)>& which);

  int32_t Count() const { return Entries.Count(); }
  bool Empty() const { return Entries.Empty(); }
  bool ValidIndex(long index) const { return index >= 0 && index < Entries.Count(); }
  // Position of name, or -1.
  int32_t Find(std::string_view name) const { return Entries.IndexOf(name); }
  // The name and the record of entry index; index must be valid. The record of a position read
  // since the last change of the registry is found without walking the entries: the host reaches
  // the same few members by position call after call.
  const std::string& NameAt(int32_t index) const { return Entries.String(index); }
  TRecord& RecordAt(int32_t index) const {
    TReached& reached = Reached[static_cast<uint32_t>(index) % kReachedSlots];
    if (reached.Changes == Changes && reached.Index == index) return *reached.Record;
    return Reach(index);
  }

 private:
  // A position and its record as last reached, valid while Changes is what it was then.
  struct TReached {
    uint32_t Changes = 0;
    int32_t Index = -1;
    TRecord* Record = nullptr;
  };
  static constexpr uint32_t kReachedSlots = 32;

  // Counts the changes of the entries (from 1, so that no slot is valid before its first use);
  // called before every change, so that no position reached before it is trusted after it.
  void Changing();
  // RecordAt of a position not reached since the last change: walks the entries and remembers it.
  TRecord& Reach(int32_t index) const;

  TRegistryMessages Messages;
  platform::TStringList<TRecord> Entries;  // name -> record, refers to Records
  uint32_t Changes = 1;
  mutable TReached Reached[kReachedSlots];  // by position modulo kReachedSlots
  // Every record entered, once, found by its address so that a removal costs no search.
  std::unordered_map<const TRecord*, std::unique_ptr<TRecord>> Records;
};

using TMethodRegistry = TMemberRegistry<TMeth>;
using TPropertyRegistry = TMemberRegistry<TProp>;

// The messages of the method and of the property registry.
const TRegistryMessages& MethodRegistryMessages();
const TRegistryMessages& PropertyRegistryMessages();

extern template class TMemberRegistry<TMeth>;
extern template class TMemberRegistry<TProp>;

}  // namespace morvanix
