#pragma once

// The native build's own minimal COM and OLE Automation definitions: exactly the Windows names,
// layouts and semantics that the component and the substitute host use, so that the same sources
// compile against these and against the real Windows headers. Only platform/com.h includes this.
//
// Text is UTF-16 in both builds (OLECHAR is char16_t here, wchar_t on Windows). Strings, variants
// and safe arrays follow the Windows ownership rules: a BSTR is length-prefixed and freed with
// SysFreeString; VariantClear frees what a variant owns; VariantCopy duplicates strings, adds a
// reference to interfaces and deep-copies arrays.

#include <cstdint>

// Like the Windows headers it stands in for, a system header: interfaces without virtual destructors
// are how COM lays them out.
#pragma GCC system_header

// ---- Scalar types -------------------------------------------------------------------------------

using HRESULT = int32_t;
using SCODE = int32_t;
using LONG = int32_t;
using ULONG = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using USHORT = uint16_t;
using SHORT = int16_t;
using BYTE = uint8_t;
using CHAR = char;
using INT = int;
using UINT = unsigned int;
using BOOL = int;
using LONGLONG = int64_t;
using ULONGLONG = uint64_t;
using FLOAT = float;
using DOUBLE = double;
using PVOID = void*;
using LCID = DWORD;
using DISPID = LONG;
using MEMBERID = DISPID;
using DATE = double;
using VARIANT_BOOL = int16_t;
using VARTYPE = uint16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
using BSTR = OLECHAR*;

#define STDMETHODCALLTYPE
#define WINAPI

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr VARIANT_BOOL VARIANT_TRUE = -1;
inline constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// ---- Result codes -------------------------------------------------------------------------------

inline constexpr HRESULT MakeNativeHresult(uint32_t code) { return static_cast<HRESULT>(code); }

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = MakeNativeHresult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = MakeNativeHresult(0x80004002u);
inline constexpr HRESULT E_POINTER = MakeNativeHresult(0x80004003u);
inline constexpr HRESULT E_FAIL = MakeNativeHresult(0x80004005u);
inline constexpr HRESULT E_UNEXPECTED = MakeNativeHresult(0x8000FFFFu);
inline constexpr HRESULT E_ACCESSDENIED = MakeNativeHresult(0x80070005u);
inline constexpr HRESULT E_OUTOFMEMORY = MakeNativeHresult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = MakeNativeHresult(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = MakeNativeHresult(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeNativeHresult(0x80040111u);
inline constexpr HRESULT SELFREG_E_CLASS = MakeNativeHresult(0x80040201u);
inline constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeNativeHresult(0x80020001u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeNativeHresult(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeNativeHresult(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = MakeNativeHresult(0x80020005u);
inline constexpr HRESULT DISP_E_UNKNOWNNAME = MakeNativeHresult(0x80020006u);
inline constexpr HRESULT DISP_E_NONAMEDARGS = MakeNativeHresult(0x80020007u);
inline constexpr HRESULT DISP_E_BADVARTYPE = MakeNativeHresult(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = MakeNativeHresult(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = MakeNativeHresult(0x8002000Au);
inline constexpr HRESULT DISP_E_BADINDEX = MakeNativeHresult(0x8002000Bu);
inline constexpr HRESULT DISP_E_ARRAYISLOCKED = MakeNativeHresult(0x8002000Du);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeNativeHresult(0x8002000Eu);

inline constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline constexpr bool FAILED(HRESULT hr) { return hr < 0; }

// ---- GUIDs --------------------------------------------------------------------------------------

struct GUID {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool IsEqualIID(REFIID a, REFIID b) { return IsEqualGUID(a, b); }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return IsEqualGUID(a, b); }
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

// Defined once, in platform/native/guids.cpp.
extern const IID IID_NULL;
extern const IID GUID_NULL;
extern const IID IID_IUnknown;
extern const IID IID_IDispatch;
extern const IID IID_IClassFactory;
extern const IID IID_IErrorLog;

// ---- Variants and safe arrays -------------------------------------------------------------------

enum VARENUM : VARTYPE {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_LPSTR = 30,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0fff,
};

struct CY {
  LONGLONG int64;
};

struct IUnknown;
struct IDispatch;
struct ITypeInfo;
struct VARIANT;
using VARIANTARG = VARIANT;

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  PVOID pvData;
  SAFEARRAYBOUND rgsabound[1];
};

// Bits of SAFEARRAY::fFeatures that tell the element type, as Windows defines them.
constexpr USHORT FADF_RECORD = 0x0020;
constexpr USHORT FADF_HAVEIID = 0x0040;
constexpr USHORT FADF_HAVEVARTYPE = 0x0080;
constexpr USHORT FADF_BSTR = 0x0100;
constexpr USHORT FADF_UNKNOWN = 0x0200;
constexpr USHORT FADF_DISPATCH = 0x0400;
constexpr USHORT FADF_VARIANT = 0x0800;

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1;
  WORD wReserved2;
  WORD wReserved3;
  union {
    LONGLONG llVal;
    ULONGLONG ullVal;
    LONG lVal;
    ULONG ulVal;
    BYTE bVal;
    CHAR cVal;
    SHORT iVal;
    USHORT uiVal;
    INT intVal;
    UINT uintVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    SCODE scode;
    CY cyVal;
    DATE date;
    BSTR bstrVal;
    IUnknown* punkVal;
    IDispatch* pdispVal;
    SAFEARRAY* parray;
    BYTE* pbVal;
    SHORT* piVal;
    LONG* plVal;
    DOUBLE* pdblVal;
    VARIANT_BOOL* pboolVal;
    DATE* pdate;
    BSTR* pbstrVal;
    IUnknown** ppunkVal;
    IDispatch** ppdispVal;
    SAFEARRAY** pparray;
    VARIANT* pvarVal;
    PVOID byref;
  };
};

// ---- Automation call structures -----------------------------------------------------------------

inline constexpr DISPID DISPID_UNKNOWN = -1;
inline constexpr DISPID DISPID_VALUE = 0;
inline constexpr DISPID DISPID_PROPERTYPUT = -3;

inline constexpr WORD DISPATCH_METHOD = 0x1;
inline constexpr WORD DISPATCH_PROPERTYGET = 0x2;
inline constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
inline constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

struct DISPPARAMS {
  VARIANTARG* rgvarg;
  DISPID* rgdispidNamedArgs;
  UINT cArgs;
  UINT cNamedArgs;
};

struct EXCEPINFO {
  WORD wCode;
  WORD wReserved;
  BSTR bstrSource;
  BSTR bstrDescription;
  BSTR bstrHelpFile;
  DWORD dwHelpContext;
  PVOID pvReserved;
  HRESULT(STDMETHODCALLTYPE* pfnDeferredFillIn)(EXCEPINFO*);
  SCODE scode;
};

// ---- Interfaces ---------------------------------------------------------------------------------
// Pure interfaces with the Windows slot order and no destructor, as COM lays them out.

struct IUnknown {
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;
};

struct IClassFactory : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* pUnkOuter, REFIID riid,
                                                   void** ppvObject) = 0;
  virtual HRESULT STDMETHODCALLTYPE LockServer(BOOL fLock) = 0;
};

struct IDispatch : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* pctinfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
  virtual HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames,
                                                  LCID lcid, DISPID* rgDispId) = 0;
  virtual HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                           DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                           EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};

struct IErrorLog : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE AddError(LPCOLESTR pszPropName, EXCEPINFO* pExcepInfo) = 0;
};

// ---- Strings (platform/native/bstr.cpp) ---------------------------------------------------------

// A new BSTR with a copy of the zero-terminated text; null for a null text or when out of memory.
BSTR SysAllocString(const OLECHAR* text);
// A new BSTR of length characters, copied from text when it is not null (zero-filled otherwise).
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);  // null is allowed
UINT SysStringLen(BSTR text);   // 0 for null
UINT SysStringByteLen(BSTR text);

// ---- Variants (platform/native/variant.cpp) -----------------------------------------------------

void VariantInit(VARIANTARG* variant);
// Frees what the variant owns (string, interface reference, array) and leaves it VT_EMPTY.
// DISP_E_BADVARTYPE for a type it does not know (the variant is left as it was).
HRESULT VariantClear(VARIANTARG* variant);
// Clears dest, then copies source into it: strings are duplicated, interfaces get a reference,
// arrays are deep-copied, by-reference variants copy the reference only.
HRESULT VariantCopy(VARIANTARG* dest, VARIANTARG* source);

// ---- Safe arrays (platform/native/safearray.cpp) ------------------------------------------------
// One-dimensional arrays of variants, strings, interfaces or plain numbers.

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lowerBound, ULONG count);
HRESULT SafeArrayDestroy(SAFEARRAY* array);  // frees the elements too; fails while locked
HRESULT SafeArrayCopy(SAFEARRAY* source, SAFEARRAY** copy);
UINT SafeArrayGetDim(SAFEARRAY* array);
HRESULT SafeArrayGetVartype(SAFEARRAY* array, VARTYPE* vt);
HRESULT SafeArrayGetLBound(SAFEARRAY* array, UINT dimension, LONG* bound);
HRESULT SafeArrayGetUBound(SAFEARRAY* array, UINT dimension, LONG* bound);
// Copies element *index out (strings duplicated, variants copied, interfaces AddRef'd) into value.
HRESULT SafeArrayGetElement(SAFEARRAY* array, LONG* index, void* value);
// Replaces element *index with a copy of value (for VT_BSTR value is the BSTR itself, for
// interfaces the pointer itself, otherwise a pointer to the value).
HRESULT SafeArrayPutElement(SAFEARRAY* array, LONG* index, void* value);
HRESULT SafeArrayAccessData(SAFEARRAY* array, void** data);
HRESULT SafeArrayUnaccessData(SAFEARRAY* array);
HRESULT SafeArrayLock(SAFEARRAY* array);
HRESULT SafeArrayUnlock(SAFEARRAY* array);
