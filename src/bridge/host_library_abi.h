#pragma once

// The binary interface of the host's internal value library (BkEnd.dll and Type32.dll), shared by
// the component's value bridge and the substitute host's library: the layouts that are read
// directly, the table of a context's virtual operations, and the call types of the exports (their
// decorated names are listed in host_library_exports.h). Nothing here has behaviour.
//
// Every operation reports failure through its int result or a null pointer; nothing throws across
// the module boundary. Member functions take `this` as their first parameter and use the host's
// member-call convention (MORVANIX_THISCALL).

#include <cstddef>
#include <cstdint>

#include "platform/calling_convention.h"
#include "platform/com.h"

namespace morvanix {

// The host's objects. Only CBLContext (word 0: its operations table) and CString (one pointer) have
// a layout of their own here; the others are reached through the byte offsets below.
struct CValue;
struct CNumeric;
struct CType;
struct CValueTable;
struct CBLContextOperations;

struct CBLContext {
  const CBLContextOperations* Operations;  // word 0 of every context
};

// A host string: a pointer to NUL-terminated characters preceded by the header of hostlib below.
struct CString {
  char* Characters;
};

// The virtual operations of every CBLContext, in the host's slot order. No virtual destructor:
// a context frees itself when DecrRef drops its last reference.
struct CBLContextOperations {
  void(MORVANIX_THISCALL* IncrRef)(CBLContext* self);
  void(MORVANIX_THISCALL* DecrRef)(CBLContext* self);
  // The value type; its 16-bit code at hostlib::kTypeCodeOffset. The object lives as long as the
  // context at least; never null.
  const CType*(MORVANIX_THISCALL* GetType)(CBLContext* self);
  int(MORVANIX_THISCALL* GetNProps)(CBLContext* self);
  // Name of property index (0-based); alias 0 asks for the primary name. Null for a bad index.
  const char*(MORVANIX_THISCALL* GetPropName)(CBLContext* self, int index, int alias);
  // Puts property index into value; 1 on success, 0 on failure.
  int(MORVANIX_THISCALL* GetPropVal)(CBLContext* self, int index, CValue* value);
  // 0-based index of a method by its name (1251, case-insensitive), -1 when unknown.
  int(MORVANIX_THISCALL* FindMethod)(CBLContext* self, const char* name);
  // Calls method index with one value pointer per parameter; 1 on success, 0 on failure.
  int(MORVANIX_THISCALL* CallAsProc)(CBLContext* self, int index, CValue** arguments);
  int(MORVANIX_THISCALL* CallAsFunc)(CBLContext* self, int index, CValue* result,
                                     CValue** arguments);
  // Puts the value the object stands for into value; 1 on success, 0 on failure.
  int(MORVANIX_THISCALL* GetValue)(CBLContext* self, CValue* value);
};

namespace hostlib {

inline constexpr bool kIs32Bit = sizeof(void*) == 4;

// CValue: a block of kValueBlockSize bytes from the C runtime heap.
inline constexpr std::size_t kValueBlockSize = kIs32Bit ? 88 : 96;
inline constexpr std::size_t kValueTypeOffset = 12;     // uint16_t: 0 empty, 1 number, 2 string,
                                                        // 3 date, 10 and above objects
inline constexpr std::size_t kValueNumericOffset = 16;  // its CNumeric (a number's value)
inline constexpr std::size_t kValueTextOffset = kIs32Bit ? 60 : 64;  // const char*, never null
inline constexpr std::size_t kValueDateOffset = kIs32Bit ? 64 : 72;  // int32_t Julian day, 0 empty

inline constexpr uint16_t kTypeEmpty = 0;
inline constexpr uint16_t kTypeNumber = 1;
inline constexpr uint16_t kTypeString = 2;
inline constexpr uint16_t kTypeDate = 3;
inline constexpr uint16_t kTypeEnumeration = 10;
inline constexpr uint16_t kTypeCatalog = 11;
inline constexpr uint16_t kTypeDocument = 12;
inline constexpr uint16_t kTypeObject = 100;  // any other object

// CNumeric: a block of kNumericBlockSize bytes from the C runtime heap.
inline constexpr std::size_t kNumericBlockSize = 51;

// CType: its 16-bit code.
inline constexpr std::size_t kTypeCodeOffset = 8;

// The host's automation object (CBLExportContext): word 0 the IDispatch table, word 1 the
// reference count, word 2 the CBLContext. A block of kExportBlockSize bytes from the C runtime
// heap; its Release frees it with free.
inline constexpr std::size_t kExportBlockSize = 3 * sizeof(void*);
inline constexpr std::size_t kExportContextOffset = 2 * sizeof(void*);

// The host value table's CValueTable, inside its CBLContext.
inline constexpr std::size_t kValueTableOffset = 32;

// CString header, immediately before the characters: three int32_t.
inline constexpr std::size_t kStringHeaderSize = 12;
inline constexpr std::size_t kStringRefCountOffset = 0;
inline constexpr std::size_t kStringLengthOffset = 4;
inline constexpr std::size_t kStringAllocatedOffset = 8;  // characters, terminator not counted

// SaveTextBuffer: header and 1024 characters with their terminator.
inline constexpr std::size_t kSaveTextCharacters = 1024;
inline constexpr std::size_t kSaveTextBlockSize = kStringHeaderSize + kSaveTextCharacters + 1;

static_assert(!kIs32Bit || (kValueBlockSize == 88 && kValueTextOffset == 60 &&
                            kValueDateOffset == 64 && kExportBlockSize == 12 &&
                            kExportContextOffset == 8));
static_assert(kValueTextOffset % sizeof(void*) == 0 && kValueDateOffset + 4 <= kValueBlockSize);

// Module names.
inline constexpr const char kBkEndModule[] = "BkEnd.dll";
inline constexpr const char kType32Module[] = "Type32.dll";

// Call types of the exports (host_library_exports.h lists them with their decorated names): the
// pointer type of export Member is hostlib::MemberFn. Constructors and assignments answer `this`.
using CValue_ConstructFn = CValue*(MORVANIX_THISCALL*)(CValue* self);
// Virtual in the host, bound by name.
using CValue_DestructFn = void(MORVANIX_THISCALL*)(CValue* self);
using CValue_AssignContextFn = int(MORVANIX_THISCALL*)(CValue* self, CBLContext* context);
// Writes the text form into text's buffer, at most its allocated length, and sets its length; 1 on
// success, 0 when the form does not fit or the value cannot be saved (the buffer then holds "").
using CValue_FastSaveToStringFn = int(MORVANIX_THISCALL*)(CValue* self, CString* text);
// Loads a text form (mode 0); 1 on success, 0 with the value empty when the text is no form.
using CValue_LoadFromStringFn = int(MORVANIX_THISCALL*)(CValue* self, const char* text,
                                                        int mode);
// The presentation text, valid until the value next changes; never null.
using CValue_FormatFn = const char*(MORVANIX_THISCALL*)(const CValue* self);
// The context an object value stands for, or null.
using CValue_GetContextFn = CBLContext*(MORVANIX_THISCALL*)(const CValue* self);
using CValue_AssignNumericFn = CValue*(MORVANIX_THISCALL*)(CValue* self,
                                                          const CNumeric* number);
using CValue_AssignTextFn = CValue*(MORVANIX_THISCALL*)(CValue* self, const char* text);
// CDate by value is one int32_t, the Julian day number (0: the empty date).
using CValue_AssignDateFn = CValue*(MORVANIX_THISCALL*)(CValue* self, int32_t dayNumber);
using CValue_AssignLongFn = CValue*(MORVANIX_THISCALL*)(CValue* self, int32_t number);
using CValue_ResetFn = void(MORVANIX_THISCALL*)(CValue* self);
// Runs on a kExportBlockSize block; the object holds one reference on context and has one of its
// own (the caller's). Answers self.
using CBLExportContext_ConstructFn = void*(MORVANIX_THISCALL*)(void* self,
                                                              CBLContext* context);
// Called without an instance (self may be null): fills variant, which must hold no resource, as
// the host passes value. 1 on success, 0 with the variant VT_EMPTY on failure.
using CBLExportContext_ValueToVariantFn = int(MORVANIX_THISCALL*)(void* self,
                                                                  const CValue* value,
                                                                  VARIANT* variant);
// position -1 appends a row; answers the new row's 0-based index, or -1.
using CValueTable_NewRowFn = int(MORVANIX_THISCALL*)(CValueTable* self, int position);
// The cell (0-based column and row), read-only; an empty value for a cell that does not exist.
using CValueTable_GetValueFn = const CValue*(MORVANIX_THISCALL*)(const CValueTable* self,
                                                                int column, int row);
// Copies value into the cell; a cell that does not exist is left alone.
using CValueTable_SetValueFn = void(MORVANIX_THISCALL*)(CValueTable* self, const CValue* value,
                                                       int column, int row);

using CNumeric_GetDoubleFn = double(MORVANIX_THISCALL*)(const CNumeric* self);
using CNumeric_ConstructFn = CNumeric*(MORVANIX_THISCALL*)(CNumeric* self);
using CNumeric_DestructFn = void(MORVANIX_THISCALL*)(CNumeric* self);
using CNumeric_AssignDoubleFn = CNumeric*(MORVANIX_THISCALL*)(CNumeric* self, double number);
// Truncates toward zero; a NaN or a number outside the int32_t range gives 0.
using CNumeric_ToLongFn = int32_t(MORVANIX_THISCALL*)(const CNumeric* self);

}  // namespace hostlib
}  // namespace morvanix
