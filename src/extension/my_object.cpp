#include "extension/my_object.h"

#include "host/com_server.h"
#include "platform/text_1251.h"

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

const std::vector<TMyObject::TMethodEntry>& TMyObject::MethodTable() {
  static const std::vector<TMethodEntry> table = {
      {"Version"_1251, "Версия"_1251, 0, {}, &TMyObject::Version, nullptr, true},
  };
  return table;
}

TMyObject::~TMyObject() {
  // Released by the host without Detach: give up the object's own data here.
  if (Methods() != nullptr) ReleaseMembers();
}

void TMyObject::RegisterMembers() {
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
    }
    if (entry.Procedure != nullptr) {
      TProcedure handler = entry.Procedure;
      procedure = [this, handler](SAFEARRAY* params) { (this->*handler)(params); };
    }
    AddMethod(entry.EnglishName, entry.RussianName, entry.Function != nullptr, entry.ParamCount,
              std::move(defaults), std::move(function), std::move(procedure));
  }
}

void TMyObject::ReleaseMembers() {}

std::string TMyObject::GetExtensionName() { return std::string("Morvanix"_1251); }

void TMyObject::Version(SAFEARRAY*, platform::TVariant& result) {
  result = platform::TVariant(kVersion);
}

TAddInObject* CreateExtensionObject() { return new TMyObject; }

}  // namespace morvanix
