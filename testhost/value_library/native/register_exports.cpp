// The native build's stand-in for loading BkEnd.dll and Type32.dll: every export of the library
// under its module and name, in the platform's table of named modules.

#include "value_library/library_exports.h"
#include "platform/native/native_platform.h"

namespace morvanix::testhost {
namespace {

template <typename Function>
void Register(const char* module, const char* name, Function* function) {
  platform::RegisterNativeExport(module, name, reinterpret_cast<void*>(function));
}

void RegisterAll() {
  const char* bkEnd = hostlib::kBkEndModule;
  Register(bkEnd, hostlib::kValueConstruct, CValue_Construct);
  Register(bkEnd, hostlib::kValueDestruct, CValue_Destruct);
  Register(bkEnd, hostlib::kValueAssignContext, CValue_AssignContext);
  Register(bkEnd, hostlib::kValueFastSaveToString, CValue_FastSaveToString);
  Register(bkEnd, hostlib::kValueLoadFromString, CValue_LoadFromString);
  Register(bkEnd, hostlib::kValueFormat, CValue_Format);
  Register(bkEnd, hostlib::kValueGetContext, CValue_GetContext);
  Register(bkEnd, hostlib::kValueAssignNumeric, CValue_AssignNumeric);
  Register(bkEnd, hostlib::kValueAssignText, CValue_AssignText);
  Register(bkEnd, hostlib::kValueAssignDate, CValue_AssignDate);
  Register(bkEnd, hostlib::kValueAssignLong, CValue_AssignLong);
  Register(bkEnd, hostlib::kValueReset, CValue_Reset);
  Register(bkEnd, hostlib::kExportContextConstruct, CBLExportContext_Construct);
  Register(bkEnd, hostlib::kExportValueToVariant, CBLExportContext_ValueToVariant);
  Register(bkEnd, hostlib::kTableNewRow, CValueTable_NewRow);
  Register(bkEnd, hostlib::kTableGetValue, CValueTable_GetValue);
  Register(bkEnd, hostlib::kTableSetValue, CValueTable_SetValue);
  Register(bkEnd, kRegisterContextExport, TestHostRegisterContext);
  Register(bkEnd, kForgetContextExport, TestHostForgetContext);
  Register(bkEnd, kTableCreateExport, TestHostTableCreate);
  Register(bkEnd, kTableDestroyExport, TestHostTableDestroy);
  Register(bkEnd, kTableAddColumnExport, TestHostTableAddColumn);
  Register(bkEnd, kTableColumnCountExport, TestHostTableColumnCount);
  Register(bkEnd, kTableRowCountExport, TestHostTableRowCount);

  const char* type32 = hostlib::kType32Module;
  Register(type32, hostlib::kNumericGetDouble, CNumeric_GetDouble);
  Register(type32, hostlib::kNumericConstruct, CNumeric_Construct);
  Register(type32, hostlib::kNumericDestruct, CNumeric_Destruct);
  Register(type32, hostlib::kNumericAssignDouble, CNumeric_AssignDouble);
  Register(type32, hostlib::kNumericToLong, CNumeric_ToLong);
}

}  // namespace

void RegisterValueLibraryExports() {
  static const bool registered = (RegisterAll(), true);
  (void)registered;
}

}  // namespace morvanix::testhost
