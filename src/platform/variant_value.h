#pragma once

// Owners of a BSTR and of a VARIANT, so that strings and references are freed exactly once.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/com.h"

namespace morvanix::platform {

// Owns one BSTR (or null) and frees it with SysFreeString.
class TBstr {
 public:
  TBstr() = default;
  explicit TBstr(BSTR owned) : Value(owned) {}
  explicit TBstr(std::string_view text);  // a new BSTR of the 1251 text
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;
  TBstr(TBstr&& other) noexcept : Value(other.Release()) {}
  TBstr& operator=(TBstr&& other) noexcept;
  ~TBstr() { Reset(); }

  BSTR Get() const { return Value; }
  // Gives up ownership: the caller now frees the answer.
  BSTR Release() {
    BSTR value = Value;
    Value = nullptr;
    return value;
  }
  // Frees the current string and owns the given one.
  void Reset(BSTR owned = nullptr);
  // Frees the current string and answers the slot for an out-parameter that hands back a BSTR.
  BSTR* Out() {
    Reset();
    return &Value;
  }
  // The 1251 text of the string (empty for null).
  std::string Text() const;

 private:
  BSTR Value = nullptr;
};

// The length of a BSTR in UTF-16 units, as SysStringLen answers it (0 for null), read from the
// byte count that precedes the string's first unit, without the call.
inline size_t BstrLength(BSTR text) {
  if (text == nullptr) return 0;
  uint32_t bytes;
  std::memcpy(&bytes, reinterpret_cast<const char*>(text) - sizeof(bytes), sizeof(bytes));
  return bytes / sizeof(OLECHAR);
}

// Clears value as VariantClear does, without the call for a variant that holds a plain number,
// date, boolean or nothing (the usual result of a call), which owns nothing to free.
inline void ClearVariant(VARIANT& value) {
  switch (value.vt) {
    case VT_EMPTY: return;
    case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY: case VT_DATE:
    case VT_BOOL: case VT_I1: case VT_UI1: case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8:
    case VT_INT: case VT_UINT:
      value.vt = VT_EMPTY;
      return;
    default: VariantClear(&value);
  }
}

// Owns one VARIANT; the destructor clears it (freeing its string, reference or array).
class TVariant {
 public:
  // Empty (VT_EMPTY), as VariantInit leaves a variant, without a call.
  TVariant() : Value() {}
  TVariant(int32_t value) : Value() {  // VT_I4
    Value.vt = VT_I4;
    Value.lVal = value;
  }
  // Other signed integers of 32 bits (LONG is long on Windows): VT_I4 too. Wider or unsigned
  // 32-bit integers have no implicit choice; convert them first.
  template <typename T>
    requires(std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == sizeof(int32_t) &&
             !std::is_same_v<T, int32_t>)
  TVariant(T value) : TVariant(static_cast<int32_t>(value)) {}
  TVariant(double value) : Value() {  // VT_R8
    Value.vt = VT_R8;
    Value.dblVal = value;
  }
  TVariant(std::string_view text);   // VT_BSTR holding the 1251 text
  TVariant(const char* text) : TVariant(std::string_view(text)) {}
  TVariant(IDispatch* object);       // VT_DISPATCH, adds a reference (null stays null)
  // A copy of any variant (VariantCopy). Throws EError when the variant cannot be copied.
  explicit TVariant(const VARIANT& value);
  TVariant(const TVariant& other);
  TVariant& operator=(const TVariant& other);
  // A move leaves other empty, as VariantInit would, without the call.
  TVariant(TVariant&& other) noexcept : Value(other.Value) { other.Value = VARIANT(); }
  TVariant& operator=(TVariant&& other) noexcept {
    if (this != &other) {
      Clear();
      Value = other.Value;
      other.Value = VARIANT();
    }
    return *this;
  }
  ~TVariant() { Clear(); }

  // Takes over a variant the caller owned (no copy); the caller must not clear it.
  static TVariant Adopt(const VARIANT& owned);

  VARTYPE Type() const { return Value.vt; }
  const VARIANT& Get() const { return Value; }
  // The variant itself, for passing in; the owner keeps it.
  VARIANT* Ptr() { return &Value; }
  // Clears the variant and answers it for an out-parameter that writes a new value.
  VARIANT* Out() {
    Clear();
    return &Value;
  }
  // Hands the variant to the caller, who now clears it; this one becomes empty.
  VARIANT Detach() {
    VARIANT result = Value;
    Value = VARIANT();
    return result;
  }
  void Clear() { ClearVariant(Value); }

 private:
  VARIANT Value;
};

}  // namespace morvanix::platform
