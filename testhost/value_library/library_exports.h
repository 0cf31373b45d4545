#pragma once

// The functions the substitute value library exports, under the host's decorated names (see
// bridge/host_library_abi.h for their contracts) and under a few plain names of its own that only
// the substitute host program uses. In the Windows build they are the exports of BkEnd.dll and
// Type32.dll (bkend.def, type32.def); natively RegisterValueLibraryExports makes them findable by
// module and name. Nothing here throws.

#include <cstdint>

#include "bridge/host_library_abi.h"

extern "C" {

// BkEnd.dll, host members.
morvanix::CValue* MORVANIX_THISCALL CValue_Construct(morvanix::CValue* self);
void MORVANIX_THISCALL CValue_Destruct(morvanix::CValue* self);
int MORVANIX_THISCALL CValue_AssignContext(morvanix::CValue* self, morvanix::CBLContext* context);
int MORVANIX_THISCALL CValue_FastSaveToString(morvanix::CValue* self, morvanix::CString* text);
int MORVANIX_THISCALL CValue_LoadFromString(morvanix::CValue* self, const char* text, int mode);
const char* MORVANIX_THISCALL CValue_Format(const morvanix::CValue* self);
morvanix::CBLContext* MORVANIX_THISCALL CValue_GetContext(const morvanix::CValue* self);
morvanix::CValue* MORVANIX_THISCALL CValue_AssignNumeric(morvanix::CValue* self,
                                                        const morvanix::CNumeric* number);
morvanix::CValue* MORVANIX_THISCALL CValue_AssignText(morvanix::CValue* self, const char* text);
morvanix::CValue* MORVANIX_THISCALL CValue_AssignDate(morvanix::CValue* self, int32_t dayNumber);
morvanix::CValue* MORVANIX_THISCALL CValue_AssignLong(morvanix::CValue* self, int32_t number);
void MORVANIX_THISCALL CValue_Reset(morvanix::CValue* self);
void* MORVANIX_THISCALL CBLExportContext_Construct(void* self, morvanix::CBLContext* context);
int MORVANIX_THISCALL CBLExportContext_ValueToVariant(void* self, const morvanix::CValue* value,
                                                      VARIANT* variant);
int MORVANIX_THISCALL CValueTable_NewRow(morvanix::CValueTable* self, int position);
const morvanix::CValue* MORVANIX_THISCALL CValueTable_GetValue(const morvanix::CValueTable* self,
                                                              int column, int row);
void MORVANIX_THISCALL CValueTable_SetValue(morvanix::CValueTable* self,
                                            const morvanix::CValue* value, int column, int row);

// BkEnd.dll, the substitute host's own. Contexts get their identities from the registry, which
// LoadFromString consults; a value table's rows are made and freed here.
uint32_t TestHostRegisterContext(morvanix::CBLContext* context);  // the new identity
void TestHostForgetContext(uint32_t identity);
int TestHostTableCreate(morvanix::CValueTable* table);  // 1, or 0 when out of memory
void TestHostTableDestroy(morvanix::CValueTable* table);
int TestHostTableAddColumn(morvanix::CValueTable* table);  // the new column's index, or -1
int TestHostTableColumnCount(const morvanix::CValueTable* table);
int TestHostTableRowCount(const morvanix::CValueTable* table);

// Type32.dll.
double MORVANIX_THISCALL CNumeric_GetDouble(const morvanix::CNumeric* self);
morvanix::CNumeric* MORVANIX_THISCALL CNumeric_Construct(morvanix::CNumeric* self);
void MORVANIX_THISCALL CNumeric_Destruct(morvanix::CNumeric* self);
morvanix::CNumeric* MORVANIX_THISCALL CNumeric_AssignDouble(morvanix::CNumeric* self,
                                                           double number);
int32_t MORVANIX_THISCALL CNumeric_ToLong(const morvanix::CNumeric* self);
}

namespace morvanix::testhost {

// Plain names of the substitute's own BkEnd exports.
inline constexpr const char kRegisterContextExport[] = "TestHostRegisterContext";
inline constexpr const char kForgetContextExport[] = "TestHostForgetContext";
inline constexpr const char kTableCreateExport[] = "TestHostTableCreate";
inline constexpr const char kTableDestroyExport[] = "TestHostTableDestroy";
inline constexpr const char kTableAddColumnExport[] = "TestHostTableAddColumn";
inline constexpr const char kTableColumnCountExport[] = "TestHostTableColumnCount";
inline constexpr const char kTableRowCountExport[] = "TestHostTableRowCount";

// Natively: registers every export above under its module and name; idempotent.
void RegisterValueLibraryExports();

}  // namespace morvanix::testhost
