#pragma once

// TMyObject: the one creatable class, the object a script gets for "AddIn.Morvanix". Its members
// are registered from one table of data (names, kind, parameter count, stored defaults, handler),
// in the table's order.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/add_in_object.h"
#include "platform/com.h"

namespace morvanix {

class TMyObject final : public TAddInObject {
 public:
  TMyObject() = default;

  // One stored default of a method parameter.
  struct TDefault {
    enum class TKind { Empty, Null, Integer, Text };
    TKind Kind = TKind::Empty;
    int32_t Number = 0;
    std::string_view Text;
    platform::TVariant Make() const;
  };

  using TFunction = void (TMyObject::*)(SAFEARRAY* params, platform::TVariant& result);
  using TProcedure = void (TMyObject::*)(SAFEARRAY* params);

  // One row of the member table: a function has Function set, a procedure Procedure.
  struct TMethodEntry {
    std::string_view EnglishName;
    std::string_view RussianName;  // empty for members with an English name only
    int32_t ParamCount;
    std::vector<TDefault> Defaults;
    TFunction Function;
    TProcedure Procedure;
  };

 protected:
  ~TMyObject() override;

  void RegisterMembers() override;
  void ReleaseMembers() override;
  void InitRegistrationInstance() override {}
  std::string GetExtensionName() override;

 private:
  static const std::vector<TMethodEntry>& MethodTable();

  // Version / Версия: the version string.
  void Version(SAFEARRAY* params, platform::TVariant& result);
};

}  // namespace morvanix
