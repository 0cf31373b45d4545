/*
 * Binds the library's exports to typed pointers once per process and reads and saves host values
 * for the test program. ValueLibrary loads the modules, looks up each listed export and keeps the
 * resulting table. The other functions call through that table or copy fields straight out of a
 * value's memory at fixed offsets.
 */
#include "value_library_binding.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/com.h"
#include "platform/module_path.h"
#include "value_library/library_exports.h"

namespace morvanix::testhost {
namespace {

template <typename Function>
void Bind(void* module, const char* name, Function& function) {
  // A module that is not loaded gives a null pointer, without a lookup, just like a missing
  // export.
  function = reinterpret_cast<Function>(module != nullptr ? platform::FindExport(module, name)
                                                          : nullptr);
}

TValueLibrary BindLibrary() {
  // FindModule can only find modules already in the process, so loading comes first.
  LoadValueLibraryModules();
  TValueLibrary library{};
#define MORVANIX_BIND_EXPORT(module, function, name) \
  Bind(platform::FindModule(hostlib::k##module##Module), name, library.function);
  MORVANIX_HOST_LIBRARY_EXPORTS(MORVANIX_BIND_EXPORT)
  MORVANIX_SUBSTITUTE_LIBRARY_EXPORTS(MORVANIX_BIND_EXPORT)
#undef MORVANIX_BIND_EXPORT
  return library;
}

}  // namespace

// The lists expand to one chain, true && a != nullptr && b != nullptr, so a single missing export
// gives false.
bool TValueLibrary::Complete() const {
#define MORVANIX_EXPORT_FOUND(module, function, name) &&function != nullptr
  return true MORVANIX_HOST_LIBRARY_EXPORTS(MORVANIX_EXPORT_FOUND)
      MORVANIX_SUBSTITUTE_LIBRARY_EXPORTS(MORVANIX_EXPORT_FOUND);
#undef MORVANIX_EXPORT_FOUND
}

const TValueLibrary& ValueLibrary() {
  // The first call binds; an incomplete table is kept too, with no second attempt.
  static const TValueLibrary library = BindLibrary();
  return library;
}

THostValue NewHostValue() {
  const TValueLibrary& library = ValueLibrary();
  THostValue value(library.CValue_Construct, library.CValue_Destruct);
  if (!value) throw std::bad_alloc();
  return value;
}

namespace {
template <typename T>
T Field(const CValue* value, std::size_t offset) {
  T field;
  // Copying the bytes avoids reading through a pointer of the wrong type or alignment.
  std::memcpy(&field, reinterpret_cast<const unsigned char*>(value) + offset, sizeof(T));
  return field;
}
}  // namespace

uint16_t HostValueType(const CValue* value) {
  return Field<uint16_t>(value, hostlib::kValueTypeOffset);
}

double HostValueNumber(const CValue* value) {
  return ValueLibrary().CNumeric_GetDouble(reinterpret_cast<const CNumeric*>(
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
  // Room for the header, 64 characters and a terminator, zeroed so the text starts empty.
  unsigned char* block =
      static_cast<unsigned char*>(std::calloc(1, hostlib::kStringHeaderSize + kRoom + 1));
  if (block == nullptr) throw std::bad_alloc();
  const int32_t header[3] = {1, 0, kRoom};
  std::memcpy(block, header, sizeof(header));
  CString text{reinterpret_cast<char*>(block + hostlib::kStringHeaderSize)};
  std::string saved;
  if (ValueLibrary().CValue_FastSaveToString(value, &text) != 0) saved = text.Characters;
  // Frees by the string's present pointer, not block, in case the save replaced the buffer.
  std::free(text.Characters - hostlib::kStringHeaderSize);
  return saved;
}

}  // namespace morvanix::testhost
