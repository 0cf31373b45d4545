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
  TValueTable* root = Table->Root();
  Table->SetHostObject(nullptr);
  Table = nullptr;
  ReleaseTableTree(root);
}

bool TMyObject::ReleaseTableTree(TValueTable* table) {
  bool survives = table->HostObject() != nullptr;
  // A table without children is freed without allocating, as it must be when memory is exhausted.
  if (!table->HasChildTables()) {
    if (!survives) table->Destroy();
    return survives;
  }
  // Children by identity: a child freed while releasing an earlier one is skipped.
  TBaseList children(4);
  table->ChildTables(children);
  for (uint32_t i = 0; i < children.GetCount(); ++i) {
    TValueTable* child = TableById(static_cast<uint32_t>(children.GetInt(i)));
    if (child != nullptr && ReleaseTableTree(child)) survives = true;
  }
  if (!survives) table->Destroy();
  return survives;
}

std::string TMyObject::GetExtensionName() { return std::string("Morvanix"_1251); }

}  // namespace morvanix
