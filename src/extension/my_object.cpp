#include "extension/my_object.h"

#include "extension/live_objects.h"
#include "extension/pending_members.h"
#include "platform/text_1251.h"
#include "storage/base_list.h"
#include "table/table_registry.h"
#include "table/value_table.h"

namespace morvanix {

using namespace morvanix::literals;

platform::TVariant TMyObject::TDefault::Make() const {
  platform::TVariant value;
  switch (Kind) {
    case TKind::Empty:
      break;
    case TKind::Null:
      value.Out()->vt = VT_NULL;
      break;
    case TKind::Integer:
      value = platform::TVariant(Number);
      break;
    case TKind::Text:
      value = platform::TVariant(Text);
      break;
  }
  return value;
}

TMyObject::~TMyObject() {
  // Released by the host without Detach: give up the object's own data here.
  if (Methods() != nullptr) ReleaseMembers();
}

void TMyObject::RegisterMembers() {
  Table = TValueTable::Create();
  Table->HostObject = this;
  CurrentLine = 0;
  SelectionOpen = false;
  ObjectId = RegisterLiveObject(this);

  for (const TMethodEntry& entry : MethodTable()) {
    std::vector<platform::TVariant> defaults;
    defaults.reserve(entry.Defaults.size());
    for (const TDefault& stored : entry.Defaults) defaults.push_back(stored.Make());
    TFunctionHandler function;
    TProcedureHandler procedure;
    if (entry.Function != nullptr) {
      TFunction handler = entry.Function;
      function = [this, handler](SAFEARRAY* params, platform::TVariant& result) {
        (this->*handler)(params, result);
      };
    } else if (entry.Procedure != nullptr) {
      TProcedure handler = entry.Procedure;
      procedure = [this, handler](SAFEARRAY* params) { (this->*handler)(params); };
    } else if (entry.HasResult) {
      function = PendingFunction(entry.EnglishName);
    } else {
      procedure = PendingProcedure(entry.EnglishName);
    }
    AddMethod(entry.EnglishName, entry.RussianName, entry.HasResult, entry.ParamCount,
              std::move(defaults), std::move(function), std::move(procedure));
  }
  AddProperty(
      "LineNum"_1251, "НомерСтроки"_1251, true,
      [this](TProp& property, const VARIANT& value) { WriteLineNum(property, value); },
      [this](TProp& property, platform::TVariant& value) { ReadLineNum(property, value); },
      nullptr);
}

void TMyObject::ReleaseMembers() {
  if (ObjectId != 0) {
    ForgetLiveObject(ObjectId);
    ObjectId = 0;
  }
  if (Table == nullptr) return;
  TValueTable* root = Table->Root;
  Table->HostObject = nullptr;
  Table = nullptr;
  ReleaseTableTree(root);
}

bool TMyObject::ReleaseTableTree(TValueTable* table) {
  bool survives = table->HostObject != nullptr;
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

TAddInObject* CreateExtensionObject() { return new TMyObject; }

}  // namespace morvanix
