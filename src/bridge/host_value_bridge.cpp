#include "bridge/host_value_bridge.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "bridge/host_library_abi.h"
#include "bridge/host_library_exports.h"
#include "platform/error.h"
#include "platform/module_path.h"
#include "platform/text_1251.h"
#include "storage/string_utils.h"

namespace morvanix {

using namespace morvanix::literals;

namespace {

constexpr std::string_view kLibraryUnavailable = "Библиотека значений 1С недоступна"_1251;
constexpr std::string_view kWrongVariant = "Неверный тип Variant"_1251;
constexpr std::string_view kNoResult = "Библиотека значений 1С не вернула результат"_1251;
constexpr std::string_view kNoValue = "Нет значения 1С"_1251;
constexpr std::string_view kNoContext = "Нет объекта 1С"_1251;
constexpr std::string_view kNoMemory = "Недостаточно памяти для значения 1С"_1251;
constexpr std::string_view kPropertyFailed = "Не удалось получить свойство объекта 1С"_1251;
constexpr std::string_view kCallFailed = "Ошибка при вызове метода объекта 1С"_1251;
constexpr std::string_view kOwnValueFailed = "Не удалось получить значение объекта 1С"_1251;
constexpr std::string_view kSaveFailed = "Не удалось сохранить значение 1С в строку"_1251;
constexpr std::string_view kNewRowFailed = "Не удалось добавить строку в таблицу значений 1С"_1251;

// Every bound export, in the order the binding looks them up.
struct THostExports {
#define MORVANIX_EXPORT_FIELD(module, member, name) hostlib::member##Fn member = nullptr;
  MORVANIX_HOST_LIBRARY_EXPORTS(MORVANIX_EXPORT_FIELD)
#undef MORVANIX_EXPORT_FIELD
};

// The bridge's process-wide state. BindHostLibrary fills it at library start, all or nothing;
// ReleaseHostLibrary frees the scratch objects and empties it at library stop. Bound is true
// exactly when every export is bound and every scratch object exists.
struct THostLibrary {
  bool Bound = false;
  THostExports Exports;
  // Word 0 (the interface table) of every automation object of the host, learned from a wrapper
  // made at binding.
  const void* ExportInterfaceTable = nullptr;
  char* SaveTextBuffer = nullptr;  // characters of a host string (CString), header before them
  THostValue ConvertValue;
  CNumeric* ScratchNumeric = nullptr;
  THostValue ScratchValue;
};

THostLibrary Library;

// A context of the bridge's own, used once at binding to learn the host's automation object
// layout: every operation does nothing and answers nothing.
void MORVANIX_THISCALL ProbeIncrRef(CBLContext*) {}
void MORVANIX_THISCALL ProbeDecrRef(CBLContext*) {}
const CType* MORVANIX_THISCALL ProbeGetType(CBLContext*) { return nullptr; }
int MORVANIX_THISCALL ProbeGetNProps(CBLContext*) { return 0; }
const char* MORVANIX_THISCALL ProbeGetPropName(CBLContext*, int, int) { return nullptr; }
int MORVANIX_THISCALL ProbeGetPropVal(CBLContext*, int, CValue*) { return 0; }
int MORVANIX_THISCALL ProbeFindMethod(CBLContext*, const char*) { return -1; }
int MORVANIX_THISCALL ProbeCallAsProc(CBLContext*, int, CValue**) { return 0; }
int MORVANIX_THISCALL ProbeCallAsFunc(CBLContext*, int, CValue*, CValue**) { return 0; }
int MORVANIX_THISCALL ProbeGetValue(CBLContext*, CValue*) { return 0; }

constexpr CBLContextOperations kProbeOperations = {
    ProbeIncrRef,    ProbeDecrRef,    ProbeGetType,    ProbeGetNProps,  ProbeGetPropName,
    ProbeGetPropVal, ProbeFindMethod, ProbeCallAsProc, ProbeCallAsFunc, ProbeGetValue};

CBLContext ProbeContext = {&kProbeOperations};

template <typename Fn>
bool BindExport(void* module, const char* name, Fn& pointer) {
  pointer = module == nullptr ? nullptr
                              : reinterpret_cast<Fn>(platform::FindExport(module, name));
  return pointer != nullptr;
}

// Looks every export up in the list's order; false as soon as one is missing.
bool BindExports(THostExports& e) {
#define MORVANIX_BIND_EXPORT(module, member, name) \
  &&BindExport(platform::FindModule(hostlib::k##module##Module), name, e.member)
  return true MORVANIX_HOST_LIBRARY_EXPORTS(MORVANIX_BIND_EXPORT);
#undef MORVANIX_BIND_EXPORT
}

// The exports of a bound library; raises when the bridge is unbound.
const THostExports& Exports() {
  if (!Library.Bound) throw EError(kLibraryUnavailable);
  return Library.Exports;
}

template <typename T>
T* Checked(T* pointer, std::string_view message) {
  if (pointer == nullptr) throw EError(message);
  return pointer;
}

// Fields read straight out of the host's blocks, by byte offset.
template <typename T>
T ReadField(const void* object, std::size_t offset) {
  T field;
  std::memcpy(&field, static_cast<const char*>(object) + offset, sizeof(T));
  return field;
}

template <typename T>
void WriteField(void* object, std::size_t offset, T field) {
  std::memcpy(static_cast<char*>(object) + offset, &field, sizeof(T));
}

const CNumeric* NumericOf(const CValue* value) {
  return reinterpret_cast<const CNumeric*>(reinterpret_cast<const char*>(value) +
                                           hostlib::kValueNumericOffset);
}

// Host strings: a zero-filled block of header and n + 1 characters from the C runtime heap.
char* HostStringAlloc(int32_t length) {
  const std::size_t n = static_cast<std::size_t>(length);
  auto* block = static_cast<char*>(std::calloc(1, hostlib::kStringHeaderSize + n + 1));
  if (block == nullptr) return nullptr;
  WriteField<int32_t>(block, hostlib::kStringRefCountOffset, 1);
  WriteField<int32_t>(block, hostlib::kStringLengthOffset, length);
  WriteField<int32_t>(block, hostlib::kStringAllocatedOffset, length);
  return block + hostlib::kStringHeaderSize;
}

void HostStringFree(char*& characters) {
  if (characters == nullptr) return;
  std::free(characters - hostlib::kStringHeaderSize);
  characters = nullptr;
}

// The raw creators and destroyers of scratch objects, for binding and release: they answer null
// instead of raising.
THostValue MakeValue(const THostExports& e) {
  return THostValue(e.CValue_Construct, e.CValue_Destruct);
}

CNumeric* MakeNumeric(const THostExports& e) {
  void* block = std::malloc(hostlib::kNumericBlockSize);
  if (block == nullptr) return nullptr;
  return e.CNumeric_Construct(static_cast<CNumeric*>(block));
}

void DestroyNumeric(const THostExports& e, CNumeric*& number) {
  if (number == nullptr) return;
  e.CNumeric_Destruct(number);
  std::free(number);
  number = nullptr;
}

// Wraps the bridge's own context once and reads word 0 of the wrapper, the interface table that
// all the host's automation objects share; the wrapper is given back through its Release.
const void* LearnExportInterfaceTable(const THostExports& e) {
  void* block = std::malloc(hostlib::kExportBlockSize);
  if (block == nullptr) return nullptr;
  void* wrapper = e.CBLExportContext_Construct(block, &ProbeContext);
  if (wrapper == nullptr) {
    std::free(block);
    return nullptr;
  }
  const void* table = ReadField<const void*>(wrapper, 0);
  static_cast<IDispatch*>(wrapper)->Release();
  return table;
}

void FreeScratchObjects(THostLibrary& library) {
  HostStringFree(library.SaveTextBuffer);
  DestroyNumeric(library.Exports, library.ScratchNumeric);
  library.ScratchValue.Reset();
  library.ConvertValue.Reset();
}

CValue* CheckedValue(CValue* value) { return Checked(value, kNoValue); }
const CValue* CheckedValue(const CValue* value) { return Checked(value, kNoValue); }
CBLContext* CheckedContext(CBLContext* context) { return Checked(context, kNoContext); }

// The context of a host automation object, after the object was checked to be one.
CBLContext* ContextOf(IDispatch* object) {
  Exports();
  if (!IsHostObject(object)) throw EError(kWrongVariant);
  return CheckedContext(ReadField<CBLContext*>(object, hostlib::kExportContextOffset));
}

CValueTable* TableOf(IDispatch* table) {
  return reinterpret_cast<CValueTable*>(reinterpret_cast<char*>(ContextOf(table)) +
                                        hostlib::kValueTableOffset);
}

uint16_t ContextTypeCode(CBLContext* context) {
  const CType* type = Checked(context->Operations->GetType(context), kNoResult);
  return ReadField<uint16_t>(type, hostlib::kTypeCodeOffset);
}

}  // namespace

void BindHostLibrary() {
  if (Library.Bound) return;
  try {
    THostLibrary bound;
    if (!BindExports(bound.Exports)) return;
    const THostExports& e = bound.Exports;
    bound.SaveTextBuffer = HostStringAlloc(static_cast<int32_t>(hostlib::kSaveTextCharacters));
    if (bound.SaveTextBuffer != nullptr) bound.ConvertValue = MakeValue(e);
    if (bound.ConvertValue) bound.ScratchNumeric = MakeNumeric(e);
    if (bound.ScratchNumeric != nullptr) bound.ScratchValue = MakeValue(e);
    if (bound.ScratchValue) bound.ExportInterfaceTable = LearnExportInterfaceTable(e);
    if (bound.ExportInterfaceTable == nullptr) {
      FreeScratchObjects(bound);
      return;
    }
    bound.Bound = true;
    Library = std::move(bound);
  } catch (...) {
    // Binding never fails the library's start: the bridge stays unbound.
  }
}

void ReleaseHostLibrary() {
  if (!Library.Bound) return;
  THostLibrary released = std::move(Library);
  Library = THostLibrary();
  FreeScratchObjects(released);
}

bool HostLibraryBound() { return Library.Bound; }

THostValue HostValueCreate() {
  THostValue value = MakeValue(Exports());
  if (!value) throw EError(kNoMemory);
  return value;
}

void HostValueReset(CValue* value) { Exports().CValue_Reset(CheckedValue(value)); }

uint16_t HostValueTypeCode(const CValue* value) {
  Exports();
  return ReadField<uint16_t>(CheckedValue(value), hostlib::kValueTypeOffset);
}

double HostValueGetNumber(const CValue* value) {
  const THostExports& e = Exports();
  return e.CNumeric_GetDouble(NumericOf(CheckedValue(value)));
}

int32_t HostValueGetInteger(const CValue* value) {
  const THostExports& e = Exports();
  return e.CNumeric_ToLong(NumericOf(CheckedValue(value)));
}

const char* HostValueGetText(const CValue* value) {
  Exports();
  return Checked(ReadField<const char*>(CheckedValue(value), hostlib::kValueTextOffset), kNoResult);
}

int32_t HostValueGetDate(const CValue* value) {
  Exports();
  return ReadField<int32_t>(CheckedValue(value), hostlib::kValueDateOffset);
}

CBLContext* HostValueGetObject(const CValue* value) {
  const THostExports& e = Exports();
  return Checked(e.CValue_GetContext(CheckedValue(value)), kNoContext);
}

void HostValueSetNumber(CValue* value, double number) {
  const THostExports& e = Exports();
  CheckedValue(value);
  e.CNumeric_AssignDouble(Library.ScratchNumeric, number);
  e.CValue_AssignNumeric(value, Library.ScratchNumeric);
}

void HostValueSetNumeric(CValue* value, const CNumeric* number) {
  const THostExports& e = Exports();
  e.CValue_AssignNumeric(CheckedValue(value), Checked(number, kNoValue));
}

void HostValueSetText(CValue* value, const char* text) {
  const THostExports& e = Exports();
  e.CValue_AssignText(CheckedValue(value), text == nullptr ? "" : text);
}

void HostValueSetDate(CValue* value, int32_t dayNumber) {
  Exports().CValue_AssignDate(CheckedValue(value), dayNumber);
}

void HostValueSetInteger(CValue* value, int32_t number) {
  Exports().CValue_AssignLong(CheckedValue(value), number);
}

void HostValueSetObject(CValue* value, CBLContext* context) {
  const THostExports& e = Exports();
  e.CValue_AssignContext(CheckedValue(value), CheckedContext(context));
}

std::string HostValueSave(CValue* value) {
  const THostExports& e = Exports();
  CheckedValue(value);
  // Cleared first, so that a save that writes nothing cannot hand out the previous value's text.
  Library.SaveTextBuffer[0] = '\0';
  CString text = {Library.SaveTextBuffer};
  const int saved = e.CValue_FastSaveToString(value, &text);
  // The host may have given the string a new block of its own heap; it is ours to free now.
  Library.SaveTextBuffer = Checked(text.Characters, kNoResult);
  if (saved == 0) throw EError(kSaveFailed);
  const int32_t allocated =
      ReadField<int32_t>(text.Characters - hostlib::kStringHeaderSize,
                         hostlib::kStringAllocatedOffset);
  const std::size_t limit = allocated > 0 ? static_cast<std::size_t>(allocated) : 0;
  const void* end = std::memchr(text.Characters, '\0', limit);
  const std::size_t length =
      end == nullptr ? limit : static_cast<std::size_t>(static_cast<const char*>(end) - text.Characters);
  std::string copy(text.Characters, length);
  NormalizeObjectString(copy);
  return copy;
}

void HostValueLoad(CValue* value, const char* text) {
  const THostExports& e = Exports();
  e.CValue_LoadFromString(CheckedValue(value), text == nullptr ? "" : text, 0);
}

std::string HostValueFormat(CValue* value) {
  const THostExports& e = Exports();
  return std::string(Checked(e.CValue_Format(CheckedValue(value)), kNoResult));
}

void HostContextIncrRef(CBLContext* context) {
  Exports();
  CheckedContext(context)->Operations->IncrRef(context);
}

void HostContextDecrRef(CBLContext* context) {
  Exports();
  CheckedContext(context)->Operations->DecrRef(context);
}

bool IsHostObject(IDispatch* object) {
  if (!Library.Bound || object == nullptr) return false;
  return ReadField<const void*>(object, 0) == Library.ExportInterfaceTable;
}

CBLContext* HostObjectContext(IDispatch* object) { return ContextOf(object); }

uint16_t HostObjectTypeCode(IDispatch* object) { return ContextTypeCode(ContextOf(object)); }

int32_t HostObjectFindMethod(IDispatch* object, std::string_view name) {
  CBLContext* context = ContextOf(object);
  const std::string text(name);
  return context->Operations->FindMethod(context, text.c_str());
}

int32_t HostObjectPropCount(IDispatch* object) {
  CBLContext* context = ContextOf(object);
  return context->Operations->GetNProps(context);
}

std::string HostObjectPropName(IDispatch* object, int32_t index) {
  CBLContext* context = ContextOf(object);
  return std::string(Checked(context->Operations->GetPropName(context, index, 0), kPropertyFailed));
}

void HostObjectGetProp(IDispatch* object, int32_t index, CValue* value) {
  CBLContext* context = ContextOf(object);
  if (context->Operations->GetPropVal(context, index, CheckedValue(value)) == 0)
    throw EError(kPropertyFailed);
}

void HostObjectCallProc(IDispatch* object, int32_t method, CValue** arguments) {
  CBLContext* context = ContextOf(object);
  if (context->Operations->CallAsProc(context, method, arguments) == 0) throw EError(kCallFailed);
}

void HostObjectCallFunc(IDispatch* object, int32_t method, CValue* result, CValue** arguments) {
  CBLContext* context = ContextOf(object);
  if (context->Operations->CallAsFunc(context, method, CheckedValue(result), arguments) == 0)
    throw EError(kCallFailed);
}

TScratchValueUse::TScratchValueUse() {
  Exports();
  Value = Library.ScratchValue.Get();
}

TScratchValueUse::TScratchValueUse(CValue* scratch) : Value(scratch) {}

TScratchValueUse::~TScratchValueUse() {
  // A released library took its scratch values with it; there is nothing left to empty.
  if (Library.Bound) Library.Exports.CValue_Reset(Value);
}

std::string HostObjectSave(IDispatch* object) {
  CBLContext* context = ContextOf(object);
  TScratchValueUse convert(Library.ConvertValue.Get());
  if (ContextTypeCode(context) == hostlib::kTypeEnumeration) {
    HostValueSetObject(convert.Get(), context);
  } else if (context->Operations->GetValue(context, convert.Get()) == 0) {
    throw EError(kOwnValueFailed);
  }
  return HostValueSave(convert.Get());
}

std::string HostObjectFormat(IDispatch* object) {
  if (HostObjectTypeCode(object) == hostlib::kTypeObject) return "type 100";
  const std::string text = HostObjectSave(object);
  TScratchValueUse scratch;
  HostValueLoad(scratch.Get(), text.c_str());
  return HostValueFormat(scratch.Get());
}

IDispatch* HostObjectWrap(CBLContext* context) {
  const THostExports& e = Exports();
  CheckedContext(context);
  void* block = std::malloc(hostlib::kExportBlockSize);
  if (block == nullptr) throw EError(kNoMemory);
  void* wrapper = e.CBLExportContext_Construct(block, context);
  if (wrapper == nullptr) {
    std::free(block);
    throw EError(kNoResult);
  }
  return static_cast<IDispatch*>(wrapper);
}

void HostTextToVariant(const char* text, VARIANT* variant) {
  const THostExports& e = Exports();
  Checked(variant, kNoValue);
  TScratchValueUse convert(Library.ConvertValue.Get());
  HostValueLoad(convert.Get(), text);
  e.CBLExportContext_ValueToVariant(nullptr, convert.Get(), variant);
}

void HostTableNewRow(IDispatch* table, int32_t position) {
  const THostExports& e = Exports();
  if (e.CValueTable_NewRow(TableOf(table), position) == -1) throw EError(kNewRowFailed);
}

const CValue* HostTableGetValue(IDispatch* table, int32_t row, int32_t column) {
  const THostExports& e = Exports();
  return Checked(e.CValueTable_GetValue(TableOf(table), column, row), kNoResult);
}

void HostTableSetValue(IDispatch* table, int32_t row, int32_t column, const CValue* value) {
  const THostExports& e = Exports();
  e.CValueTable_SetValue(TableOf(table), CheckedValue(value), column, row);
}

}  // namespace morvanix
