/*
 * Keeps two structures in step: a sorted name list whose entries point to records, and a map that
 * owns each record once. An addition puts the record into the map before its entries, a removal
 * takes the entries out first, so that no entry points to a freed record. Each change also
 * advances a counter that makes remembered positions stale.
 */
#include "host/member_registry.h"

#include <iterator>

#include "platform/error.h"
#include "platform/text_1251.h"

namespace morvanix {

using namespace morvanix::literals;

const TRegistryMessages& MethodRegistryMessages() {
  static const TRegistryMessages messages{"Не указано название метода"_1251,
                                          "Метод уже существует: "_1251,
                                          "Метод не найден: "_1251};
  return messages;
}

const TRegistryMessages& PropertyRegistryMessages() {
  static const TRegistryMessages messages{"Не указано название свойства"_1251,
                                          "Свойство уже существует: "_1251,
                                          "Свойство не найдено: "_1251};
  return messages;
}

template <typename TRecord>
void TMemberRegistry<TRecord>::Add(std::unique_ptr<TRecord> record) {
  // These references stay good after the move below, since moving the unique_ptr leaves the record
  // itself where it is.
  const std::string& russian = record->RussianName;
  const std::string& english = record->EnglishName;
  if (russian.empty() && english.empty()) throw EError(Messages.NoName);
  if (!russian.empty() && Entries.Contains(russian))
    throw EError(std::string(Messages.Duplicate) + russian);
  if (!english.empty() && Entries.Contains(english))
    throw EError(std::string(Messages.Duplicate) + english);
  TRecord* entered = record.get();
  Changing();
  // The record is owned first; a failed allocation of an entry takes it out again, so that the
  // registry stays as it was.
  Records.emplace(entered, std::move(record));
  const int32_t before = Entries.Count();
  try {
    if (!russian.empty()) Entries.Add(russian, entered);
    // The two names of one member may be the same text; that member then has one entry.
    if (!english.empty() && !Entries.Contains(english)) Entries.Add(english, entered);
  } catch (...) {
    // Only the Russian entry can be present here, because the English one is added last.
    if (Entries.Count() > before) Entries.Delete(Entries.IndexOf(russian));
    Records.erase(entered);
    throw;
  }
}

template <typename TRecord>
void TMemberRegistry<TRecord>::Remove(std::string_view name) {
  int32_t index = Entries.IndexOf(name);
  if (index < 0) throw EError(std::string(Messages.NotFound) + std::string(name));
  Changing();
  TRecord* record = Entries.Object(index);
  for (const std::string* own : {&record->EnglishName, &record->RussianName}) {
    if (own->empty()) continue;
    // Looked up afresh, since the first deletion shifts positions. When both names are the same
    // text, the second look-up finds no entry of this record and nothing more is deleted.
    int32_t at = Entries.IndexOf(*own);
    if (at >= 0 && Entries.Object(at) == record) Entries.Delete(at);
  }
  Records.erase(record);
}

template <typename TRecord>
void TMemberRegistry<TRecord>::RemoveWhere(const std::function<bool(const TRecord&)>& which) {
  Changing();
  // The predicate is asked about the entries and then again about the records, so it must answer
  // the same for a record each time; otherwise an entry could outlive its record.
  Entries.DeleteWhere([&](const TRecord* record) { return which(*record); });
  for (auto it = Records.begin(); it != Records.end();) {
    it = which(*it->second) ? Records.erase(it) : std::next(it);
  }
}

template <typename TRecord>
TRecord& TMemberRegistry<TRecord>::Reach(int32_t index) const {
  TRecord* record = Entries.Object(index);
  // Positions 32 apart share a slot: 5 and 37 both use slot 5, and the one reached later replaces
  // the other.
  Reached[static_cast<uint32_t>(index) % kReachedSlots] = TReached{Changes, index, record};
  return *record;
}

template <typename TRecord>
void TMemberRegistry<TRecord>::Changing() {
  if (++Changes != 0) return;
  // The count wrapped: slots of 2^32 changes ago could look valid again, so none is.
  for (TReached& reached : Reached) reached = TReached{};
  Changes = 1;
}

// The member templates are defined here and the header declares these instantiations extern, so a
// further record type needs its own line.
template class TMemberRegistry<TMeth>;
template class TMemberRegistry<TProp>;

}  // namespace morvanix
