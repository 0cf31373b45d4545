// Result tables as table objects: the live objects by the identity GetSelf answers, and the road
// from a table to a new host object and back.

#include "extension/result_objects.h"

#include <string>

#include "bridge/host_value_bridge.h"
#include "extension/live_objects.h"
#include "extension/my_object.h"
#include "host/host_probe.h"
#include "host/late_bound_call.h"
#include "platform/error.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

constexpr std::string_view kNotATableObject = "Объект не является таблицей значений компоненты"_1251;
constexpr std::string_view kCreateFailed = "Не удалось создать объект "_1251;

// The identity in a GetSelf answer: a number that is an exact 32-bit integer, or 0.
uint32_t IdentityFromAnswer(const CValue* answer) {
  if (HostValueTypeCode(answer) != 1) return 0;
  int32_t number = HostValueGetInteger(answer);
  if (static_cast<double>(number) != HostValueGetNumber(answer)) return 0;
  return static_cast<uint32_t>(number);
}

}  // namespace

TMyObject* TMyObject::ObjectById(uint32_t id) { return LiveTableObjects().Find(id); }

void result_members::GetSelf(TMyObject& object, SAFEARRAY*, platform::TVariant& result) {
  result = platform::TVariant(static_cast<int32_t>(object.Identity()));
}

platform::TVariant TMyObject::MakeResultObject(TValueTable* table) {
  const std::string typeName = std::string("AddIn."_1251) + GetExtensionName();
  platform::TVariant created;
  TMyObject* target = nullptr;
  try {
    platform::TVariant context = HostContext();
    platform::TVariant argument(typeName);
    try {
      created = CallHostMethod(context.Get().pdispVal, "CreateObject"_1251, argument.Ptr(), 1);
    } catch (const EError&) {
      created.Clear();  // the message below says what failed
    }
    if (created.Type() != VT_DISPATCH || created.Get().pdispVal == nullptr)
      throw EError(std::string(kCreateFailed) + typeName);
    target = ObjectFromHostObject(created.Get().pdispVal);
  } catch (...) {
    // The table reached no object: it is freed here, with whatever above it nothing keeps.
    table->SetHostObject(nullptr);
    ReleaseTableTree(table);
    throw;
  }
  // From here the table is target's; if anything below fails, target frees it when the host
  // object in created goes.
  target->AdoptTable(table);
  return created;
}

void TMyObject::AdoptTable(TValueTable* table) {
  // The new table is this object's before anything that may fail, so that it is never left
  // without an owner.
  TValueTable* previous = Table;
  if (previous != nullptr) {
    for (int32_t i = 0; i < previous->ColumnCount(); ++i)
      RemoveColumnProperty(&previous->ColumnAt(i));
    previous->SetHostObject(nullptr);
  }
  Table = table;
  Table->SetHostObject(this);
  SelectionOpen = false;
  CurrentLine = Table->LineCount() > 0 ? 1 : 0;
  if (previous != nullptr) ReleaseTableTree(previous);
  RegisterAllColumnProperties();
}

TMyObject* TMyObject::ObjectFromHostObject(IDispatch* object) {
  // Only the host's own objects are read; the library being absent says so in its own words.
  if (HostLibraryBound() && !IsHostObject(object)) throw EError(kNotATableObject);
  HostObjectContext(object);
  // GetSelf's index is looked up on every object, not kept from the first one: a kept index
  // called on an object of another kind would run whatever method it has under that index.
  int32_t method = HostObjectFindMethod(object, "GetSelf"_1251);
  if (method < 0) throw EError(kNotATableObject);
  // Emptied on the way out, so that whatever a foreign object answered pins nothing between calls.
  TScratchValueUse answer;
  try {
    HostObjectCallFunc(object, method, answer.Get(), nullptr);
  } catch (const EError&) {
    throw EError(kNotATableObject);
  }
  TMyObject* found = ObjectById(IdentityFromAnswer(answer.Get()));
  if (found == nullptr) throw EError(kNotATableObject);
  return found;
}

TValueTable* TMyObject::TableFromVariant(const VARIANT& value) {
  if (HostObjectKindAmong(value, {host_type::kTableObject}).empty()) return nullptr;
  return ObjectFromHostObject(value.pdispVal)->GetTable();
}

}  // namespace morvanix
