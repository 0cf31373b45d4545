#pragma once

// The substitute host program's view of its value library: every export, found by module and
// name the way the component finds them (platform::FindModule/FindExport), after the modules are
// loaded (Windows: BkEnd.dll and Type32.dll beside the program; natively: the exports registered).
// The program uses the library only through these pointers, so that in the Windows build the
// automation objects and values it makes are the DLLs' own.

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/host_library_abi.h"

namespace morvanix::testhost {

struct TValueLibrary {
  hostlib::ValueConstructFn ValueConstruct;
  hostlib::ValueDestructFn ValueDestruct;
  hostlib::ValueAssignContextFn ValueAssignContext;
  hostlib::ValueFastSaveToStringFn ValueFastSaveToString;
  hostlib::ValueLoadFromStringFn ValueLoadFromString;
  hostlib::ValueFormatFn ValueFormat;
  hostlib::ValueGetContextFn ValueGetContext;
  hostlib::ValueAssignNumericFn ValueAssignNumeric;
  hostlib::ValueAssignTextFn ValueAssignText;
  hostlib::ValueAssignDateFn ValueAssignDate;
  hostlib::ValueAssignLongFn ValueAssignLong;
  hostlib::ValueResetFn ValueReset;
  hostlib::ExportContextConstructFn ExportContextConstruct;
  hostlib::ExportValueToVariantFn ValueToVariant;
  hostlib::TableNewRowFn TableNewRow;
  hostlib::TableGetValueFn TableGetValue;
  hostlib::TableSetValueFn TableSetValue;
  hostlib::NumericGetDoubleFn NumericGetDouble;
  hostlib::NumericConstructFn NumericConstruct;
  hostlib::NumericDestructFn NumericDestruct;
  hostlib::NumericAssignDoubleFn NumericAssignDouble;
  hostlib::NumericToLongFn NumericToLong;

  uint32_t (*RegisterContext)(CBLContext* context);
  void (*ForgetContext)(uint32_t identity);
  int (*TableCreate)(CValueTable* table);
  void (*TableDestroy)(CValueTable* table);
  int (*TableAddColumn)(CValueTable* table);
  int (*TableColumnCount)(const CValueTable* table);
  int (*TableRowCount)(const CValueTable* table);

  // True when every export was found.
  bool Complete() const;
};

// The library, loaded and bound on first use; pointers of exports not found are null.
const TValueLibrary& ValueLibrary();

// Loads the library's modules into the process (once; per build).
void LoadValueLibraryModules();

// A host value in a C runtime heap block, constructed and destroyed through the library.
class THostValue {
 public:
  THostValue();
  THostValue(const THostValue&) = delete;
  THostValue& operator=(const THostValue&) = delete;
  ~THostValue();

  CValue* Get() const { return Value; }

 private:
  CValue* Value;
};

// The value's 16-bit type code, its number (numbers only), its text (strings; "" otherwise), its
// date day number; read through the layout the host's interface gives.
uint16_t HostValueType(const CValue* value);
double HostValueNumber(const CValue* value);
std::string HostValueText(const CValue* value);
int32_t HostValueDate(const CValue* value);

// The value's text form, through FastSaveToString into a host string of the C runtime heap; empty
// when the library could not save it.
std::string SaveHostValue(CValue* value);

}  // namespace morvanix::testhost
