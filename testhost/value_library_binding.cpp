#include "value_library_binding.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/com.h"
#include "value_library/library_exports.h"

namespace morvanix::testhost {
namespace {

template <typename Function>
void Bind(void* module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(module != nullptr ? platform::FindExport(module, name)
                                                          : nullptr);
}

TValueLibrary BindLibrary() {
  LoadValueLibraryModules();
  TValueLibrary library{};
  void* bkEnd = platform::FindModule(hostlib::kBkEndModule);
  void* type32 = platform::FindModule(hostlib::kType32Module);
  Bind(bkEnd, hostlib::kValueConstruct, library.ValueConstruct);
  Bind(bkEnd, hostlib::kValueDestruct, library.ValueDestruct);
  Bind(bkEnd, hostlib::kValueAssignContext, library.ValueAssignContext);
  Bind(bkEnd, hostlib::kValueFastSaveToString, library.ValueFastSaveToString);
  Bind(bkEnd, hostlib::kValueLoadFromString, library.ValueLoadFromString);
  Bind(bkEnd, hostlib::kValueFormat, library.ValueFormat);
  Bind(bkEnd, hostlib::kValueGetContext, library.ValueGetContext);
  Bind(bkEnd, hostlib::kValueAssignNumeric, library.ValueAssignNumeric);
  Bind(bkEnd, hostlib::kValueAssignText, library.ValueAssignText);
  Bind(bkEnd, hostlib::kValueAssignDate, library.ValueAssignDate);
  Bind(bkEnd, hostlib::kValueAssignLong, library.ValueAssignLong);
  Bind(bkEnd, hostlib::kValueReset, library.ValueReset);
  Bind(bkEnd, hostlib::kExportContextConstruct, library.ExportContextConstruct);
  Bind(bkEnd, hostlib::kExportValueToVariant, library.ValueToVariant);
  Bind(bkEnd, hostlib::kTableNewRow, library.TableNewRow);
  Bind(bkEnd, hostlib::kTableGetValue, library.TableGetValue);
  Bind(bkEnd, hostlib::kTableSetValue, library.TableSetValue);
  Bind(type32, hostlib::kNumericGetDouble, library.NumericGetDouble);
  Bind(type32, hostlib::kNumericConstruct, library.NumericConstruct);
  Bind(type32, hostlib::kNumericDestruct, library.NumericDestruct);
  Bind(type32, hostlib::kNumericAssignDouble, library.NumericAssignDouble);
  Bind(type32, hostlib::kNumericToLong, library.NumericToLong);
  Bind(bkEnd, kRegisterContextExport, library.RegisterContext);
  Bind(bkEnd, kForgetContextExport, library.ForgetContext);
  Bind(bkEnd, kTableCreateExport, library.TableCreate);
  Bind(bkEnd, kTableDestroyExport, library.TableDestroy);
  Bind(bkEnd, kTableAddColumnExport, library.TableAddColumn);
  Bind(bkEnd, kTableColumnCountExport, library.TableColumnCount);
  Bind(bkEnd, kTableRowCountExport, library.TableRowCount);
  return library;
}

}  // namespace

bool TValueLibrary::Complete() const {
  const void* const pointers[] = {
      reinterpret_cast<const void*>(ValueConstruct), reinterpret_cast<const void*>(ValueDestruct),
      reinterpret_cast<const void*>(ValueAssignContext),
      reinterpret_cast<const void*>(ValueFastSaveToString),
      reinterpret_cast<const void*>(ValueLoadFromString), reinterpret_cast<const void*>(ValueFormat),
      reinterpret_cast<const void*>(ValueGetContext),
      reinterpret_cast<const void*>(ValueAssignNumeric),
      reinterpret_cast<const void*>(ValueAssignText), reinterpret_cast<const void*>(ValueAssignDate),
      reinterpret_cast<const void*>(ValueAssignLong), reinterpret_cast<const void*>(ValueReset),
      reinterpret_cast<const void*>(ExportContextConstruct),
      reinterpret_cast<const void*>(ValueToVariant), reinterpret_cast<const void*>(TableNewRow),
      reinterpret_cast<const void*>(TableGetValue), reinterpret_cast<const void*>(TableSetValue),
      reinterpret_cast<const void*>(NumericGetDouble),
      reinterpret_cast<const void*>(NumericConstruct),
      reinterpret_cast<const void*>(NumericDestruct),
      reinterpret_cast<const void*>(NumericAssignDouble),
      reinterpret_cast<const void*>(NumericToLong), reinterpret_cast<const void*>(RegisterContext),
      reinterpret_cast<const void*>(ForgetContext), reinterpret_cast<const void*>(TableCreate),
      reinterpret_cast<const void*>(TableDestroy), reinterpret_cast<const void*>(TableAddColumn),
      reinterpret_cast<const void*>(TableColumnCount),
      reinterpret_cast<const void*>(TableRowCount)};
  for (const void* pointer : pointers)
    if (pointer == nullptr) return false;
  return true;
}

const TValueLibrary& ValueLibrary() {
  static const TValueLibrary library = BindLibrary();
  return library;
}

THostValue::THostValue() {
  void* block = std::malloc(hostlib::kValueBlockSize);
  if (block == nullptr) throw std::bad_alloc();
  Value = ValueLibrary().ValueConstruct(static_cast<CValue*>(block));
}

THostValue::~THostValue() {
  ValueLibrary().ValueDestruct(Value);
  std::free(Value);
}

namespace {
template <typename T>
T Field(const CValue* value, std::size_t offset) {
  T field;
  std::memcpy(&field, reinterpret_cast<const unsigned char*>(value) + offset, sizeof(T));
  return field;
}
}  // namespace

uint16_t HostValueType(const CValue* value) {
  return Field<uint16_t>(value, hostlib::kValueTypeOffset);
}

double HostValueNumber(const CValue* value) {
  return ValueLibrary().NumericGetDouble(reinterpret_cast<const CNumeric*>(
      reinterpret_cast<const unsigned char*>(value) + hostlib::kValueNumericOffset));
}

std::string HostValueText(const CValue* value) {
  const char* text = Field<const char*>(value, hostlib::kValueTextOffset);
  return text != nullptr ? text : "";
}

int32_t HostValueDate(const CValue* value) {
  return Field<int32_t>(value, hostlib::kValueDateOffset);
}

std::string SaveHostValue(CValue* value) {
  constexpr int32_t kRoom = 64;
  unsigned char* block =
      static_cast<unsigned char*>(std::calloc(1, hostlib::kStringHeaderSize + kRoom + 1));
  if (block == nullptr) throw std::bad_alloc();
  const int32_t header[3] = {1, 0, kRoom};
  std::memcpy(block, header, sizeof(header));
  CString text{reinterpret_cast<char*>(block + hostlib::kStringHeaderSize)};
  std::string saved;
  if (ValueLibrary().ValueFastSaveToString(value, &text) != 0) saved = text.Characters;
  std::free(text.Characters - hostlib::kStringHeaderSize);
  return saved;
}

}  // namespace morvanix::testhost
