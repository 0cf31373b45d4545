#pragma once

// Typed access to the host's internal value library: host values (CValue), host numbers
// (CNumeric), host value tables and host objects (CBLContext, reached through the host's automation
// objects). Every call into the host goes through here; the rest of the component never sees the
// library's layouts or calling convention.
//
// The library is bound once when the component loads. When it is absent, the component still
// loads and every operation below raises a clear error. Operations raise EError on failure; nothing
// from the host throws through them.

#include <cstdint>
#include <string>
#include <string_view>

#include "bridge/host_value.h"
#include "platform/com.h"

namespace morvanix {

// Binding. BindHostLibrary finds BkEnd.dll and Type32.dll among the modules already loaded, binds
// every export and makes the scratch objects; it never throws, and leaves the bridge unbound when
// anything is missing. ReleaseHostLibrary frees the scratch objects; both run once per process.
void BindHostLibrary();
void ReleaseHostLibrary();
bool HostLibraryBound();

// Host values: made by HostValueCreate or handed out by the host. HostValueCreate answers a new
// empty value that its owner frees; it raises "Недостаточно памяти для значения 1С" when no block
// can be had.
THostValue HostValueCreate();
void HostValueReset(CValue* value);
uint16_t HostValueTypeCode(const CValue* value);  // 0 empty, 1 number, 2 string, 3 date, 100+ objects
double HostValueGetNumber(const CValue* value);
int32_t HostValueGetInteger(const CValue* value);
const char* HostValueGetText(const CValue* value);  // valid while the value lives
int32_t HostValueGetDate(const CValue* value);      // Julian day number, 0 = empty date
CBLContext* HostValueGetObject(const CValue* value);
void HostValueSetNumber(CValue* value, double number);
void HostValueSetNumeric(CValue* value, const CNumeric* number);
void HostValueSetText(CValue* value, const char* text);
void HostValueSetDate(CValue* value, int32_t dayNumber);
void HostValueSetInteger(CValue* value, int32_t number);
void HostValueSetObject(CValue* value, CBLContext* context);
// The text form, object forms normalised. Throws "Не удалось сохранить значение 1С в строку" when
// the host cannot save the value (an object without a text form).
std::string HostValueSave(CValue* value);
void HostValueLoad(CValue* value, const char* text);
std::string HostValueFormat(CValue* value);  // the presentation text

// Host contexts held by the component (one reference per stored context value).
void HostContextIncrRef(CBLContext* context);
void HostContextDecrRef(CBLContext* context);

// Host objects: automation objects of the host. The object is checked to be one of the host's
// export contexts before anything inside it is read; a null or foreign object raises
// "Неверный тип Variant".
bool IsHostObject(IDispatch* object);
CBLContext* HostObjectContext(IDispatch* object);
uint16_t HostObjectTypeCode(IDispatch* object);
int32_t HostObjectFindMethod(IDispatch* object, std::string_view name);
int32_t HostObjectPropCount(IDispatch* object);
std::string HostObjectPropName(IDispatch* object, int32_t index);
void HostObjectGetProp(IDispatch* object, int32_t index, CValue* value);
void HostObjectCallProc(IDispatch* object, int32_t method, CValue** arguments);
void HostObjectCallFunc(IDispatch* object, int32_t method, CValue* result, CValue** arguments);
std::string HostObjectSave(IDispatch* object);
std::string HostObjectFormat(IDispatch* object);
IDispatch* HostObjectWrap(CBLContext* context);  // a new automation object, one reference for the caller
void HostTextToVariant(const char* text, VARIANT* variant);

// Host value tables (the host's value-table automation object); rows and columns are 0-based.
// Position -1 appends. Throws "Не удалось добавить строку в таблицу значений 1С" when the host
// answers no row.
void HostTableNewRow(IDispatch* table, int32_t position);
const CValue* HostTableGetValue(IDispatch* table, int32_t row, int32_t column);
void HostTableSetValue(IDispatch* table, int32_t row, int32_t column, const CValue* value);

// One use of a process-wide scratch host value for one question to the host. The value is
// emptied when the guard goes, on every way out, so that between uses it holds no host object (and
// no reference on one). The scratch values are shared by every caller: a use ends before the next
// bridge call that could itself use the same scratch value (HostObjectFormat uses ScratchValue).
class TScratchValueUse {
 public:
  // The bridge's ScratchValue, shared with the value manager. Raises when the library is unbound.
  TScratchValueUse();
  // Another scratch value of the bridge's own (it must outlive the guard).
  explicit TScratchValueUse(CValue* scratch);
  TScratchValueUse(const TScratchValueUse&) = delete;
  TScratchValueUse& operator=(const TScratchValueUse&) = delete;
  ~TScratchValueUse();  // never throws

  CValue* Get() const { return Value; }

 private:
  CValue* Value = nullptr;
};

}  // namespace morvanix
