#pragma once

// The two interfaces through which the host drives an extension object: IComponentInit attaches
// the object to the host's connection, IScriptExtension answers member look-ups and calls. The
// slot order, the stdcall convention and the argument types are the host's; both the component
// and the substitute host include this header, and it needs nothing but the COM types.
//
// Indexes are 0-based; an alias of 0 asks for the English name, any other value for the Russian
// one. Parameter arrays are one-dimensional safe arrays of variants, parameter i is element i.

#include "platform/com.h"

MORVANIX_COM_CLASSES_BEGIN

struct IComponentInit : public IUnknown {
  // Gives the object its connection to the host; the object keeps its own reference on it.
  virtual HRESULT STDMETHODCALLTYPE Attach(IDispatch* connection) = 0;
  // Gives up the connection and the object's members; the host releases the object afterwards.
  virtual HRESULT STDMETHODCALLTYPE Detach() = 0;
  // Writes the protocol version the object speaks into element 0 of *info.
  virtual HRESULT STDMETHODCALLTYPE QueryInfo(SAFEARRAY** info) = 0;
};

struct IScriptExtension : public IUnknown {
  virtual HRESULT STDMETHODCALLTYPE ExtensionName(BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE PropertyCount(long* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE LookupProperty(BSTR name, long* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE PropertyNameAt(long index, long alias, BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReadProperty(long index, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE WriteProperty(long index, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE CanReadProperty(long index, BOOL* flag) = 0;
  virtual HRESULT STDMETHODCALLTYPE CanWriteProperty(long index, BOOL* flag) = 0;
  virtual HRESULT STDMETHODCALLTYPE MethodCount(long* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE LookupMethod(BSTR name, long* index) = 0;
  virtual HRESULT STDMETHODCALLTYPE MethodNameAt(long index, long alias, BSTR* name) = 0;
  virtual HRESULT STDMETHODCALLTYPE ParamCount(long method, long* count) = 0;
  virtual HRESULT STDMETHODCALLTYPE ParamDefault(long method, long param, VARIANT* value) = 0;
  virtual HRESULT STDMETHODCALLTYPE ReturnsValue(long method, BOOL* flag) = 0;
  virtual HRESULT STDMETHODCALLTYPE CallProcedure(long method, SAFEARRAY** params) = 0;
  virtual HRESULT STDMETHODCALLTYPE CallFunction(long method, VARIANT* result,
                                                 SAFEARRAY** params) = 0;
};

MORVANIX_COM_CLASSES_END

// {AB634001-F13D-11D0-A459-004095E1DAEA}
inline const IID IID_IComponentInit = {
    0xAB634001, 0xF13D, 0x11D0, {0xA4, 0x59, 0x00, 0x40, 0x95, 0xE1, 0xDA, 0xEA}};
// {AB634003-F13D-11D0-A459-004095E1DAEA}
inline const IID IID_IScriptExtension = {
    0xAB634003, 0xF13D, 0x11D0, {0xA4, 0x59, 0x00, 0x40, 0x95, 0xE1, 0xDA, 0xEA}};
