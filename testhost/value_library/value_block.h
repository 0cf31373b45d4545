#pragma once

// The inside of the library's CValue and CNumeric blocks. A CValue is a raw block of
// hostlib::kValueBlockSize bytes; the fields the host's interface gives sit at its offsets, the
// library's own fields in the room left. Fields are read and written by copying bytes, since the
// block is never a C++ object.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "bridge/host_library_abi.h"

namespace morvanix::testhost {

// The library's own fields.
inline constexpr std::size_t kValueTagOffset = 0;  // kValueTag once constructed
inline constexpr std::size_t kValueContextOffset = hostlib::kIs32Bit ? 68 : 80;  // CBLContext*
inline constexpr std::size_t kValueFormatOffset = hostlib::kIs32Bit ? 72 : 88;   // char*, or null
static_assert(kValueFormatOffset + sizeof(void*) <= hostlib::kValueBlockSize);

// A number is one double at the start of its CNumeric.
inline constexpr std::size_t kNumericValueOffset = 0;
static_assert(hostlib::kValueNumericOffset + sizeof(double) <= hostlib::kValueTextOffset);

// The empty text that a value without a string of its own points at.
extern const char kNoText[];

template <typename T>
T ReadField(const void* block, std::size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const unsigned char*>(block) + offset, sizeof(T));
  return value;
}

template <typename T>
void WriteField(void* block, std::size_t offset, T value) {
  std::memcpy(static_cast<unsigned char*>(block) + offset, &value, sizeof(T));
}

inline uint16_t ValueType(const CValue* value) {
  return ReadField<uint16_t>(value, hostlib::kValueTypeOffset);
}
inline double ValueNumber(const CValue* value) {
  return ReadField<double>(value, hostlib::kValueNumericOffset + kNumericValueOffset);
}
inline const char* ValueText(const CValue* value) {
  return ReadField<const char*>(value, hostlib::kValueTextOffset);
}
inline int32_t ValueDate(const CValue* value) {
  return ReadField<int32_t>(value, hostlib::kValueDateOffset);
}
inline CBLContext* ValueContext(const CValue* value) {
  return ReadField<CBLContext*>(value, kValueContextOffset);
}
inline double NumericValue(const CNumeric* number) {
  return ReadField<double>(number, kNumericValueOffset);
}

// True for the codes of values that stand for an object.
inline bool IsObjectType(uint16_t type) { return type >= hostlib::kTypeEnumeration; }

// Copies source into target (both constructed); the target's old content is released. Never
// throws; false when out of memory (target then empty).
bool CopyValue(CValue* target, const CValue* source);

}  // namespace morvanix::testhost
