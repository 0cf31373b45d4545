#include "extension/my_object.h"

#include <utility>
#include <vector>

#include "extension/live_objects.h"
#include "extension/member_table.h"
#include "platform/text_1251.h"
#include "platform/variant_value.h"
#include "storage/base_list.h"
#include "table/table_registry.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

TMyObject::~TMyObject() {
  // Released by the host without Detach: give up the object's own data here.
  if (Methods() != nullptr) ReleaseMembers();
}

void TMyObject::RegisterMembers() {
  Table = TValueTable::Create();
  Table->SetHostObject(this);
  CurrentLine = 0;
  SelectionOpen = false;
  ObjectId = LiveTableObjects().Add(this);

  for (const TMethodEntry& entry : Members.Methods) {
    std::vector<platform::TVariant> defaults;
    defaults.reserve(entry.Defaults.size());
    for (const TDefault& stored : entry.Defaults) defaults.push_back(stored.Make());
    const TMethodHandler& handler = entry.Handler;
    TFunctionHandler function;
    TProcedureHandler procedure;
    if (handler.Function != nullptr) {
      function = [this, run = handler.Function](SAFEARRAY* params, platform::TVariant& result) {
        run(*this, params, result);
      };
    } else {
      procedure = [this, run = handler.Procedure](SAFEARRAY* params) { run(*this, params); };
    }
    AddMethod(entry.EnglishName, entry.RussianName, handler.HasResult, entry.ParamCount,
              std::move(defaults), std::move(function), std::move(procedure));
  }
  for (const TPropertyEntry& entry : Members.Properties) {
    TPropertySetter setter;
    if (entry.Write != nullptr) {
      setter = [this, write = entry.Write](TProp& property, const VARIANT& value) {
        write(*this, property, value);
      };
    }
    AddProperty(
        entry.EnglishName, entry.RussianName, entry.Writable, std::move(setter),
        [this, read = entry.Read](TProp& property, platform::TVariant& value) {
          read(*this, property, value);
        },
        nullptr);
  }
}

void TMyObject::ReleaseMembers() {
  if (ObjectId != 0) {
    LiveTableObjects().Remove(ObjectId);
    ObjectId = 0;
  }
  if (Table == nullptr) return;
  TValueTable* table = Table;
  Table->SetHostObject(nullptr);
  Table = nullptr;
  ReleaseTableTree(table);
}

namespace {

// Frees table and, through its children, every table below it that neither is shown by a live
// object nor has a descendant that is; answers whether table survives. A table without children
// is freed without allocating, as it must be when memory is exhausted.
bool ReleaseBelow(TValueTable* table) {
  bool survives = table->HostObject() != nullptr;
  if (!table->HasChildTables()) {
    if (!survives) table->Destroy();
    return survives;
  }
  // Children by identity: a child freed while releasing an earlier one is skipped.
  const uint32_t id = table->Id();
  TBaseList children(4);
  table->ChildTables(children);
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    TValueTable* child = TableById(static_cast<uint32_t>(children.GetInt(i)));
    if (child != nullptr && ReleaseBelow(child)) survives = true;
  }
  // The cells of a child freed may have let go of the last table object that kept this one.
  if (TableById(id) != table) return false;
  if (!survives) table->Destroy();
  return survives;
}

}  // namespace

bool TMyObject::ReleaseTableTree(TValueTable* table) {
  const TValueTable* above = table->Above();
  const uint32_t aboveId = above != nullptr ? above->Id() : 0;
  if (ReleaseBelow(table)) return true;
  // Everything that the table kept alive lies on the chain above it, and each of those goes only
  // once everything below it has: they are freed from the bottom up until one is shown or still
  // has a child. A walk of the whole family from its main table frees no other table when every
  // table but this one was shown or had a shown descendant before (as every member leaves them),
  // and frees these in the same order; this looks at no other table. A table freed meanwhile
  // (through the cells of one below it) ends the climb: its identity finds nothing.
  TValueTable* next = aboveId != 0 ? TableById(aboveId) : nullptr;
  while (next != nullptr && next->HostObject() == nullptr && !next->HasChildTables()) {
    above = next->Above();
    const uint32_t nextAboveId = above != nullptr ? above->Id() : 0;
    next->Destroy();
    next = nextAboveId != 0 ? TableById(nextAboveId) : nullptr;
  }
  return false;
}

std::string TMyObject::GetExtensionName() { return std::string("Morvanix"_1251); }

}  // namespace morvanix
